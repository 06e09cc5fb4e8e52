// The batch runner on a real X server. Every wizard as a user meets it:
// opened from its command at the size it opens, every visible control gets
// at least its minimum size, every label and button shows its whole text,
// and the wizard fits the screen, on every page (each wizard's picture lands in
// tests/smoke/). The lock panes follow the keyboard.
#include "CMainFrame.h"
#include "WvBatchProcView.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/WindowCheck.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvLockIndicators.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ScreenTest, EveryWizardOpensReadable)
{
    if (std::getenv("DISPLAY") == nullptr || QApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server (ctest gives it one of its own)";
    talvtest::TempFolder folder;
    CMainFrame frame((folder.Path() + "/settings").c_str());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QRect screen = frame.screen()->availableGeometry();
    // The main window shows every toolbar button at the size it opens.
    auto* toolbar = frame.findChild<QToolBar*>("IDR_TOOLBAR");
    ASSERT_NE(toolbar, nullptr);
    for (QAction* action : toolbar->actions()) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(toolbar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
        }
    }
    const std::filesystem::path shots = std::filesystem::path(TALV_BUILD_DIR) / "tests" / "smoke";
    std::filesystem::create_directories(shots);
    for (const char* command : {"ID_RUN_BATCH_WIZARD", "ID_RUN_DIVIDE_WIZARD", "ID_RUN_L2_WIZARD",
                                "ID_RUN_L3_WIZARD", "ID_RUN_EXPORT_WIZARD", "ID_RUN_OBSERVER_WIZARD"}) {
        SCOPED_TRACE(command);
        const QList<QDialog*> before = frame.findChildren<QDialog*>();
        frame.Commands()->Action(command)->trigger();
        QDialog* wizard = nullptr;
        for (QDialog* dialog : frame.findChildren<QDialog*>())
            if (!before.contains(dialog) && dialog->isVisible())
                wizard = dialog;
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
        QTest::qWait(100);
        wizard->grab().save(QString::fromStdString((shots / (std::string(command) + ".png")).string()));
        EXPECT_LE(wizard->frameGeometry().width(), screen.width());
        EXPECT_LE(wizard->frameGeometry().height(), screen.height());
        // Inside the screen's free area, its frame too.
        EXPECT_TRUE(screen.contains(wizard->frameGeometry()))
            << wizard->frameGeometry().x() << "," << wizard->frameGeometry().y() << " "
            << wizard->frameGeometry().width() << "x" << wizard->frameGeometry().height();
        // Every column of the file list in sight.
        auto* list = wizard->findChild<QAbstractItemView*>("idc_1001");
        ASSERT_NE(list, nullptr);
        auto* header = list->findChild<QHeaderView*>();
        ASSERT_NE(header, nullptr);
        EXPECT_LE(header->length(), list->viewport()->width());
        const std::vector<std::string> faults = guitest::EveryPageProblems(wizard);
        EXPECT_TRUE(faults.empty()) << wizard->windowTitle().toStdString() << " " << wizard->width() << "x"
                                    << wizard->height() << ":\n"
                                    << ::testing::PrintToString(faults);
        // Still answering: it closes as a user closes it.
        wizard->close();
        QCoreApplication::processEvents();
    }
}

// Every other window the menus open reads whole too (About, ...).
TEST(ScreenTest, EveryCommandsWindowIsReadable)
{
    if (std::getenv("DISPLAY") == nullptr || QApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server (ctest gives it one of its own)";
    talvtest::TempFolder folder;
    guitest::MessageBoxRecorder boxes;
    CMainFrame frame((folder.Path() + "/settings").c_str());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    guitest::ExpectReadable(&frame);
}

// The Caps Lock pane follows the keyboard's indicator on the X server.
TEST(ScreenTest, CapsLockPaneFollowsTheKeyboard)
{
    if (std::getenv("DISPLAY") == nullptr || QApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server (ctest gives it one of its own)";
    if (talvtest::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool missing";
    talvtest::TempFolder folder;
    CMainFrame frame((folder.Path() + "/settings").c_str());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* caps = frame.statusBar()->findChild<QLabel*>("ID_INDICATOR_CAPS");
    ASSERT_NE(caps, nullptr);
    const auto before = WvLockIndicators::ReadLocks();
    ASSERT_TRUE(before.has_value());
    for (int press = 0; press < 2; ++press) {
        talvtest::Shell("xdotool key Caps_Lock");
        QTest::qWait(100);
        const auto now = WvLockIndicators::ReadLocks();
        ASSERT_TRUE(now.has_value());
        // On after the first press when it was off, back as it was after the second.
        const bool was = (*before)[WvLockIndicators::kCaps];
        EXPECT_EQ((*now)[WvLockIndicators::kCaps], press == 0 ? !was : was);
        // The pane is read again on a lock key.
        QTest::keyRelease(&frame, Qt::Key_CapsLock);
        EXPECT_EQ(caps->text(), (*now)[WvLockIndicators::kCaps] ? "CAP" : "");
    }
}

}  // namespace

// The X server when there is one; else offscreen, where the test skips.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
