/*
 * Lets GUI tests run without a user: one QApplication is shared by the whole test program, and
 * modal windows, which block the test in their own event loop, are handled by timers that fire
 * inside that loop. ScreenBoxes clicks real Qt message boxes and RunModal hands a dialog to the
 * test's code, while MessageBoxRecorder answers through the platform hook instead. The remaining
 * helpers send mouse events, work a file dialog, and check drawn pixels and tool buttons.
 */
#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QEventLoop>
#include <QImage>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace guitest {

namespace {

QApplication* g_app = nullptr;

// Test fixtures hold widgets as members, so the application is made before
// the first fixture; it goes after the last test, while Qt's own globals
// still live.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { App(); }
    void TearDown() override
    {
        delete g_app;
        // Nulled so that App() does not hand out the deleted object.
        g_app = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment* const g_application =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

QApplication& App()
{
    // QApplication keeps references to argc and argv, so these must live as long as it does.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // The platform is chosen as the application is constructed, so the variable is set before:
    // unset becomes offscreen even with a DISPLAY, xcb does only without one, and other values
    // stand.
    if (!g_app) {
        // Tests meant for an X server skip without one instead of aborting.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
            (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_app = new QApplication(argc, argv);
    }
    return *g_app;
}

ScreenBoxes::ScreenBoxes(QMessageBox::StandardButton answer) : m_answer(answer), m_poll(new QTimer)
{
    m_poll->setInterval(20);
    QObject::connect(m_poll, &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible() || m_answered.contains(box))
                continue;
            // Noted before the click, since a box can still be visible at the next poll; each is
            // recorded and clicked once until Clear().
            m_answered.append(box);
            m_boxes.push_back({box->text().toStdString(), box->icon(),
                               box->thread() == QApplication::instance()->thread()});
            // The wanted button may be missing from this box; the first of its buttons is clicked
            // then, so the box does not block the test.
            QAbstractButton* button = m_answer != QMessageBox::NoButton ? box->button(m_answer) : nullptr;
            if (button == nullptr && !box->buttons().isEmpty())
                button = box->buttons().front();
            if (button != nullptr)
                button->click();
        }
    });
    m_poll->start();
}

ScreenBoxes::~ScreenBoxes()
{
    delete m_poll;
}

void ScreenBoxes::Clear()
{
    m_boxes.clear();
    m_answered.clear();
}

std::vector<std::string> ScreenBoxes::texts() const
{
    std::vector<std::string> texts;
    for (const Box& box : m_boxes)
        texts.push_back(box.text);
    return texts;
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The previous hook is put back by the destructor, so nested recorders must end in the reverse
    // order of their making.
    m_previous = platform::SetMessageBoxHook(
        [this](const std::string& text, const std::string&, UINT type) {
            m_texts.push_back(text);
            return platform::MessageBoxDefaultAnswer(type);
        });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    platform::SetMessageBoxHook(m_previous);
}

int RunModal(const std::function<int()>& open, const std::function<void(QDialog*)>& drive)
{
    bool driven = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || driven)
            return;
        // Set before drive, which may run an event loop of its own where another tick would drive
        // the dialog again.
        driven = true;
        poll.stop();
        drive(dialog);
    });
    // Started before open, so the ten seconds cover the whole run and not just the dialog's time;
    // rejecting the dialog lets open return, with the failure recorded.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "dialog left open: " << dialog->objectName().toStdString();
            dialog->reject();
        }
    });
    poll.start();
    guard.start(10000);
    const int result = open();
    EXPECT_TRUE(driven) << "no modal dialog came up";
    return result;
}

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons, QPoint pos)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

int DrawnTextWidth(QWidget* label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    // The top left pixel stands for the background; on white (255) a grey of 158 counts as text,
    // 159 does not.
    const int background = qGray(image.pixel(0, 0));
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qGray(line[x]) - background) > 96) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    // Text from column 5 to 14 gives 10; with none, right is still -1 and the result 0.
    return right < left ? 0 : right - left + 1;
}

void ExpectPixels(const QImage& image, const std::vector<ProbePixel>& cases)
{
    for (const ProbePixel& probe : cases) {
        if (!image.valid(probe.x, probe.y)) {
            ADD_FAILURE() << "probe " << probe.x << "," << probe.y << " outside the " << image.width() << "x"
                          << image.height() << " image";
            continue;
        }
        const QColor got(image.pixel(probe.x, probe.y));
        EXPECT_EQ(got.name().toStdString(), probe.colour.name().toStdString()) << "at " << probe.x << "," << probe.y;
    }
}

void WaitForFolderListing(QDialog* fileDialog)
{
    auto* model = fileDialog->findChild<QFileSystemModel*>();
    if (model == nullptr)
        return;
    QEventLoop loaded;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loaded, &QEventLoop::quit);
    // Ends the wait after two seconds when no listing is reported, without failing the test.
    QTimer::singleShot(2000, &loaded, &QEventLoop::quit);
    loaded.exec();
}

void TypeFileName(QDialog* fileDialog, const QString& folder, const QString& name)
{
    auto* files = qobject_cast<QFileDialog*>(fileDialog);
    ASSERT_NE(files, nullptr) << "not a file dialog";
    files->setDirectory(folder);
    auto* field = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr) << "a native file dialog";
    field->setText(name);
    // accept() is protected in QFileDialog but public in QDialog; the virtual call still reaches
    // the file dialog's own.
    static_cast<QDialog*>(files)->accept();
}

void ExpectPictureButtons(const QToolBar* bar)
{
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        ++buttons;
        EXPECT_FALSE(button->icon().isNull()) << "a caption instead of a picture";
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    // Keeps a bar without buttons from passing.
    EXPECT_GT(buttons, 0);
}

}  // namespace guitest
