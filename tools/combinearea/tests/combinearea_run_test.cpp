// The composite of the opened area files: the option dialog, the run
// through the area-composite job checked against a NumPy composite of the
// inputs read with h5py (window and values), an input gone named in the
// finished box and left out, a run that fails reported as a failure, and
// the window that will not close while a job runs.
#include "CombineAreaFixture.h"

#include "WvUIDlgCompositeAreaOption.h"

#include "WvParm/WvDataParmComposite.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>

namespace combinetest {
namespace {

TEST_F(CombineAreaTest, TheOptionDialogStoresTheChosenModeAndShowsItAgain)
{
    WvDataParmCA* record = View()->GetOptionRecord();
    EXPECT_EQ(record->GetMode(), 0);
    EXPECT_FLOAT_EQ(record->GetBgValue(), -999.0f);
    const struct {
        const char* button;
        int mode;
    } cases[] = {{"idc_8021", 2}, {"idc_8022", 1}, {"idc_8023", 0}};
    for (const auto& c : cases) {
        guitest::RunModal([this] { View()->OnCombineOption(); return 0; },
                          [&](QDialog* d) {
                              d->findChild<QRadioButton*>(c.button)->click();
                              d->findChild<QWidget*>("IDOK")->metaObject()->invokeMethod(
                                  d->findChild<QWidget*>("IDOK"), "click");
                          });
        EXPECT_EQ(record->GetMode(), c.mode) << c.button;
        WvUIDlgCompositeAreaOption again(record);
        EXPECT_TRUE(again.findChild<QRadioButton*>(c.button)->isChecked()) << c.button;
    }
    // Cancel stores nothing; the hidden background stays as it was.
    guitest::RunModal([this] { View()->OnCombineOption(); return 0; },
                      [](QDialog* d) {
                          d->findChild<QRadioButton*>("idc_8021")->click();
                          d->reject();
                      });
    EXPECT_EQ(record->GetMode(), 0);
    EXPECT_FLOAT_EQ(record->GetBgValue(), -999.0f);
}

// Two files placed side by side or overlapping, composited in each mode.
struct RunCase {
    const char* name;
    Window first, second;
    int mode;
    bool dropTss;  // TSS unticked in the band pane
};

class CombineRun : public CombineAreaTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CombineRun, TheOutputCoversBothWindowsAndEqualsTheNumPyComposite)
{
    const RunCase& c = GetParam();
    ASSERT_EQ(Add("a.he5", c.first, 1), 1);
    ASSERT_EQ(Add("b.he5", c.second, 2), 1);
    View()->GetOptionRecord()->SetMode(c.mode);
    std::vector<int> ids = {L2A_CHL, L2A_TSS, L2A_MASK};
    if (c.dropTss) {
        Bands()->GetBandList()->item(1, 0)->setCheckState(Qt::Unchecked);
        ids = {L2A_CHL, L2A_MASK};
    }
    EXPECT_TRUE(Command("ID_RUN_COMBINE")->isEnabled());
    const std::string out = Path("combined.he5");
    ASSERT_TRUE(View()->RunCombine(out.c_str()));
    EXPECT_FALSE(Command("ID_RUN_COMBINE")->isEnabled());
    WaitIdle();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Combine Finished"});
    EXPECT_EQ(Oracle(c.mode, out, ids, {"a.he5", "b.he5"}), "");
    EXPECT_TRUE(Command("ID_RUN_COMBINE")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Areas, CombineRun,
    ::testing::Values(RunCase{"touching", {2600, 2700, 60, 40}, {2660, 2700, 50, 30}, 0, false},
                      RunCase{"touchingBelow", {2600, 2700, 60, 40}, {2590, 2740, 30, 20}, 0, true},
                      RunCase{"overlapAverage", {2600, 2700, 60, 40}, {2630, 2720, 50, 30}, 0, false},
                      RunCase{"overlapMinimum", {2600, 2700, 60, 40}, {2630, 2720, 50, 30}, 1, false},
                      RunCase{"overlapMaximum", {2600, 2700, 60, 40}, {2630, 2690, 50, 30}, 2, true}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(CombineAreaTest, TheExtentIsTheUnionOfTheWindowsInOpeningOrder)
{
    ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
    const CompositeAreaExtent extent = View()->ComputeExtent();
    EXPECT_EQ(extent.x0, 2600);
    EXPECT_EQ(extent.y0, 2700);
    // As wide as both together, as high as the higher.
    EXPECT_EQ(extent.width, 110);
    EXPECT_EQ(extent.height, 40);
    ASSERT_EQ(extent.files.GetSize(), 2);
    EXPECT_EQ(std::string(extent.files[1].GetString()), Path("b.he5"));
}

// The output is an HDF-EOS5 product file, named as the time compositor
// names its output.
TEST_F(CombineAreaTest, AnOutputNameTypedWithoutExtensionGetsHe5)
{
    ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
    guitest::RunModal([this] { View()->OnRunCombine(); return 0; },
                      [this](QDialog* d) {
                          auto* dialog = qobject_cast<QFileDialog*>(d);
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_EQ(dialog->windowTitle(), "Select file for save");
                          guitest::WaitForFolderListing(dialog);
                          auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                          ASSERT_NE(name, nullptr);
                          name->setText(QString::fromStdString(Path("typed")));
                          QMetaObject::invokeMethod(dialog, "accept");
                      });
    WaitIdle();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Combine Finished"});
    EXPECT_FALSE(talvtest::Exists(Path("typed.hdf")));
    EXPECT_TRUE(talvtest::Exists(Path("typed.he5")));
    EXPECT_EQ(Oracle(0, Path("typed.he5"), {L2A_CHL, L2A_TSS, L2A_MASK}, {"a.he5", "b.he5"}), "");
}

TEST_F(CombineAreaTest, WithoutATickedBandTheRunStopsAtSelectBand)
{
    ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
    for (int r = 0; r < Bands()->GetBandList()->rowCount(); ++r)
        Bands()->GetBandList()->item(r, 0)->setCheckState(Qt::Unchecked);
    View()->OnRunCombine();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Select Band"});
    EXPECT_FALSE(View()->IsBusy());
}

TEST_F(CombineAreaTest, ARunThatFailsIsReportedAsAFailure)
{
    const struct {
        const char* name;
        std::function<std::string()> prepare;  // the output path
    } cases[] = {
        {"first input, the output's template, gone after opening",
         [this] {
             std::filesystem::remove(Path("a.he5"));
             return Path("out.he5");
         }},
    };
    for (const auto& c : cases) {
        View()->OnCloseAll();
        ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
        ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
        m_boxes.reset();
        m_boxes = std::make_unique<guitest::MessageBoxRecorder>();
        ASSERT_TRUE(View()->RunCombine(c.prepare().c_str()));
        WaitIdle();
        ASSERT_EQ(Texts().size(), 1u) << c.name;
        EXPECT_EQ(Texts()[0].rfind("Combine Failed", 0), 0u) << c.name << ": " << Texts()[0];
        EXPECT_EQ(std::string(View()->GetLastOutcome().GetString()), Texts()[0]);
        EXPECT_FALSE(talvtest::Exists(Path("out.he5")));
    }
}

// An input gone after opening is left out: the finished box names it and
// why, once and without progress lines, and the output is the composite
// of the others over the same extent.
TEST_F(CombineAreaTest, AVanishedInputIsNamedInTheFinishedBoxAndLeftOut)
{
    ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
    // Inside the extent of the other two, so that it stays the same.
    ASSERT_EQ(Add("c.he5", {2620, 2710, 20, 20}, 3), 1);
    std::filesystem::remove(Path("c.he5"));
    const std::string out = Path("out.he5");
    ASSERT_TRUE(View()->RunCombine(out.c_str()));
    WaitIdle();
    ASSERT_EQ(Texts().size(), 1u);
    const std::string outcome = Texts()[0];
    EXPECT_EQ(outcome.rfind("Combine Finished\n", 0), 0u) << outcome;
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 1) << outcome;
    EXPECT_NE(outcome.find("Failed to Read Input File -> " + Path("c.he5") + ": "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("No such file or directory"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("Running"), std::string::npos) << outcome;
    EXPECT_EQ(std::string(View()->GetLastOutcome().GetString()), outcome);
    EXPECT_EQ(Oracle(0, out, {L2A_CHL, L2A_TSS, L2A_MASK}, {"a.he5", "b.he5"}), "");
}

// Run on a small disk of its own (combinearea_tests_full_disk): the file the
// user agreed to replace stays byte for byte, no part of the composite is
// left under its name or beside it, and the failure says why, once.
TEST_F(CombineAreaTest, AFullDiskKeepsTheReplacedFileAndSaysWhyOnce)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    ASSERT_NO_FATAL_FAILURE(OpenTwoAndFill(disk));
    talvtest::AnswerYes answers;
    ASSERT_TRUE(View()->RunCombine((disk + "/old.he5").c_str()));
    WaitIdle();
    ExpectFullDiskKeptOld(answers.texts(), disk);
}

TEST_F(CombineAreaTest, TheWindowDoesNotCloseWhileAJobRuns)
{
    ASSERT_EQ(Add("a.he5", {2600, 2700, 60, 40}, 1), 1);
    ASSERT_EQ(Add("b.he5", {2660, 2700, 50, 30}, 2), 1);
    EXPECT_TRUE(Command("ID_APP_EXIT")->isEnabled());
    ASSERT_TRUE(View()->RunCombine(Path("out.he5").c_str()));
    // The job's end reaches the window only through its event loop: it is still queued here.
    ASSERT_TRUE(View()->IsBusy());
    EXPECT_FALSE(Command("ID_APP_EXIT")->isEnabled());
    EXPECT_FALSE(Command("ID_RUN_COMBINE")->isEnabled());
    EXPECT_FALSE(m_frame->IsCloseAllowed());
    EXPECT_FALSE(m_frame->close());
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_FALSE(View()->RunCombine(Path("second.he5").c_str()));

    WaitIdle();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Combine Finished"});
    EXPECT_TRUE(Command("ID_APP_EXIT")->isEnabled());
    EXPECT_TRUE(m_frame->close());
    EXPECT_FALSE(talvtest::Exists(Path("second.he5")));
}

}  // namespace
}  // namespace combinetest
