// The area compositor's windows as a user sees them on a real X server: the
// main window at the size it opens, with two files, and every window its
// menu commands open, readable (no control squeezed, no text cut); a run
// from the menu onto a full disk, and one with an opened file gone.
#include "CombineAreaFixture.h"

#include "TalvTest/WindowCheck.h"

#include <filesystem>

namespace combinetest {
namespace {

TEST_F(CombineAreaTest, EveryWindowIsReadableAtTheSizeItOpens)
{
    ASSERT_EQ(Add("west.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("east.he5", {2660, 2700, 50, 30}, 2), 1);
    // Running a composite asks for its file and starts the job.
    guitest::ExpectReadable(m_frame.get(), [](QAction* action) {
        return action->objectName() == "ID_HELP_CONTENTS" || action->objectName() == "ID_RUN_COMBINE";
    });
}

// Run on a small disk of its own (combinearea_window_check_full_disk): Run
// Combine from the menu onto a file there, replaced after Yes, on a disk
// that is full: the file stays byte for byte, nothing of the composite is
// left, and the failure names the system's reason once.
TEST_F(CombineAreaTest, ARunOntoAFullDiskFromTheMenuKeepsTheReplacedFile)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    ASSERT_NO_FATAL_FAILURE(OpenTwoAndFill(disk));
    talvtest::AnswerYes answers;
    guitest::RunModal(
        [this] {
            Command("ID_RUN_COMBINE")->trigger();
            return 0;
        },
        [&](QDialog* dialog) { guitest::TypeFileName(dialog, QString::fromStdString(disk), "old.he5"); });
    WaitIdle();
    ExpectFullDiskKeptOld(answers.texts(), disk);
}

// Run Combine from the menu after an opened file went: the composite of
// the others is written and the one finished box names the file and why.
TEST_F(CombineAreaTest, ARunFromTheMenuWithAFileGoneNamesItInTheFinishedBox)
{
    ASSERT_EQ(Add("west.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("east.he5", {2660, 2700, 50, 30}, 2), 1);
    ASSERT_EQ(Add("inner.he5", {2620, 2710, 20, 20}, 3), 1);
    std::filesystem::remove(Path("inner.he5"));
    talvtest::AnswerYes answers;
    guitest::RunModal(
        [this] {
            Command("ID_RUN_COMBINE")->trigger();
            return 0;
        },
        [&](QDialog* dialog) { guitest::TypeFileName(dialog, QString::fromStdString(m_folder.Path()), "out.he5"); });
    WaitIdle();
    ASSERT_EQ(answers.texts().size(), 1u);
    const std::string outcome = answers.texts()[0];
    EXPECT_EQ(outcome.rfind("Combine Finished\n", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(Path("inner.he5") + ": "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("No such file or directory"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("Running"), std::string::npos) << outcome;
    EXPECT_EQ(Oracle(0, Path("out.he5"), {L2A_CHL, L2A_TSS, L2A_MASK}, {"west.he5", "east.he5"}), "");
}

}  // namespace
}  // namespace combinetest
