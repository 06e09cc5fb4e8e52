// The workbench's bars under a window manager, as an operator meets them:
// openbox runs on the test's X server (started here when no manager runs
// yet) and the double clicks come through the server from xdotool. A
// double click on the docked Navigation bar's caption floats it, and the
// floating window is on the screen every time, never hidden on its way
// there (the hide that can leave it unmapped only now and then). The
// progress window has a title bar without buttons. The manager's close
// during a Save As waits for the move and keeps the moved file.
#include "CMainFrame.h"
#include "TALVCommandIds.h"
#include "ThreeBandFixture.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "platform/process.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool ManagerRuns()
{
    return talvtest::Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
           std::string::npos;
}

// The manager's check window is there too: one that ended leaves the
// root's property naming a window that is gone.
bool ManagerLives()
{
    return talvtest::Shell("id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p'); "
                           "[ -n \"$id\" ] && xwininfo -id \"$id\" >/dev/null 2>&1 && echo yes") == "yes";
}

// "IsViewable" once the server maps the window and all its ancestors.
std::string MapState(WId window)
{
    return talvtest::Shell("xwininfo -id " + std::to_string(window) +
                           " 2>/dev/null | sed -n 's/^ *Map State: //p'");
}

// Counts the times a bar is hidden while it is a window of its own.
struct HidesWhileFloating : QObject {
    explicit HidesWhileFloating(QWidget* bar) : bar(bar) { bar->installEventFilter(this); }
    ~HidesWhileFloating() override { bar->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && bar->isWindow())
            ++count;
        return false;
    }
    QWidget* bar;
    int count = 0;
};

class WorkbenchWindowManagerTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X server (run with the smoke tests under xvfb-run)";
        if (talvtest::Shell("command -v openbox xdotool xwininfo xprop >/dev/null && echo yes") != "yes")
            GTEST_SKIP() << "needs openbox, xdotool, xwininfo and xprop (scripts/install-deps.sh)";
        if (!ManagerRuns()) {
            manager_ = std::make_unique<platform::Process>();
            ASSERT_TRUE(manager_->Start({"openbox", "--sm-disable"}));
            for (int i = 0; i < 100 && !ManagerRuns(); ++i)
                std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(ManagerRuns()) << "openbox did not start";
        }
        guitest::App();
        fs::create_directories(Dir() / "config");
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", (Dir() / "config").c_str());
        frame_ = std::make_unique<CMainFrame>();
        frame_->InitFrame(false);
        frame_->resize(1200, 900);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override
    {
        frame_.reset();
        if (manager_)
            manager_->Terminate(2000);
    }

    static void Settle(std::chrono::milliseconds time)
    {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(10ms);
        }
    }

    std::unique_ptr<platform::Process> manager_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(WorkbenchWindowManagerTest, ADoubleClickOnTheCaptionFloatsTheNavigationBarOnScreenEveryTime)
{
    frame_->Commands()->Refresh();
    frame_->Commands()->Action(CommandName(ID_VIEW_NAVIGATION))->trigger();
    WvViewBar* bar = frame_->GetNavigationBar();
    ASSERT_TRUE(bar->isVisible());
    Settle(300ms);
    int unmapped = 0;
    constexpr int kTries = 12;
    for (int i = 0; i < kTries; ++i) {
        SCOPED_TRACE(i);
        QWidget* gripper = bar->GetGripper();
        ASSERT_NE(gripper, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
        // On the caption, clear of the close button at its right end.
        const QPoint at = gripper->mapToGlobal(QPoint(gripper->width() / 3, gripper->height() / 2));
        // The server takes the move before the clicks (no --sync: it waits
        // for the pointer to leave a place it is already at).
        talvtest::Shell("xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                        " click --repeat 2 --delay 60 1");
        HidesWhileFloating hides(bar);
        const bool floated = QTest::qWaitFor([&] { return bar->isFloating(); }, 5000);
        ASSERT_TRUE(floated) << "the double click did not float the bar";
        Settle(700ms);
        // A floating window hidden and shown again races the window
        // manager still mapping it: it may lose it, so it never happens.
        EXPECT_EQ(hides.count, 0) << "the floating bar was hidden on its way to the screen";
        const std::string state = MapState(bar->winId());
        EXPECT_TRUE(bar->isVisible());
        frame_->Commands()->Refresh();
        EXPECT_TRUE(frame_->Commands()->Action(CommandName(ID_VIEW_NAVIGATION))->isChecked());
        if (state != "IsViewable") {
            ++unmapped;
            ADD_FAILURE() << "the floating bar is not on the screen: " << state;
        }
        // Docked again for the next try.
        bar->setFloating(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isFloating() && bar->GetGripper() != nullptr; }, 5000));
        Settle(300ms);
    }
    EXPECT_EQ(unmapped, 0) << "of " << kTries;
}

// The progress window under the manager: the manager draws no frame around
// it (its frame would bring close, minimise and maximise buttons, openbox's
// whatever the window asks); the window's own title bar tops it.
TEST_F(WorkbenchWindowManagerTest, TheProgressWindowHasATitleBarWithoutButtons)
{
    WvUIProgress progress(nullptr, FALSE);
    progress.Create(frame_.get());
    progress.SetTotal(100.0f);
    progress.SetTitle("Save AsARDE_VEXA_L2A_GA_20071018030000.he5");
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    Settle(300ms);
    const std::string extents =
        talvtest::Shell("xprop -id " + std::to_string(progress.winId()) + " _NET_FRAME_EXTENTS 2>/dev/null");
    // The manager says nothing of a frame it does not draw, or that it is 0.
    EXPECT_TRUE(extents.find("not found") != std::string::npos || extents.find("= 0, 0, 0, 0") != std::string::npos)
        << "the manager's frame: " << extents;
    // Qt learns of the frame (none) from the manager in its own time. The
    // window's frame follows the manager's frame extents; the widget's copy
    // of it is renewed only on the window's next move, so under load it
    // may keep the manager's frame as it was while still being built (1x1).
    QWindow* window = progress.windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() == window->geometry(); }, 20000))
        << "framed " << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " around "
        << window->geometry().width() << "x" << window->geometry().height();
    const QLabel* caption = progress.findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), progress.windowTitle());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_LE(caption->y(), 1);
}

// A result of the workbench, grown large enough that its move takes a
// while, saved under a new name; the manager's close (Alt+F4) comes while
// the move runs. The workbench asks, and answered Yes it waits for the
// move, then ends: the moved file is there, whole, and nothing said the
// move failed. Were the close to end the program at once, the file would
// go with the temporary ones.
TEST_F(WorkbenchWindowManagerTest, TheManagersCloseDuringSaveAsWaitsAndKeepsTheMovedFile)
{
    if (!ManagerLives()) {
        manager_ = std::make_unique<platform::Process>();
        ASSERT_TRUE(manager_->Start({"openbox", "--sm-disable", "--replace"}));
        for (int i = 0; i < 100 && !ManagerLives(); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(ManagerLives()) << "openbox did not start";
    }
    WvMessageBoxPresenter::Install();
    const std::string temp = frame_->GetTempFolder().GetString();
    const std::string file = threeband::MakeLevel2(temp, "20071018030000", 40, 30, 1);
    // Zeros after the product's end: the copy writes them all.
    fs::resize_file(file, fs::file_size(file) + (512u << 20));
    const std::string sum = talvtest::Shell("sha256sum < '" + file + "'");
    CStringArray paths;
    paths.Add(file.c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 1), 1);
    WvUIDataHeader* header = WvTreeControl::HeaderOf(frame_->GetTree()->topLevelItem(0));

    // Boxes read and answered Yes.
    std::vector<std::string> boxes;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            boxes.push_back(box->text().toStdString());
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QMetaObject::invokeMethod(box, [box, yes] { yes ? yes->click() : box->accept(); }, Qt::QueuedConnection);
        }
    });
    look.start();
    // The manager's close of the active window, handled by the manager now
    // and reaching the window with its first events, those of the move.
    talvtest::Shell("xdotool windowactivate " + std::to_string(frame_->winId()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    talvtest::Shell("xdotool key --clearmodifiers alt+F4");
    std::this_thread::sleep_for(500ms);
    const int moved = frame_->SaveFileAs(header, Dir().c_str(), "kept.he5");
    // The close asked for while the move ran comes once it has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame_->isVisible(); }, 20000));
    look.stop();
    WvMessageBoxPresenter::Uninstall();

    EXPECT_EQ(moved, 1);
    ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(boxes[0], "Save As is still running. Exit when it has ended?");
    EXPECT_FALSE(header->GetMeta()->IsTempFile());
    frame_.reset();
    EXPECT_EQ(talvtest::Shell("sha256sum < '" + (Dir() / "kept.he5").string() + "'"), sum);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
