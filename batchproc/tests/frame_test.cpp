// The main window: the close check over running wizards, the settings it
// keeps on closing, the log commands, and the private temporary files.
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcView.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include <filesystem>

namespace {

class FakeWizard : public QDialog, public WvBatchWizard {
public:
    int running = 0;
    int GetRunningCount() const override { return running; }
};

class FrameTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override { guitest::App(); }
    CString Settings() const { return Path("settings").c_str(); }
};

TEST_F(FrameTest, CloseIsRefusedWhileAnyWizardRuns)
{
    CMainFrame frame(Settings());
    auto* idle = new FakeWizard;
    auto* busy = new FakeWizard;
    frame.View()->AddWizard(idle);
    frame.View()->AddWizard(busy);
    busy->running = 2;  // hidden, still working
    guitest::MessageBoxRecorder boxes;
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Still process is running. Please wait"});
    busy->running = 0;
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(FrameTest, ClosingKeepsTheCodeListsAndNewEmptiesTheLog)
{
    {
        CMainFrame frame(Settings());
        frame.View()->AppendLog("something");
        frame.Commands()->Action("ID_FILE_NEW")->trigger();
        EXPECT_TRUE(frame.View()->toPlainText().isEmpty());
        EXPECT_TRUE(frame.Commands()->Action("ID_RUN_L2_WIZARD")->isEnabled());
        CArray<int> codes;
        codes.Add(0x70001);
        frame.View()->SetObserverCodes(codes);
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(talvtest::ReadText(Path("settings/Batch_Observer.ini")), "count=1\n458753\n");
    EXPECT_EQ(talvtest::ReadText(Path("settings/Batch_Export.ini")), "count=1\n-1\n");
}

TEST_F(FrameTest, TemporaryFilesArePrivateToTheInstanceAndGoWithIt)
{
    std::string folder;
    std::string file;
    {
        WvBatchProcApp app;
        ASSERT_EQ(WvBatchProcApp::Instance(), &app);
        folder = app.GetTempDir().str();
        file = app.MakeTempFile("L2_").str();
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(std::filesystem::path(file).parent_path(), folder);
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("L2_", 0), 0u);
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::group_all,
                  std::filesystem::perms::none);
        WvBatchProcApp other;
        EXPECT_NE(other.GetTempDir().str(), folder);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
