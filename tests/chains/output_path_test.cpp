// The table of writers over the outputs that lose data: the divider
// (window, batch entry, batch list and area preset), the workbench's unattended
// conversions (an image per band among them) and observation-point file, the map-projection conversion,
// the property export and printing to a PDF file.
#include "OutputPathCases.h"
#include "RcTables.h"

#include "WvUIDividePartitionMainFrame.h"
#include "WvUIDividePartitionView.h"
#include "WvUIRunDivide.h"
#include "WvUIViewArea.h"

#include "WvUIGenerateL2WCV.h"

#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvPrintPages.h"
#include "WvDataSet/WvDataSet.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace outputpath {
namespace {

class WriterTest : public OutputPathTest {
protected:
    Outcome DividerWindow(const std::string& output) { return DividerWindow(std::vector<std::string>{output}); }

    // The division of an area per output, each output typed into its row.
    Outcome DividerWindow(const std::vector<std::string>& outputs)
    {
        Declined boxes;
        WvUIDividePartitionMainFrame frame;
        frame.show();
        EXPECT_TRUE(frame.GetView()->OpenFile(input_.c_str()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetView()->HasImage() && !frame.GetView()->IsLoading(); }, 15000));
        for (size_t i = 0; i < outputs.size(); ++i)
            frame.GetAreaView()->AddArea(0, static_cast<int>(i) * 10, 9, static_cast<int>(i) * 10 + 9);
        guitest::RunModal([&] { return frame.GetView()->RunDivide(CString()); },
                          [&](QDialog* dialog) {
                              auto* list = dialog->findChild<QTableWidget*>("idc_1005");
                              for (size_t i = 0; i < outputs.size(); ++i)
                                  list->item(static_cast<int>(i), 1)->setText(QString::fromStdString(outputs[i]));
                              dialog->findChild<QPushButton*>("IDOK")->click();
                              // Agreed to: the division runs and the dialog ends with it.
                              if (Declined::Agree()) {
                                  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 60000));
                                  return;
                              }
                              // Refused or declined: nothing runs, the dialog waits for another path.
                              EXPECT_TRUE(dialog->isVisible());
                              EXPECT_FALSE(qobject_cast<WvUIRunDivide*>(dialog)->IsRunning());
                              dialog->reject();
                          });
        return {boxes.All()};
    }

    // The divider window's Run with two areas drawn over the scene, their
    // outputs typed into its list; refused or declined, nothing runs.
    Outcome DividerWindowTwoAreas(const std::string& first, const std::string& second)
    {
        Declined boxes;
        WvUIDividePartitionMainFrame frame;
        frame.show();
        EXPECT_TRUE(frame.GetView()->OpenFile(input_.c_str()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetView()->HasImage() && !frame.GetView()->IsLoading(); }, 15000));
        frame.GetAreaView()->AddArea(0, 0, 9, 9);
        frame.GetAreaView()->AddArea(10, 10, 19, 19);
        guitest::RunModal([&] { return frame.GetView()->RunDivide(CString()); },
                          [&](QDialog* dialog) {
                              auto* list = dialog->findChild<QTableWidget*>("idc_1005");
                              list->item(0, 1)->setText(QString::fromStdString(first));
                              list->item(1, 1)->setText(QString::fromStdString(second));
                              dialog->findChild<QPushButton*>("IDOK")->click();
                              EXPECT_TRUE(dialog->isVisible());
                              EXPECT_FALSE(qobject_cast<WvUIRunDivide*>(dialog)->IsRunning());
                              dialog->reject();
                          });
        return {boxes.All()};
    }

    // Save Area Info with an area drawn over the scene open in the divider,
    // the output typed into its chooser.
    Outcome DividerPreset(const std::string& output)
    {
        Declined boxes;
        WvUIDividePartitionMainFrame frame;
        frame.show();
        EXPECT_TRUE(frame.GetView()->OpenFile(input_.c_str()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetView()->HasImage() && !frame.GetView()->IsLoading(); }, 30000));
        frame.GetAreaView()->AddArea(0, 0, 9, 9);
        frame.Commands()->Refresh();
        QAction* save = frame.Commands()->Action("ID_AREA_EXPORT");
        EXPECT_TRUE(save->isEnabled());
        guitest::RunModal([&] { save->trigger(); return 0; },
                          [&](QDialog* chooser) {
                              guitest::TypeFileName(chooser, QString::fromStdString(Dir().string()),
                                                    QString::fromStdString(output));
                          });
        return {boxes.All()};
    }

    Outcome MapProjection(const std::string& output)
    {
        Declined boxes;
        WvUIDataHeaderManager headers;
        EXPECT_EQ(headers.AddHeader(Dir().c_str(), kL1B, static_cast<WvDataParmColorTable*>(nullptr)), 0);
        const std::string before = Sum(output);
        WvUIDlgConvertMap dialog(headers.GetHeader(0), nullptr, Dir().c_str());
        bool ended = false;
        QObject::connect(&dialog, &QDialog::finished, [&ended] { ended = true; });
        dialog.show();
        dialog.findChild<QLineEdit*>("idc_10004")->setText(QString::fromStdString(output));
        dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
        dialog.findChild<QPushButton*>("idc_10022")->click();
        // A conversion it started tells its outcome once its progress has
        // gone: a failure in a box, after which the dialog stays; a success
        // in a box, after which the dialog ends on its own.
        const char* const done = "OK. Processing is completed.";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QWidgetList widgets = QApplication::allWidgets();
                const bool running = std::any_of(widgets.begin(), widgets.end(),
                                                 [](QWidget* w) { return qobject_cast<WvUIProgress*>(w) != nullptr; });
                const std::string said = boxes.All();
                return !running && (ended || (!said.empty() && said.find(done) == std::string::npos));
            },
            60000))
            << boxes.All();
        const bool written = std::filesystem::exists(output) && Sum(output) != before;
        EXPECT_EQ(ended, written) << boxes.All();
        if (ended) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(dialog.isVisible());
        }
        // It hands its data set on only when it wrote the file.
        EXPECT_EQ(std::unique_ptr<WvDataSet>(dialog.GetOutputDataSet()) != nullptr, written);
        return {boxes.All()};
    }

    Outcome Unattended(std::vector<std::string> args)
    {
        Outcome o;
        o.status = Run(args, &o.texts);
        return o;
    }

    Outcome BatchList(const std::string& output) { return BatchList(std::vector<std::string>{output}); }

    // A batch list of an entry per output, each an area of the scene.
    Outcome BatchList(const std::vector<std::string>& outputs)
    {
        // Beside the outputs' folder, whose listing the cases compare.
        const std::string list = Path("sub/list.ini");
        std::string text = "[FILE_INFO]\nTITLE=WvAreaDividor\n[BATCH_CONFIG]\nLIST_COUNT=" +
                           std::to_string(outputs.size()) + "\n";
        for (size_t i = 0; i < outputs.size(); ++i)
            text += "[BATCH_" + std::to_string(i) + "]\nOPENFILE=" + input_ + "\nSAVEFILE=" + outputs[i] + "\nAREA=0," +
                    std::to_string(i * 10) + ",9," + std::to_string(i * 10 + 9) + "\nBAND=-1\n";
        talvtest::WriteText(list, text);
        const Outcome o = Unattended({WV_AREA_DIVIDER, "-batchfile=" + list});
        std::filesystem::remove(list);
        return o;
    }

    // The current-vector dialog's OK over the two scenes: the vectors are
    // written by the job it starts.
    Outcome CurrentVectors(const std::string& output)
    {
        Declined boxes;
        WvUIGenerateL2WCV dialog;
        dialog.show();
        dialog.SetData({input_.c_str(), second_.c_str(), output.c_str()});
        dialog.findChild<QPushButton*>("IDOK")->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        return {boxes.All()};
    }

    // The export of a property of input.he5, with second.he5 open too.
    Outcome PropertyExport(const std::string& output)
    {
        Declined boxes;
        WvUIDlgProperty dialog("Property - [1]Band1", CString("Band1"));
        dialog.SetFilesInUse({input_}, {input_, second_});
        dialog.Export(QString::fromStdString(output));
        return {boxes.All()};
    }

    // A page printed to a PDF file, as the print dialog sets a printer up,
    // from a program that has input.he5 and second.he5 open.
    Outcome PrintToFile(const std::string& output)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
        return {WvUtil_PrintPages(printer, {input_}, {input_, second_}, [](QPagedPaintDevice& device) {
            QPainter painter(&device);
            painter.drawRect(10, 10, 500, 300);
            return painter.end();
        })};
    }

public:
    // The writers whose windows this program holds, and the unattended ones.
    std::vector<Writer> OwnWriters()
    {
        const auto convert = [this](const char* form, std::vector<std::string> rest) {
            return [this, form, rest](const std::string& o) {
                std::vector<std::string> args = {TALV, form, "-" + input_, "-" + o};
                args.insert(args.end(), rest.begin(), rest.end());
                return Unattended(args);
            };
        };
        return {
            {"divider window", false, [this](const std::string& o) { return DividerWindow(o); }},
            // Two areas, the second's file named after the first's.
            {.name = "divider window, two areas",
             .unattended = false,
             .run = [this](const std::string& o) { return DividerWindow(std::vector<std::string>{o, o + "_2.he5"}); },
             .alsoWrites = [](const std::string& o) { return o + "_2.he5"; }},
            {"divider batch form", true,
             [this](const std::string& o) {
                 return Unattended({WV_AREA_DIVIDER, "-batchfile", "-" + input_, "-" + o, "-0,0,9,9"});
             }},
            {"divider batch list", true, [this](const std::string& o) { return BatchList(o); }},
            // Two entries, the second's file named after the first's: one run.
            {.name = "divider batch list, two entries",
             .unattended = true,
             .run = [this](const std::string& o) { return BatchList(std::vector<std::string>{o, o + "_2.he5"}); },
             .alsoWrites = [](const std::string& o) { return o + "_2.he5"; }},
            // Its input is the scene it holds open.
            {.name = "divider area preset",
             .unattended = false,
             .run = [this](const std::string& o) { return DividerPreset(o); },
             .inputText = "is open; close it first."},
            {.name = "TALV -convert_envi",
             .unattended = true,
             .run = convert("-convert_envi", {"-0"}),
             .derived = [](const std::string& o) { return o + ".hdr"; }},
            {"TALV -convert_image", true, convert("-convert_image", {"-0"})},
            // Two bands: an image per band, name_<band>.ext, and none by the name typed.
            {.name = "TALV -convert_image, an image per band",
             .unattended = true,
             .run = convert("-convert_image", {"-0,1"}),
             .derived = [](const std::string& o) { return o.substr(0, o.rfind('.')) + "_1.out"; },
             .first = [](const std::string& o) { return o.substr(0, o.rfind('.')) + "_0.out"; },
             .asksHere = false},
            {"TALV -convert_binary", true, convert("-convert_binary", {"-0"})},
            {"TALV -convert_text", true, convert("-convert_text", {"-0", "-,"})},
            {.name = "TALV -convert_observation",
             .unattended = true,
             .run = convert("-convert_observation", {"-0", "-" + Point()}),
             .keepsUnrelated = "is not an observation-point file",
             .writes = false},
            // It writes "<name>.he5" of any name typed.
            {.name = "map projection",
             .unattended = false,
             .run = [this](const std::string& o) { return MapProjection(o); },
             .extension = ".he5"},
            {.name = "current-vector dialog",
             .unattended = false,
             .run = [this](const std::string& o) { return CurrentVectors(o); },
             .writes = false},
            {.name = "property export",
             .unattended = false,
             .run = [this](const std::string& o) { return PropertyExport(o); },
             .holdsSecondOpen = true},
            {.name = "print to a PDF file",
             .unattended = false,
             .run = [this](const std::string& o) { return PrintToFile(o); },
             .holdsSecondOpen = true,
             .asksHere = false},
        };
    }

protected:
    // The longitude and latitude of a pixel of the scene, for the
    // observation-point file.
    std::string Point()
    {
        WvUIDataHeaderManager headers;
        EXPECT_EQ(headers.AddHeader(Dir().c_str(), kL1B, static_cast<WvDataParmColorTable*>(nullptr)), 0);
        float lon = 0, lat = 0;
        int x = 5, y = 5;
        EXPECT_TRUE(headers.GetHeader(0)->GetMeta()->ConvertPixel2Degree(lon, lat, x, y, 1));
        return std::to_string(lon) + "," + std::to_string(lat);
    }
};

// The table, a program's rows at a time: each its own test, so they run
// side by side.
struct Program {
    const char* name;
    std::vector<Writer> (WriterTest::*rows)();
    friend void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }
};

class WriterTable : public WriterTest, public ::testing::WithParamInterface<Program> {
protected:
    std::vector<Writer> Writers() { return (this->*GetParam().rows)(); }
};

TEST_P(WriterTable, NoWriterLosesAFile) { ExpectNothingLost(Writers()); }

TEST_P(WriterTable, FullDiskLosesNoFile) { ExpectAFullDiskLosesNothing(Writers()); }

TEST_P(WriterTable, ReadOnlyFolderLosesNoFile) { ExpectAReadOnlyFolderLosesNothing(Writers()); }

TEST_P(WriterTable, FullDiskAfterTheFirstOfSeveralOutputsLosesNoFile)
{
    ExpectAFailedRunOfSeveralKeepsEveryFile(Writers());
}

TEST_P(WriterTable, FolderOfAnotherUserLosesNoFile) { ExpectAFolderOfAnotherUserLosesNothing(Writers()); }

INSTANTIATE_TEST_SUITE_P(Programs, WriterTable,
                         ::testing::Values(Program{"Unattended_Divider_Tools", &WriterTest::OwnWriters},
                                           Program{"Workbench_Conversions", &WriterTest::WorkbenchConversionWriters},
                                           Program{"Workbench_Tools", &WriterTest::WorkbenchToolWriters},
                                           Program{"DataGen", &WriterTest::DataGenWriters},
                                           Program{"Viewer_RunLog", &WriterTest::ViewerAndRunLogWriters},
                                           Program{"Compositors", &WriterTest::CompositorWriters},
                                           Program{"ProcTools", &WriterTest::ProcToolWriters},
                                           Program{"KeptFiles", &WriterTest::KeptFileWriters}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two outputs of one run that are one file, however each is reached: the
// second would replace the first. Each writer of several files refuses
// before it writes anything, and says which files.
TEST_F(WriterTest, TwoOutputsOfOneRunThatAreOneFileAreRefused)
{
    namespace fs = std::filesystem;
    fs::create_directories(Path("x"));
    fs::create_directories(Path("y"));
    fs::create_directories(Path("d2"));
    fs::create_directory_symlink(Path("d2"), Path("d2link"));
    fs::create_directories(Path("work"));
    const std::string x = Path("x/scene.he5"), y = Path("y/scene.he5");
    fs::copy_file(input_, x);
    fs::copy_file(input_, y);
    // Two rows, x/scene.he5 and y/scene.he5, of a batch wizard.
    const auto twoRows = [&](const char* writer) {
        second_ = y;
        return [this, writer, x](const std::string& work) {
            return Drive(WV_BATCH_PROC_WRITERS, writer, x, work);
        };
    };
    const struct {
        const char* name;
        std::function<Outcome(const std::string& output)> run;
        std::string output;
        const char* text;
    } cases[] = {
        {"divider window: two areas through a linked folder",
         [this](const std::string&) { return DividerWindowTwoAreas(Path("d2/out.he5"), Path("d2link/out.he5")); },
         Path("d2"), "Area #1 and Area #2 are one file"},
        {"batch Export wizard (ENVI): two rows of one name", twoRows("export-wizard-two-rows"), Path("work"),
         "Two outputs of this run are one file"},
        {"batch Divide wizard: two rows of one name", twoRows("divide-wizard-two-rows"), Path("work"),
         "Two outputs of this run are one file"},
        {"batch L2 wizard dividing first: two rows of one name", twoRows("l2-divide-wizard-two-rows"), Path("work"),
         "Two outputs of this run are one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xSum = Sum(x), ySum = Sum(y);
        const Outcome o = c.run(c.output);
        EXPECT_NE(o.texts.find(c.text), std::string::npos) << o.texts;
        EXPECT_TRUE(fs::is_empty(c.output)) << o.texts;
        EXPECT_EQ(Sum(x), xSum);
        EXPECT_EQ(Sum(y), ySum);
    }
}

// Two programs writing one output at once, each from a scene of its own,
// after the user agreed to replace the product there: the file is one of
// the two outputs whole, never a mix, nothing is left beside it, and each
// run wrote its file: neither removed the other's temporary.
TEST_F(WriterTest, TwoWritersAtOnceLeaveOneWholeFile)
{
    int status = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("b"), "--size", "40", "30", "--seed", "9"}, &status);
    ASSERT_EQ(status, 0);
    const std::string scenes[2] = {input_, Path("b/") + kL1B};
    ASSERT_NE(Sum(scenes[0]), Sum(scenes[1]));
    // A run of the writer from a scene onto an output, as a shell command.
    using Line = std::function<std::string(const std::string& scene, const std::string& output)>;
    const auto quoted = [](const std::vector<std::string>& args) {
        std::string line;
        for (const std::string& a : args)
            line += " '" + a + "'";
        return line;
    };
    const auto talv = [&quoted](const char* form, std::vector<std::string> rest) -> Line {
        return [&quoted, form, rest](const std::string& scene, const std::string& output) {
            std::vector<std::string> args = {TALV, form, "-" + scene, "-" + output};
            args.insert(args.end(), rest.begin(), rest.end());
            return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60" + quoted(args);
        };
    };
    const auto driver = [this, &quoted](const char* program, const char* writer) -> Line {
        return [this, &quoted, program, writer](const std::string& scene, const std::string& output) {
            return "TALV_TEST_AGREE=1 timeout 120" + quoted({program, writer, scene, second_, output});
        };
    };
    const Line divider = [&quoted](const std::string& scene, const std::string& output) {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60"
               + quoted({WV_AREA_DIVIDER, "-batchfile", "-" + scene, "-" + output, "-0,0,31,23"});
    };
    struct Row {
        const char* name;
        bool unattended;
        Line line;
        // The second run's writer, where it is another than the first's.
        Line second = nullptr;
    };
    const Row rows[] = {
        // Product writers: HDF5 fills the file by name.
        {"divider batch form", true, divider},
        {"divider batch form and TALV -convert_binary", true, divider, talv("-convert_binary", {"-0"})},
        {"TALV -convert_binary", true, talv("-convert_binary", {"-0"})},
        {"TALV -convert_text", true, talv("-convert_text", {"-0", "-,"})},
        {"TALV -convert_image", true, talv("-convert_image", {"-0"})},
        {"workbench Convert to Binary", false, driver(TALVWRITERS, "convert-binary")},
        {"editor export binary", false, driver(WV_DATA_GEN_WRITERS, "export binary")},
    };
    // An HDF5 product's content as h5dump shows it (the file's own bytes
    // hold the time it was made), any other file's bytes.
    const auto content = [](const std::string& file) {
        return talvtest::Shell("{ h5dump '" + file + "' 2>/dev/null | tail -n +2 | grep . || cat '" + file +
                               "'; } | sha256sum");
    };
    const std::string race = Path("race"), output = race + "/both.out";
    std::filesystem::create_directory(race);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // What each run writes alone.
        const Line lines[2] = {row.line, row.second ? row.second : row.line};
        std::string alone[2];
        for (int i = 0; i < 2; ++i) {
            talvtest::Shell(lines[i](scenes[i], output) + " >/dev/null 2>&1");
            alone[i] = content(output);
            std::filesystem::remove(output);
        }
        ASSERT_NE(alone[0], alone[1]);
        std::filesystem::copy_file(product_, output);
        std::string both;
        for (int i = 0; i < 2; ++i) {
            const std::string said = Path("run" + std::to_string(i));
            both += "(" + lines[i](scenes[i], output) + " >'" + said + "' 2>&1; echo \"status $?\" >>'" + said + "') & ";
        }
        talvtest::Shell(both + "wait");
        const std::string result = content(output);
        EXPECT_TRUE(result == alone[0] || result == alone[1]) << "neither run's file whole";
        EXPECT_EQ(talvtest::Listing(race), std::vector<std::string>{"both.out"});
        for (int i = 0; i < 2; ++i) {
            const std::string said = talvtest::ReadText(Path("run" + std::to_string(i)));
            std::filesystem::remove(Path("run" + std::to_string(i)));
            if (!row.unattended) {
                EXPECT_NE(said.find("status 0"), std::string::npos) << said;
                EXPECT_EQ(said.find("driver: "), std::string::npos) << said;
                continue;
            }
            EXPECT_NE(said.find("status 0"), std::string::npos) << said;
        }
        std::filesystem::remove(output);
    }
}

// Two programs writing one output at once, neither told of the other: no
// reason ever names a program's own hidden temporary. Writers that replace
// each write their file whole; of two writers that replace nothing (the
// level-1A conversion of one slot into one folder) one writes the slot,
// and the other either finds its names taken when it looks or says that
// another writer put the file there while it wrote, naming the file.
TEST_F(WriterTest, AWriterWhoseNameAnotherTakesSaysSo)
{
    namespace fs = std::filesystem;
    int status = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("b"), "--size", "40", "30", "--seed", "9"}, &status);
    ASSERT_EQ(status, 0);
    const std::string l0 = Path("l0");
    talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", l0, "--rc", "--slots", "1"}, &status);
    ASSERT_EQ(status, 0);
    const std::string tables = rctest::Tables();
    ASSERT_FALSE(tables.empty()) << "the tables could not be made";
    const auto line = [](const std::vector<std::string>& args) {
        std::string text = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120";
        for (const std::string& a : args)
            text += " '" + a + "'";
        return text;
    };
    // Both runs at once; what each said, ending with "status <code>".
    const auto atOnce = [this](const std::string& first, const std::string& second) {
        std::string both;
        const std::string lines[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            const std::string said = Path("said" + std::to_string(i));
            both += "(" + lines[i] + " >'" + said + "' 2>&1; echo \"status $?\" >>'" + said + "') & ";
        }
        talvtest::Shell(both + "wait");
        return std::vector<std::string>{talvtest::ReadText(Path("said0")), talvtest::ReadText(Path("said1"))};
    };
    const std::string stem = "VEXA_1A_2010-08-20.01-16-41_0";
    const std::vector<std::string> slot = {stem + ".aux", stem + ".ax2", stem + ".hdr", stem + ".pxl"};
    const struct {
        const char* name;
        std::string folder;
        std::string first, second;
        std::vector<std::string> names;
        bool replaces;
    } rows[] = {
        {"divider batch form and TALV -convert_binary onto one product", Path("race"),
         line({WV_AREA_DIVIDER, "-batchfile", "-" + input_, "-" + Path("race/both.he5"), "-0,0,31,23"}),
         line({TALV, "-convert_binary", "-" + Path("b/") + kL1B, "-" + Path("race/both.he5"), "-0"}),
         {"both.he5"}, true},
        {"two level-1A conversions of one slot into one folder", Path("l1a"),
         line({RC_HOST, "convert", l0, tables + "/gain.qrts", tables + "/conv.qrts", Path("l1a")}),
         line({RC_HOST, "convert", l0, tables + "/gain.qrts", tables + "/conv.qrts", Path("l1a")}), slot, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::create_directory(row.folder);
        const std::vector<std::string> said = atOnce(row.first, row.second);
        int written = 0;
        for (const std::string& text : said) {
            EXPECT_EQ(text.find(row.folder + "/."), std::string::npos) << text;
            EXPECT_EQ(text.find("File exists"), std::string::npos) << text;
            if (text.find("status 0") != std::string::npos) {
                ++written;
                continue;
            }
            const bool looked = text.find("already exists; it is not replaced") != std::string::npos;
            const std::string taken =
                ": another writer put a file there while this one wrote (a file of user ";
            bool named = false;
            for (const std::string& name : row.names)
                named = named || text.find(row.folder + "/" + name + "] " + taken.substr(2)) != std::string::npos ||
                        text.find(row.folder + "/" + name + taken) != std::string::npos;
            EXPECT_TRUE(looked || named) << text;
        }
        EXPECT_EQ(written, row.replaces ? 2 : 1) << said[0] << said[1];
        EXPECT_EQ(talvtest::Listing(row.folder), row.names);
    }
}

// The divider writes a file per area: two areas' files named through a
// folder and through a link to that folder are one file, the second
// division would replace the first. Refused with the reason, nothing made.
TEST_F(WriterTest, TwoAreasOfOneDivisionAreNeverOneFile)
{
    std::filesystem::create_directory_symlink(Path("areas"), Path("alias"));
    const std::vector<std::string> outputs = {Path("areas/a.he5"), Path("alias/a.he5")};
    struct Row {
        const char* name;
        bool unattended;
        std::function<Outcome()> run;
    };
    const Row rows[] = {
        {"divider window", false, [&] { return DividerWindow(outputs); }},
        {"divider batch list", true, [&] { return BatchList(outputs); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directory(Path("areas"));
        const Outcome o = row.run();
        EXPECT_NE(o.texts.find("one file"), std::string::npos) << o.texts;
        if (row.unattended) {
            EXPECT_NE(o.status, 0) << o.texts;
        }
        EXPECT_TRUE(talvtest::Listing(Path("areas")).empty()) << o.texts;
        std::filesystem::remove_all(Path("areas"));
    }
}

// The divider reads a batch list where its user keeps it: it leaves
// nothing beside it.
TEST_F(WriterTest, ABatchListLeavesNothingBesideIt)
{
    const Outcome o = BatchList(Path("divided.he5"));
    EXPECT_EQ(o.status, 0) << o.texts;
    EXPECT_TRUE(std::filesystem::exists(Path("divided.he5"))) << o.texts;
    EXPECT_EQ(talvtest::Listing(Path("sub")), std::vector<std::string>{});
}

// A print preview asks for its pictures through the printer that prints to
// the file: they never reach the file; its print writes the file whole.
TEST_F(WriterTest, APrintPreviewLeavesTheFileUntilItPrints)
{
    const std::string pdf = Path("page.pdf");
    talvtest::WriteText(pdf, "someone's own file");
    const std::string before = Sum(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    QPrintPreviewWidget preview(&printer);
    int painted = 0;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* pages) {
        EXPECT_EQ(WvUtil_PrintPages(*pages, {input_}, {}, [&](QPagedPaintDevice& device) {
                      ++painted;
                      QPainter painter(&device);
                      painter.drawRect(10, 10, 500, 300);
                      return painter.end();
                  }),
                  "");
    });
    preview.show();
    preview.updatePreview();
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted > 0; }, 5000));
    EXPECT_EQ(Sum(pdf), before);
    preview.print();
    EXPECT_NE(talvtest::RunProgram({"pdfinfo", pdf}).find("Pages:"), std::string::npos);
    EXPECT_NE(Sum(pdf), before);
}


}  // namespace
}  // namespace outputpath
