// The time composite run from the view: three files composited as maximum,
// minimum and average equal a NumPy composite of the same files read with
// h5py; the result shown joins the list; a composite that fails (a full
// disk) is told as a failure and leaves the file it was to replace byte
// for byte, while an input gone is named in the finished box and left out; the job's band count is its id list; the run
// dialog's checks.
#include "CombineTimeFixture.h"

#include "WvTickList.h"
#include "WvUIDlgCompositeTimeRun.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvSGroup.h"
#include "WvParm/WvDataParmComposite.h"

#include "TalvTest/OutputCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace timetest {
namespace {

// Empty when product id of result is the composite of the inputs.
std::string Oracle(const talvtest::TempFolder& folder, int mode, const std::string& fill, const std::string& result,
                   int id, const std::vector<std::string>& inputs)
{
    const std::string job = folder.File("oracle_job.txt"), report = folder.File("oracle_report.txt");
    std::string text = "mode " + std::to_string(mode) + "\ncanvas " + std::to_string(kWidth) + " " +
                       std::to_string(kHeight) + "\nfill " + fill + "\nresult " + result + " " + std::to_string(id) +
                       "\nreport " + report + "\n";
    for (const std::string& input : inputs)
        text += "input " + input + " " + std::to_string(id) + " 0 0\n";
    talvtest::WriteText(job, text);
    if (talvtest::RunPython(COMPOSITE_ORACLE, {"files", job}) == 0)
        return {};
    return (talvtest::Exists(report) ? talvtest::ReadText(report) : std::string("no report")) + "for:\n" + text;
}

// A file attribute's text as h5dump prints it; empty when absent.
std::string FileAttribute(const std::string& path, const char* name)
{
    int status = -1;
    const std::string dump = talvtest::RunProgram(
        {"h5dump", "-a", std::string("/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/") + name, path}, &status);
    std::smatch m;
    if (status != 0 || !std::regex_search(dump, m, std::regex(R"(\(0\): \"([^\"]*)\")")))
        return {};
    return m[1];
}

// Gives file path the scan of one observation, start to end, UTC.
void SetScan(const std::string& path, const char* start, const char* centre, const char* end)
{
    WvDataSetL2 set(WvDataSet::kModeUpdate, "");
    ASSERT_TRUE(set.OpenDataSet(CString(path), 0)) << set.GetLastError().GetString();
    WvSGroupScene* scene = set.GetHeaderScene();
    std::snprintf(scene->scanStartTime, sizeof scene->scanStartTime, "%s", start);
    std::snprintf(scene->scanCenterTime, sizeof scene->scanCenterTime, "%s", centre);
    std::snprintf(scene->scanEndTime, sizeof scene->scanEndTime, "%s", end);
    std::snprintf(set.GetHeaderFile()->description, sizeof set.GetHeaderFile()->description, "%s", "one hour");
    ASSERT_TRUE(set.WriteFileAttr(1));
    ASSERT_TRUE(set.CloseFile());
}

class CombineTimeRunTest : public CombineTimeTest {
protected:
    // Runs the composite dialog: output path, optional "Show Result", OK;
    // the dialog closes by itself when the job has ended.
    void Run(const std::string& output, bool showResult)
    {
        guitest::RunModal([&] { View()->OnRunComposite(); return 0; },
                          [&](QDialog* d) {
                              auto* run = static_cast<WvUIDlgCompositeTimeRun*>(d);
                              run->SetOutputPath(QString::fromStdString(output));
                              if (showResult)
                                  d->findChild<QCheckBox*>("idc_1016")->click();
                              d->findChild<QPushButton*>("IDOK")->click();
                          });
    }
};

TEST_F(CombineTimeRunTest, MaximumMinimumAndAverageEqualNumPy)
{
    AddSeries();
    const std::vector<std::string> inputs = {File(0), File(1), File(2)};
    const struct {
        int mode;
        const char* name;
    } modes[] = {{1, "min"}, {0, "avg"}, {2, "max"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(View()->GetCompositeOptions()->SetMode(m.mode));
        const std::string output = Path(std::string("CT_VEXA_L2A_GA_") + m.name + ".he5");
        Run(output, m.mode == 2);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back(), "Composite Time Finished");
        EXPECT_EQ(Oracle(m_folder, m.mode, "-999", output, L2A_CHL, inputs), "");
        EXPECT_EQ(Oracle(m_folder, m.mode, "-999", output, L2A_TSS, inputs), "");
        EXPECT_EQ(Oracle(m_folder, m.mode, "255", output, L2A_MASK, inputs), "");
    }
    // The maximum, made last, was shown: it passed the file check and joined the list.
    ASSERT_EQ(View()->GetFileCount(), 4);
    EXPECT_EQ(View()->GetFiles()->GetHeader(3)->GetFullPath().GetString(), Path("CT_VEXA_L2A_GA_max.he5"));
    EXPECT_EQ(Pane()->GetList()->rowCount(), 4);
}

// A composite of scenes from the evening before to the morning covers
// them all: the earliest scan start to the latest scan end, its own
// description, its inputs and method, as h5dump reads them back.
TEST_F(CombineTimeRunTest, TheCompositeSaysWhatItCoversAndHowItWasMade)
{
    SetScan(File(0), "2007-10-17 23:45:00", "2007-10-18 00:00:00", "2007-10-18 00:15:00");
    SetScan(File(1), "2007-10-18 02:45:00", "2007-10-18 03:00:00", "2007-10-18 03:15:00");
    SetScan(File(2), "2007-10-18 06:45:00", "2007-10-18 07:00:00", "2007-10-18 07:15:00");
    AddSeries();
    const struct {
        int mode;
        const char* method;
    } modes[] = {{2, "MAX"}, {0, "AVG"}};
    for (const auto& m : modes) {
        ASSERT_TRUE(View()->GetCompositeOptions()->SetMode(m.mode));
        const std::string output = Path(std::string("CT_") + m.method + ".he5");
        Run(output, false);
        ASSERT_EQ(Texts().back(), "Composite Time Finished") << m.method;
        EXPECT_EQ(FileAttribute(output, "ScanStartTime"), "2007-10-17 23:45:00") << m.method;
        EXPECT_EQ(FileAttribute(output, "ScanEndTime"), "2007-10-18 07:15:00") << m.method;
        EXPECT_EQ(FileAttribute(output, "ScanCenterTime"), "2007-10-18 03:30:00") << m.method;
        EXPECT_EQ(FileAttribute(output, "Description"),
                  std::string("Composite Time-series ") + m.method + " of 3 files");
        EXPECT_EQ(FileAttribute(output, "ProcessingAlgorithms"), std::string("Composite Time-series ") + m.method);
        const std::string inputs = talvtest::RunProgram(
            {"h5dump", "-a", "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/InputFiles", output});
        for (int f = 0; f < 3; ++f)
            EXPECT_NE(inputs.find(std::filesystem::path(File(f)).filename().string()), std::string::npos)
                << m.method << ": " << inputs;
        EXPECT_FALSE(FileAttribute(output, "ProcessingEndTime").empty());
    }
}

// An output in a folder that is not there is refused with its reason
// before anything runs; the dialog waits for another path.
TEST_F(CombineTimeRunTest, AMissingFolderIsRefusedBeforeTheRun)
{
    AddSeries();
    const std::string output = Path("no_such_folder/out.he5");
    guitest::RunModal([&] { View()->OnRunComposite(); return 0; },
                      [&](QDialog* d) {
                          auto* run = static_cast<WvUIDlgCompositeTimeRun*>(d);
                          run->SetOutputPath(QString::fromStdString(output));
                          d->findChild<QPushButton*>("IDOK")->click();
                          EXPECT_TRUE(d->isVisible());
                          EXPECT_EQ(run->GetRunningCount(), 0);
                          d->reject();
                      });
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "The folder of the output file cannot be used: " + Path("no_such_folder") +
                              ": No such file or directory");
    EXPECT_EQ(View()->GetFileCount(), 3);
    EXPECT_FALSE(talvtest::Exists(Path("no_such_folder")));
}

// Leaves bytes free on the full disk holding folder.
void LeaveFree(const std::string& folder, std::uintmax_t bytes)
{
    talvtest::FillDisk(folder);
    const std::string filler = folder + "/filler";
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - bytes);
}

// Run on a small disk of its own (combinetime_tests_full_disk): a real
// product the user agreed to replace stays byte for byte whatever room the
// composite found before the disk filled, nothing of the composite is
// left, and one failure box names the system's reason once.
TEST_F(CombineTimeRunTest, AFullDiskKeepsTheReplacedProductAndSaysWhyOnce)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    AddSeries();
    const std::string product = Path("product.he5");
    Run(product, false);
    ASSERT_EQ(Texts().back(), "Composite Time Finished");
    const std::uintmax_t size = std::filesystem::file_size(product);
    const std::string old = disk + "/old.he5";
    for (const std::uintmax_t free : {std::uintmax_t{0}, std::uintmax_t{4096}, size / 4, size / 2}) {
        SCOPED_TRACE("free " + std::to_string(free) + " of " + std::to_string(size));
        std::filesystem::copy_file(product, old, std::filesystem::copy_options::overwrite_existing);
        const std::string before = talvtest::ReadText(old);
        LeaveFree(disk, free);
        talvtest::AnswerYes answers;
        Run(old, true);
        ASSERT_FALSE(answers.texts().empty());
        const std::string& outcome = answers.texts().back();
        EXPECT_EQ(outcome.rfind("Composite Time Failed\n", 0), 0u) << outcome;
        EXPECT_EQ(outcome.find("Cannot open"), std::string::npos) << outcome;
        talvtest::ExpectKeptOnFullDisk(disk, "old.he5", before, outcome);
        // The failed composite joins no list.
        EXPECT_EQ(View()->GetFileCount(), 3);
        std::filesystem::remove(disk + "/filler");
    }
}

// An input gone after it was added is left out: the finished box names it
// and why, once and without progress lines, and the composite of the
// other files replaces the product the user agreed to replace and joins
// the list.
TEST_F(CombineTimeRunTest, AVanishedInputIsNamedAndTheOthersComposited)
{
    AddSeries();
    const std::string output = Path("kept.he5");
    std::filesystem::copy_file(File(0), output);
    std::filesystem::rename(File(1), Path("moved.he5"));
    talvtest::AnswerYes answers;
    Run(output, true);
    ASSERT_FALSE(answers.texts().empty());
    const std::string& outcome = answers.texts().back();
    EXPECT_EQ(outcome.rfind("Composite Time Finished\n", 0), 0u) << outcome;
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 1) << outcome;
    EXPECT_NE(outcome.find("Failed to Read Input File -> " + File(1) + ": "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("No such file or directory"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("Running"), std::string::npos) << outcome;
    const int mode = View()->GetCompositeOptions()->GetMode();
    EXPECT_EQ(Oracle(m_folder, mode, "-999", output, L2A_CHL, {File(0), File(2)}), "");
    EXPECT_EQ(Oracle(m_folder, mode, "255", output, L2A_MASK, {File(0), File(2)}), "");
    EXPECT_EQ(View()->GetFileCount(), 4);
    std::filesystem::rename(Path("moved.he5"), File(1));
}

// A file open in the compositor but not ticked is no output: it is
// refused, as a file that is ticked is, and stays as it was.
TEST_F(CombineTimeRunTest, AnOpenFileNotTickedIsRefusedAsTheOutput)
{
    AddSeries();
    const std::string before = talvtest::ReadText(File(2));
    std::vector<std::pair<std::string, UINT>> boxes;
    const platform::MessageBoxHandler previous =
        platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
            boxes.emplace_back(text, type);
            return IDOK;
        });
    guitest::RunModal([&] { View()->OnRunComposite(); return 0; },
                      [&](QDialog* d) {
                          auto* run = static_cast<WvUIDlgCompositeTimeRun*>(d);
                          run->GetFileList()->item(2)->setCheckState(Qt::Unchecked);
                          run->SetOutputPath(QString::fromStdString(File(2)));
                          d->findChild<QPushButton*>("IDOK")->click();
                          EXPECT_TRUE(d->isVisible());
                          EXPECT_EQ(run->GetRunningCount(), 0);
                          d->reject();
                      });
    platform::SetMessageBoxHook(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, File(2) + " is open; close it first.");
    EXPECT_EQ(boxes[0].second & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(talvtest::ReadText(File(2)), before);
}

TEST_F(CombineTimeRunTest, BandCountIsTheIdListAndTheLastTickedFileIsTheReference)
{
    Product wide;
    wide.width = kWidth + 10;
    ASSERT_EQ(MakeL2(Path("wide.he5"), 1, wide), "");
    WvUIDataHeaderManager files;
    ASSERT_GE(files.AddHeader(Dir().c_str(), std::filesystem::path(File(0)).filename().c_str(), nullptr), 0);
    ASSERT_GE(files.AddHeader(Dir().c_str(), "wide.he5", nullptr), 0);
    ASSERT_GE(files.AddHeader(Dir().c_str(), std::filesystem::path(File(2)).filename().c_str(), nullptr), 0);
    WvDataParmCT options(1);
    options.SetMode(1);
    options.SetBgValue(-5.0f);

    WvCompositeRequest request;
    // Row 7 has no product: it is left out of the ids and of the count.
    ASSERT_TRUE(WvUIDlgCompositeTimeRun::MakeRequest(files, {0, 1}, {2, 7, 0}, options, "out.he5", request));
    EXPECT_EQ(request.products, (std::vector<int>{L2A_MASK, L2A_CHL}));
    EXPECT_EQ(request.width, kWidth + 10);
    EXPECT_EQ(request.height, kHeight);
    EXPECT_EQ(request.kind, 2);
    EXPECT_EQ(request.mode, 1);
    EXPECT_FLOAT_EQ(request.fill, -5.0f);
    ASSERT_EQ(request.files.size(), 2u);
    EXPECT_EQ(request.files[1].GetString(), Path("wide.he5"));
    EXPECT_EQ(request.count, 2);
    EXPECT_EQ(request.edge[0], kWidth + 10);
    ASSERT_TRUE(WvUIDlgCompositeTimeRun::MakeRequest(files, {0, 2}, {0, 1, 2}, options, "out.he5", request));
    EXPECT_EQ(request.width, kWidth);
    EXPECT_EQ(request.products.size(), 3u);
    EXPECT_FALSE(WvUIDlgCompositeTimeRun::MakeRequest(files, {}, {0}, options, "out.he5", request));
}

// The save path typed by hand runs the composite into that file, ".he5"
// added to a name without extension; a typed path naming one of the files
// to combine is refused, that file untouched.
TEST_F(CombineTimeRunTest, TheSavePathCanBeTyped)
{
    AddSeries();
    ASSERT_TRUE(View()->GetCompositeOptions()->SetMode(0));
    const std::string typed = Path("typed.he5");
    const std::string input = talvtest::ReadText(File(1));
    guitest::RunModal([&] { View()->OnRunComposite(); return 0; },
                      [&](QDialog* d) {
                          auto* path = d->findChild<QLineEdit*>("idc_25037");
                          ASSERT_NE(path, nullptr);
                          EXPECT_FALSE(path->isReadOnly());
                          QTest::keyClicks(path, QString::fromStdString(File(1)));
                          d->findChild<QPushButton*>("IDOK")->click();
                          EXPECT_TRUE(d->isVisible());
                          path->clear();
                          QTest::keyClicks(path, QString::fromStdString(Path("typed")));
                          d->findChild<QPushButton*>("IDOK")->click();
                      });
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "The output file is one of the input files\n" + File(1));
    EXPECT_EQ(Texts()[1], "Composite Time Finished");
    EXPECT_EQ(talvtest::ReadText(File(1)), input);
    EXPECT_EQ(Oracle(m_folder, 0, "-999", typed, L2A_CHL, {File(0), File(1), File(2)}), "");
}

TEST_F(CombineTimeRunTest, RunDialogChecksAndTicks)
{
    AddSeries();
    WvUIDlgCompositeTimeRun dialog(View()->GetFiles(), View()->GetCompositeOptions());
    QListWidget* files = dialog.GetFileList();
    QListWidget* bands = dialog.GetBandList();
    ASSERT_EQ(files->count(), 3);
    ASSERT_EQ(bands->count(), 3);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1013")->text(), "3");

    // No output path: the message, then the save dialog at once.
    std::string caption;
    guitest::RunModal([&] { dialog.OnOK(); return 0; },
                      [&](QDialog* d) {
                          caption = d->windowTitle().toStdString();
                          d->reject();
                      });
    EXPECT_EQ(Texts().back(), "Select Composite Time-series OutFile Path");
    EXPECT_EQ(caption, WvUIDlgCompositeTimeRun::kSaveCaption);

    // One ticked file is not a composite.
    dialog.SetOutputPath(QString::fromStdString(Path("one.he5")));
    files->item(1)->setCheckState(Qt::Unchecked);
    files->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1013")->text(), "1");
    EXPECT_FALSE(files->item(1)->isSelected());
    dialog.OnOK();
    EXPECT_EQ(Texts().back(), "Above 2 to select");
    EXPECT_EQ(dialog.GetRunningCount(), 0);

    // "Select all" off and on; "Show Result" ticks every band.
    // It starts ticked, as every band is.
    auto* allBands = dialog.findChild<QCheckBox*>("idc_25017");
    EXPECT_TRUE(allBands->isChecked());
    allBands->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_25027")->text(), "0");
    allBands->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_25027")->text(), "3");
    allBands->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_25027")->text(), "0");
    // A band ticked by hand leaves it unticked until every band is.
    bands->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(allBands->isChecked());
    bands->item(1)->setCheckState(Qt::Checked);
    bands->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(allBands->isChecked());
    allBands->click();
    dialog.findChild<QCheckBox*>("idc_1016")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_25027")->text(), "3");
    for (int r = 0; r < bands->count(); ++r)
        EXPECT_EQ(bands->item(r)->checkState(), Qt::Checked);
}

TEST_F(CombineTimeRunTest, RunDialogValidateRefusesInOrder)
{
    WvUIDlgCompositeTimeRun dialog(nullptr, nullptr);
    struct Case {
        const char* name;
        const char* output;
        std::vector<int> files;
        std::vector<int> bands;
        std::string message;
    };
    const Case cases[] = {
        {"accepted", "out.he5", {0, 1}, {0}, ""},
        {"no band ticked", "out.he5", {0, 2}, {}, ""},
        {"no output path", "", {0, 1}, {0}, "Select Composite Time-series OutFile Path"},
        {"the path before the files", "", {}, {0}, "Select Composite Time-series OutFile Path"},
        {"one file", "out.he5", {1}, {0}, "Above 2 to select"},
        {"no file", "out.he5", {}, {0}, "Above 2 to select"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog.Validate({c.output, c.files, c.bands, false}).toStdString(), c.message);
    }
}

}  // namespace
}  // namespace timetest
