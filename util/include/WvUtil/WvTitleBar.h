// The width a window needs for its title bar: the title in the bold face
// window managers draw it in, plus the frame's icon and its three buttons.
#pragma once

class QBoxLayout;
class QWidget;

namespace WvTitleBar {

int Width(const QWidget* window);

// A row of the title bar's width at the end of the window's vertical box
// layout, so a window that sizes itself to its contents reads its title
// whole. The title is the one set by then.
void Reserve(QWidget* window, QBoxLayout* layout);

}  // namespace WvTitleBar
