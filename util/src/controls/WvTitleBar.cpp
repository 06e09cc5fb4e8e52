#include "WvUtil/WvTitleBar.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QSpacerItem>
#include <QWidget>

namespace {

// The frame's icon and its three buttons beside the title, with their gaps.
constexpr int kFrameAllowance = 150;

}  // namespace

namespace WvTitleBar {

int Width(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kFrameAllowance;
}

void Reserve(QWidget* window, QBoxLayout* layout)
{
    if (!window->windowTitle().isEmpty())
        layout->addItem(new QSpacerItem(Width(window), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

}  // namespace WvTitleBar
