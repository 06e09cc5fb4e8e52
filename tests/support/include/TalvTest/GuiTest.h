// Shared pieces of the GUI tests: the offscreen application, a message-box
// recorder, modal dialogs driven from a timer, and raw mouse events.
#pragma once

#include "platform/messagebox.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPoint>

class QTimer;
class QToolBar;

#include <functional>
#include <string>
#include <vector>

namespace guitest {

// The process's application on the offscreen platform, made before the
// first test of a binary that links this library.
QApplication& App();

// Records every message-box text while it lives and answers each box with
// its default button, so no test waits for a click.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<std::string>& texts() const { return m_texts; }

private:
    platform::MessageBoxHandler m_previous;
    std::vector<std::string> m_texts;
};

// Answers the boxes shown on screen as a user does, with no hook in the
// program: every 20 ms it finds each new visible box among the top-level
// windows, notes its text, icon and whether it lives on the GUI thread, and
// presses the button answer (the first button when the box has none such).
class ScreenBoxes {
public:
    struct Box {
        std::string text;
        QMessageBox::Icon icon;
        bool onGuiThread;
    };
    explicit ScreenBoxes(QMessageBox::StandardButton answer = QMessageBox::NoButton);
    ~ScreenBoxes();
    ScreenBoxes(const ScreenBoxes&) = delete;
    ScreenBoxes& operator=(const ScreenBoxes&) = delete;

    void SetAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    // Forgets the boxes seen so far (a new box may take a gone one's address).
    void Clear();
    const std::vector<Box>& boxes() const { return m_boxes; }
    std::vector<std::string> texts() const;

private:
    QMessageBox::StandardButton m_answer;
    std::vector<Box> m_boxes;
    QList<QMessageBox*> m_answered;
    QTimer* m_poll;
};

// Calls open, which shows a modal dialog and returns its result; drive gets
// the dialog once it is up and must close it. A dialog still open after
// some seconds fails the test and is rejected, so no test can hang.
int RunModal(const std::function<int()>& open, const std::function<void(QDialog*)>& drive);

// A file dialog lists its folder in the background and resets the chosen
// name when the listing lands: waits (two seconds at most) for it.
void WaitForFolderListing(QDialog* fileDialog);

// Answers a (Qt, not native) file dialog as a user does: the folder, the
// name typed into its name field, then accept. A name chosen with
// selectFile is lost when the folder's listing lands after it.
void TypeFileName(QDialog* fileDialog, const QString& folder, const QString& name);

// One mouse event at pos of widget (an item view's viewport for item views).
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons, QPoint pos);

// One probe of a drawing: the colour expected at a pixel, worked out
// independently of the code that drew it.
struct ProbePixel {
    int x;
    int y;
    QColor colour;
};

// Checks every probe of the table against the image; each failure names
// its pixel, and a probe outside the image fails.
void ExpectPixels(const QImage& image, const std::vector<ProbePixel>& cases);

// How wide the text a label shows is drawn: the span of its grab's columns
// holding a pixel far from the background's colour (the top-left pixel's).
// Compared with the font's width of the text, it tells whether the label
// drew all of it, whatever the label did with it on the way.
int DrawnTextWidth(QWidget* label);

// Checks that every button of the toolbar shows a picture and no caption,
// with a tool tip; each failure names its command.
void ExpectPictureButtons(const QToolBar* bar);

}  // namespace guitest
