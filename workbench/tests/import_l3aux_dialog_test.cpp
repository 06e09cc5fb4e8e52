// The level-3 auxiliary import dialog driven by object name: the list's
// merging, sorting and renumbering, Start's refusals, SST sources made by
// ncgen and PAR sources made with pyhdf turned into grid files whose values
// h5dump shows, a damaged source marked "Fail" while the batch goes on and
// named in one box at its end, a grid file already there kept, and
// Stop turning the file being gridded to "Fail".
#include "WvDlgImportL3Aux.h"

#include "WvUtil/WvListCtrl.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// The sub-satellite pixel of the system grid: on the earth, inside every source.
constexpr int kCentreRow = 2842, kCentreColumn = 2783;

// The values of a 2 x 2 block of a field, read by h5dump.
std::vector<double> H5Block(const std::string& file, const std::string& field, int row, int column)
{
    // Starts at -1 so that a program whose exit code is not reported back cannot pass for one that
    // ended with 0.
    int code = -1;
    // -y leaves out the array indices and -w 0 lifts the line width limit, so the DATA block holds
    // nothing but numbers and commas. -s is the block's first row and column, -c its size of 2 by
    // 2, which makes four values.
    const std::string text =
        talvtest::RunProgram({"h5dump", "-y", "-w", "0", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + field, "-s",
                              std::to_string(row) + "," + std::to_string(column), "-c", "2,2", file},
                             &code);
    EXPECT_EQ(code, 0) << text;
    std::vector<double> values;
    const auto data = text.find("DATA {");
    if (data == std::string::npos)
        return values;
    // Takes what stands between "DATA {", six characters long, and the next closing brace. A dump
    // without DATA has already returned an empty vector, which callers catch by asserting a size
    // of 4.
    std::string body = text.substr(data + 6, text.find('}', data) - data - 6);
    // Reading a double stops at a comma, so "15, 15" would give one value and end the loop below;
    // blanks are skipped.
    for (char& c : body)
        if (c == ',')
            c = ' ';
    std::istringstream in(body);
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// Sources are written under Path() and the same temporary folder is given to the dialog as its
// work folder, so a test finds a grid file by passing the name in the output column to Path().
class ImportL3AuxDialog : public talvtest::TempFolderTest {
protected:
    // Qt needs its application object before the first widget is built, and every test builds a
    // dialog.
    void SetUp() override { guitest::App(); }

    // Looks the control up by object name and by type: a right name with the wrong W also gives
    // null. The check is an EXPECT because gtest allows ASSERT only in functions returning void.
    template <class W>
    W* Control(WvDlgImportL3Aux& dialog, const char* id)
    {
        W* widget = dialog.findChild<W*>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    std::string Cell(WvDlgImportL3Aux& dialog, int row, int column)
    {
        return Control<WvListCtrl>(dialog, "idc_1001")->GetItemText(row, column).GetString();
    }
    // The value is passed in whole hundredths, so 1500 is read back from the grid file as 15.0 and
    // 2250 as 22.5. The date decides the name of the output: "2020-07-01" leads to
    // SST_20200701000000.he5.
    std::string Sst(const std::string& name, int hundredths, const char* date)
    {
        const std::string path = Path(name);
        EXPECT_EQ(talvtest::RunPython(MAKE_L3AUX, {"sst", path, std::to_string(hundredths), date}), 0);
        return path;
    }
    // The day counts from 1 January of 2020, a leap year: the months up to June have 182 days, so
    // 183 is 1 July.
    std::string Par(const std::string& name, float value, int day)
    {
        const std::string path = Path(name);
        EXPECT_EQ(talvtest::RunPython(MAKE_L3AUX, {"par", path, std::to_string(value), "2020", std::to_string(day)}),
                  0);
        return path;
    }
    // Sets the work folder and type, starts and waits for the batch's end.
    void Run(WvDlgImportL3Aux& dialog, int type)
    {
        Control<QLineEdit>(dialog, "idc_1008")->setText(QString::fromStdString(Dir().string()));
        Control<QComboBox>(dialog, "idc_1004")->setCurrentIndex(type);
        QTest::mouseClick(Control<QPushButton>(dialog, "idc_1002"), Qt::LeftButton);
        // qWaitFor keeps handling events while it waits, up to two minutes. A timeout here ends
        // only Run, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 120000));
        // Handles events still queued when IsRunning() turned false, so that the caller reads the
        // list and buttons in their final state.
        QCoreApplication::processEvents();
    }
};

// Six paths go in and four stay: "/d/a.NC" and "/d/a.nc" both match "/d/A.nc", whose first
// spelling is kept. The order ignores case too; by plain character codes B2.nc would come before
// b.nc.
TEST_F(ImportL3AuxDialog, AddedFilesAreMergedIgnoringCaseSortedAndRenumbered)
{
    WvDlgImportL3Aux dialog;
    CStringArray first;
    for (const char* path : {"/d/c.nc", "/d/A.nc", "/d/b.nc"})
        first.Add(path);
    dialog.AddFiles(first);
    CStringArray second;
    for (const char* path : {"/d/a.NC", "/d/B2.nc", "/d/a.nc"})
        second.Add(path);
    dialog.AddFiles(second);

    const char* const expected[] = {"/d/A.nc", "/d/b.nc", "/d/B2.nc", "/d/c.nc"};
    auto* list = Control<WvListCtrl>(dialog, "idc_1001");
    ASSERT_EQ(list->GetItemCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Cell(dialog, r, WvDlgImportL3Aux::kOrder), std::to_string(r + 1));
        EXPECT_EQ(Cell(dialog, r, WvDlgImportL3Aux::kFilePath), expected[r]);
    }
    EXPECT_EQ(Control<QLabel>(dialog, "idc_1020")->text().toStdString(), "Total Count : 4");

    // The two selected rows are not neighbours, which catches a removal by stale index: once row 0
    // is gone, index 2 would point at c.nc instead of B2.nc.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1043"), Qt::LeftButton);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kFilePath), "/d/b.nc");
    EXPECT_EQ(Cell(dialog, 1, WvDlgImportL3Aux::kFilePath), "/d/c.nc");
    // c.nc was number 4 before the removal, so the rows left are numbered anew from 1.
    EXPECT_EQ(Cell(dialog, 1, WvDlgImportL3Aux::kOrder), "2");
    EXPECT_EQ(Control<QLabel>(dialog, "idc_1020")->text().toStdString(), "Total Count : 2");

    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1047"), Qt::LeftButton);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Control<QLabel>(dialog, "idc_1020")->text().toStdString(), "Total Count : 0");
}

// At its opening size, with a long path listed, every column's header
// stands inside the list, the status last of all.
TEST_F(ImportL3AuxDialog, EveryColumnIsInSightAtTheOpeningSize)
{
    WvDlgImportL3Aux dialog;
    CStringArray paths;
    // At 208 characters the path is far wider than the list, so a column fitted to its contents
    // would push those after it out of sight.
    paths.Add(("/" + std::string(200, 'p') + "/sst.nc").c_str());
    dialog.AddFiles(paths);
    dialog.show();
    // The header sections have their real widths only once the window is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = Control<WvListCtrl>(dialog, "idc_1001");
    for (int column : {WvDlgImportL3Aux::kOrder, WvDlgImportL3Aux::kFilePath, WvDlgImportL3Aux::kOutFile,
                       WvDlgImportL3Aux::kStatus}) {
        SCOPED_TRACE(column);
        // Positions are relative to the visible part of the list: a column scrolled off to the
        // left is negative, and one cut off at the right ends beyond the viewport's width.
        const int right = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column);
        EXPECT_GE(list->header()->sectionViewportPosition(column), 0);
        EXPECT_LE(right, list->viewport()->width());
    }
}

TEST_F(ImportL3AuxDialog, StartRefusesWithoutFolderOrFiles)
{
    struct Case {
        bool folder;
        bool file;
        const char* message;
    };
    const Case cases[] = {{false, true, "Work path is empty."}, {true, false, "Please select input data file."}};
    for (const Case& c : cases) {
        // A new dialog for each case, so that the folder or file of one case does not satisfy the
        // next.
        WvDlgImportL3Aux dialog;
        if (c.folder)
            Control<QLineEdit>(dialog, "idc_1008")->setText(QString::fromStdString(Dir().string()));
        if (c.file) {
            CStringArray paths;
            // x.nc is never created; the list takes the path without needing the file.
            paths.Add(Path("x.nc").c_str());
            dialog.AddFiles(paths);
        }
        // Has to exist before the click, since the refusal is shown during it.
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(Control<QPushButton>(dialog, "idc_1002"), Qt::LeftButton);
        ASSERT_EQ(boxes.texts().size(), 1u) << c.message;
        EXPECT_EQ(boxes.texts()[0], c.message);
        EXPECT_FALSE(dialog.IsRunning());
    }
}

TEST_F(ImportL3AuxDialog, ValidateWantsAFolderThenAFile)
{
    WvDlgImportL3Aux dialog;
    // An empty message means accepted. With both folder and files missing, the folder is the one
    // named, which fixes the order of the checks.
    struct Case {
        const char* name;
        const char* folder;
        std::vector<CString> files;
        const char* message;
    };
    const Case cases[] = {
        {"accepted", "/work", {"/d/a.nc"}, ""},
        {"no folder", "", {"/d/a.nc"}, "Work path is empty."},
        {"the folder first", "", {}, "Work path is empty."},
        {"no file", "/work", {}, "Please select input data file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog.Validate({c.folder, WvDlgImportL3Aux::kSST, c.files}).toStdString(), c.message);
    }
    // The controls' values: a blank folder is no folder, the rows in order.
    dialog.SetData({"/work", WvDlgImportL3Aux::kPAR, {"/d/b.nc", "/d/a.nc"}});
    EXPECT_EQ(Control<QComboBox>(dialog, "idc_1004")->currentText(), "PAR");
    // SetData keeps the order it is given, b before a, where AddFiles would have sorted the two.
    EXPECT_EQ(Cell(dialog, 1, WvDlgImportL3Aux::kFilePath), "/d/a.nc");
    Control<QLineEdit>(dialog, "idc_1008")->setText("  ");
    const WvImportL3AuxData shown = dialog.GetData();
    EXPECT_EQ(shown.type, WvDlgImportL3Aux::kPAR);
    ASSERT_EQ(shown.files.size(), 2u);
    EXPECT_EQ(shown.files[0], CString("/d/b.nc"));
    EXPECT_EQ(dialog.Validate(shown).toStdString(), "Work path is empty.");
}

TEST_F(ImportL3AuxDialog, SstFilesBecomeGridFilesAndADamagedOneFails)
{
    const std::string july1 = Sst("a_sst.nc", 1500, "2020-07-01");
    const std::string july2 = Sst("b_sst.nc", 2250, "2020-07-02");
    // The text opens with the signature of a classic netCDF file but has no valid header after it,
    // so looking at the first bytes alone does not reveal the damage.
    talvtest::WriteText(Path("c_damaged.nc"), "CDF\001 not really netCDF");
    WvDlgImportL3Aux dialog;
    dialog.SetSourceSize(WvDlgImportL3Aux::kSST, 720, 320);
    CStringArray paths;
    // Added out of order on purpose: AddFiles sorts them, so the rows are a_sst, b_sst and
    // c_damaged, as the table below expects.
    for (const std::string& p : {july2, Path("c_damaged.nc"), july1})
        paths.Add(p.c_str());
    dialog.AddFiles(paths);
    // Lives to the end of the test and collects the boxes of both runs, so the second run's box is
    // at index 1.
    guitest::MessageBoxRecorder boxes;
    Run(dialog, WvDlgImportL3Aux::kSST);
    // One box at the end with the reason of the damaged file.
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find(Path("c_damaged.nc")), std::string::npos) << boxes.texts()[0];

    struct Row {
        const char* out;
        const char* status;
        double value;
    };
    const Row rows[] = {{"SST_20200701000000.he5", "Finish", 15.0},
                        {"SST_20200702000000.he5", "Finish", 22.5},
                        {"", "Fail", 0}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(dialog, r, WvDlgImportL3Aux::kOutFile), rows[r].out) << r;
        EXPECT_EQ(Cell(dialog, r, WvDlgImportL3Aux::kStatus), rows[r].status) << r;
        // The failed row has no grid file to dump; its value in the table is not used.
        if (*rows[r].out == '\0')
            continue;
        const std::vector<double> values = H5Block(Path(rows[r].out), "SST Image Pixel Values", kCentreRow, kCentreColumn);
        ASSERT_EQ(values.size(), 4u) << rows[r].out;
        for (double v : values)
            EXPECT_NEAR(v, rows[r].value, 1e-4) << rows[r].out;
    }
    EXPECT_TRUE(Control<QPushButton>(dialog, "idc_1002")->isEnabled());

    // A second Start imports every row again, those done before too, but
    // never over a grid file already there.
    std::filesystem::remove(Path(rows[0].out));
    // Taken before the second run, to show afterwards that the content of the existing file is
    // unchanged and not merely that the file is there.
    const std::string kept = talvtest::ReadText(Path(rows[1].out));
    Run(dialog, WvDlgImportL3Aux::kSST);
    EXPECT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kStatus), "Finish");
    EXPECT_TRUE(talvtest::Exists(Path(rows[0].out)));
    EXPECT_EQ(Cell(dialog, 1, WvDlgImportL3Aux::kStatus), "Fail");
    EXPECT_EQ(talvtest::ReadText(Path(rows[1].out)), kept);
    // Two rows fail in this run, the existing output and the damaged source, yet only one box is
    // added to the first run's.
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_NE(boxes.texts()[1].find(Path(rows[1].out) + " already exists"), std::string::npos) << boxes.texts()[1];
}

TEST_F(ImportL3AuxDialog, ParFileBecomesAGridFile)
{
    WvDlgImportL3Aux dialog;
    dialog.SetSourceSize(WvDlgImportL3Aux::kPAR, 360, 180);
    CStringArray paths;
    paths.Add(Par("par.hdf", 41.5f, 183).c_str());
    dialog.AddFiles(paths);
    Run(dialog, WvDlgImportL3Aux::kPAR);
    EXPECT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kStatus), "Finish");
    // Day 183 of 2020 has become 1 July in the name. An ASSERT, as the dump below opens the file
    // by that name.
    ASSERT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kOutFile), "PAR_20200701000000.he5");
    const std::vector<double> values =
        H5Block(Path("PAR_20200701000000.he5"), "PAR Image Pixel Values", kCentreRow, kCentreColumn);
    ASSERT_EQ(values.size(), 4u);
    for (double v : values)
        EXPECT_NEAR(v, 41.5, 1e-4);
}

TEST_F(ImportL3AuxDialog, StopFailsTheFileBeingGriddedAndLeavesTheRest)
{
    WvDlgImportL3Aux dialog;
    dialog.SetSourceSize(WvDlgImportL3Aux::kSST, 720, 320);
    CStringArray paths;
    paths.Add(Sst("a.nc", 1500, "2020-07-01").c_str());
    paths.Add(Sst("b.nc", 1600, "2020-07-02").c_str());
    dialog.AddFiles(paths);
    Control<QLineEdit>(dialog, "idc_1008")->setText(QString::fromStdString(Dir().string()));
    // Clicked directly and not through Run, which would return only after the batch had ended, too
    // late for Stop.
    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1002"), Qt::LeftButton);
    EXPECT_FALSE(Control<QPushButton>(dialog, "idc_1002")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(dialog, "idc_1003")->isEnabled());
    // "Start" marks the file being gridded. Waiting for it makes Stop land inside the first file
    // and not before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dialog, 0, WvDlgImportL3Aux::kStatus) == "Start"; }, 30000));
    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1003"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kStatus), "Fail");
    EXPECT_EQ(Cell(dialog, 0, WvDlgImportL3Aux::kOutFile), "");
    // An empty status shows that the batch ended without beginning the second file, which is
    // therefore not marked "Fail".
    EXPECT_EQ(Cell(dialog, 1, WvDlgImportL3Aux::kStatus), "");
    // The stopped file leaves nothing under its final name, which a later Start would otherwise
    // refuse to write over.
    EXPECT_FALSE(talvtest::Exists(Path("SST_20200701000000.he5")));
    EXPECT_TRUE(Control<QPushButton>(dialog, "idc_1002")->isEnabled());
}

TEST_F(ImportL3AuxDialog, CloseIsRefusedWhileImporting)
{
    WvDlgImportL3Aux dialog;
    dialog.SetSourceSize(WvDlgImportL3Aux::kSST, 720, 320);
    CStringArray paths;
    paths.Add(Sst("a.nc", 1500, "2020-07-01").c_str());
    dialog.AddFiles(paths);
    // Shown because the checks below rest on isVisible(), which is false for a dialog never
    // opened.
    dialog.show();
    Control<QLineEdit>(dialog, "idc_1008")->setText(QString::fromStdString(Dir().string()));
    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1002"), Qt::LeftButton);
    // QDialog calls reject() for the Escape key and the window's close button, so this way out has
    // to be refused as well as the Close button's handler.
    dialog.reject();
    dialog.OnBnClickedClose();
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnBnClickedStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000));
    dialog.OnBnClickedClose();
    EXPECT_FALSE(dialog.isVisible());
    // Once the batch has ended, Close leaves with Accepted, which tells it apart from a dialog
    // dismissed through reject().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
