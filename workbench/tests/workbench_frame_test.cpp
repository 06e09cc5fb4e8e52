// The main frame offscreen: files opened into the tree, the menus' enabled
// states, the tree's popups, and a tool started with a product whose name
// holds blanks and quotes.
#include "FrameFixture.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

namespace {

using framefixture::kL1B;

class WorkbenchFrameTest : public framefixture::FrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeFrame(16, 12, false)); }
};

TEST_F(WorkbenchFrameTest, OpenedFilesBecomeNumberedNodesWithTheirImages)
{
    EXPECT_FALSE(Command(ID_CLOSE_ALL_FILES)->isEnabled());
    CStringArray paths;
    paths.Add(Path(kL1B).c_str());
    paths.Add(Path("missing.he5").c_str());
    paths.Add(Path(kL1B).c_str());
    EXPECT_EQ(frame_->AddDataFiles(paths, 0), 2);

    WvTreeControl* tree = frame_->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* file = tree->topLevelItem(i);
        EXPECT_EQ(file->text(0), QString("[%1]%2").arg(i + 1).arg(kL1B));
        EXPECT_EQ(WvTreeControl::NodeIcon(file), kIconFile);
        ASSERT_EQ(file->childCount(), 8);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(file->child(k)->text(0), QString("Band %1 Image Pixel Values").arg(k + 1));
            EXPECT_EQ(WvTreeControl::NodeIcon(file->child(k)), kIconImage);
        }
    }
    // Two openings of one file share nothing.
    EXPECT_NE(WvTreeControl::ItemOf(tree->topLevelItem(0)->child(0)),
              WvTreeControl::ItemOf(tree->topLevelItem(1)->child(0)));
    EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
    EXPECT_EQ(tree->SelectItemByData(WvTreeControl::ItemOf(tree->topLevelItem(0)->child(3))),
              tree->topLevelItem(0)->child(3));

    EXPECT_TRUE(Command(ID_CLOSE_ALL_FILES)->isEnabled());
    EXPECT_TRUE(Command(ID_OPEN_FILE)->isEnabled());
    EXPECT_TRUE(Command(ID_CONVERT_ASCII)->isEnabled());
    // Commands of later parts stay in the menus, disabled.
    for (UINT id : {ID_ZOOM_IN, ID_SHOW_GRATICULE, ID_HISTOGRAM})
        EXPECT_FALSE(Command(id)->isEnabled()) << id;

    // Fold All, then Unfold All shows every image node again.
    tree->OnCommand(ID_FOLD_ALL);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    tree->OnCommand(ID_UNFOLD_ALL);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded() && tree->topLevelItem(1)->isExpanded());
}

TEST_F(WorkbenchFrameTest, PopupsFollowTheNode)
{
    CStringArray paths;
    paths.Add(Path(kL1B).c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 0), 1);
    QTreeWidgetItem* file = frame_->GetTree()->topLevelItem(0);

    std::unique_ptr<QMenu> menu(frame_->GetTree()->MakePopupMenu(file));
    // A file the user opened cannot be saved under a new name.
    EXPECT_EQ(menu->findChild<QAction*>(CommandName(ID_SAVE_AS)), nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(CommandName(ID_COMPOSITE_3BAND)), nullptr);
    EXPECT_TRUE(menu->findChild<QAction*>(CommandName(ID_TREE_GENERATE_L2L3))->isEnabled());

    std::unique_ptr<QMenu> image(frame_->GetTree()->MakePopupMenu(file->child(0)));
    EXPECT_TRUE(image->findChild<QAction*>(CommandName(ID_OPEN_DATA_IMAGE))->isEnabled());
    for (UINT id : {ID_DATA_PROPERTIES, ID_HISTOGRAM, ID_CLOSE_WINDOW, ID_SHOW_COLORBAR})
        EXPECT_FALSE(image->findChild<QAction*>(CommandName(id))->isEnabled()) << id;
}

// Files dropped on the window open as Open opens them.
TEST_F(WorkbenchFrameTest, DroppedFilesOpen)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path(kL1B))),
                  QUrl::fromLocalFile(QString::fromStdString(Path(kL1B)))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application would route a drop by the
    // drag in progress, and there is none.
    static_cast<QObject*>(frame_.get())->event(&drop);
    ASSERT_EQ(frame_->GetTree()->topLevelItemCount(), 2);
    EXPECT_EQ(frame_->GetTree()->topLevelItem(1)->text(0), QString("[2]%1").arg(kL1B));
}

// A tool still running when the frame goes is ended with it.
TEST_F(WorkbenchFrameTest, ToolsStillRunningEndWithTheFrame)
{
    talvtest::WriteText(Path("WvDataGen"), "#!/bin/sh\nexec sleep 60\n");
    std::filesystem::permissions(Path("WvDataGen"), std::filesystem::perms::owner_all);
    frame_->SetProgramFolder(Dir().c_str());
    platform::Process* first = frame_->LaunchTool("WvDataGen", {});
    platform::Process* second = frame_->LaunchTool("WvDataGen", {});
    ASSERT_TRUE(first && second);
    const pid_t pids[] = {first->Pid(), second->Pid()};
    EXPECT_NE(pids[0], pids[1]);
    frame_.reset();
    for (pid_t pid : pids)
        EXPECT_NE(::kill(pid, 0), 0) << pid;
}

// A tool started from the Tool menu that ends is reaped while the workbench
// runs: no "<defunct>" child is left until the workbench exits.
TEST_F(WorkbenchFrameTest, AToolThatEndsIsReaped)
{
    talvtest::WriteText(Path("WvDataGen"), "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(Path("WvDataGen"), std::filesystem::perms::owner_all);
    frame_->SetProgramFolder(Dir().c_str());
    frame_->Commands()->Refresh();
    QAction* tool = Command(ID_TOOL_DATA_GENERATOR);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isEnabled());
    tool->trigger();
    ASSERT_EQ(frame_->LaunchedTools().size(), 1u);
    const pid_t pid = frame_->LaunchedTools()[0].process->Pid();
    // A zombie still answers kill(pid, 0); a reaped child is gone.
    EXPECT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, 10000));
    EXPECT_EQ(frame_->LaunchedTools()[0].process->ExitCode(), 3u);
}

// The File menu's conversion without a file: the user picks file, bands
// and output in the dialog; OK writes and the end is reported.
TEST_F(WorkbenchFrameTest, ConversionDialogWritesWhatTheUserPicked)
{
    CStringArray paths;
    paths.Add(Path(kL1B).c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 0), 1);
    const int result = guitest::RunModal([&] { return frame_->OnHeaderCommand(ID_CONVERT_BINARY, nullptr); },
                                         [&](QDialog* dialog) {
                                             auto* bands = dialog->findChild<QListWidget*>("IDC_LIST_BAND");
                                             ASSERT_EQ(bands->count(), 8);
                                             bands->item(3)->setSelected(true);
                                             dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT")->setText(
                                                 QString::fromStdString(Path("picked.bin")));
                                             dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                                         });
    EXPECT_EQ(result, 0);
    // One band of 16 x 12 floats.
    EXPECT_EQ(std::filesystem::file_size(Path("picked.bin")), 16u * 12u * 4u);
    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts().back(), "Complete (file=" + Path("picked.bin") + ")");
}

// The path reaches the tool as one argument, blanks and quotes and all.
TEST_F(WorkbenchFrameTest, ToolGetsTheProductPathAsOneArgument)
{
    const std::string odd = Path("a \"quoted\" name; -L2BAT x.he5");
    std::filesystem::copy_file(Path(kL1B), odd);
    talvtest::WriteText(Path("WvL2Generator"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    std::filesystem::permissions(Path("WvL2Generator"), std::filesystem::perms::owner_all);
    frame_->SetProgramFolder(Dir().c_str());

    CStringArray paths;
    paths.Add(odd.c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 0), 1);
    frame_->GetTree()->OnCommand(ID_TREE_GENERATE_L2L3);
    ASSERT_EQ(frame_->LaunchedTools().size(), 1u);
    frame_->LaunchedTools()[0].process->Wait(10000);
    EXPECT_EQ(talvtest::ReadText(Path("WvL2Generator.args")), "-autorun\n-" + odd + "\n");
}

}  // namespace

namespace {

// The run's temporary folder goes with the frame; files left in it are
// only removed when the user agrees (unattended, they stay).
TEST_F(WorkbenchFrameTest, ExitAsksBeforeRemovingFilesLeftInTheTemporaryFolder)
{
    const std::filesystem::path empty = frame_->GetTempFolder().GetString();
    size_t said = boxes_.texts().size();
    frame_.reset();
    EXPECT_FALSE(std::filesystem::exists(empty)) << "an empty folder goes without a word";
    EXPECT_EQ(boxes_.texts().size(), said);

    frame_ = std::make_unique<CMainFrame>();
    frame_->InitFrame(false);
    const std::filesystem::path folder = frame_->GetTempFolder().GetString();
    talvtest::WriteText((folder / "kept.he5").string(), "a result");
    said = boxes_.texts().size();
    frame_.reset();
    ASSERT_EQ(boxes_.texts().size(), said + 1);
    EXPECT_NE(boxes_.texts().back().find(folder.string()), std::string::npos) << boxes_.texts().back();
    EXPECT_TRUE(std::filesystem::exists(folder / "kept.he5")) << "the default answer keeps it";
    std::filesystem::remove_all(folder);
}

}  // namespace
