// The Export and Observation Point wizards, and the frame every wizard
// shares, against stub workbenches.
#include "wizard_fixture.h"

#include "WvDlgRunBat.h"
#include "WvDlgRunDivide.h"
#include "WvDlgRunExport.h"

#include "WvCommonCtrl/WvUIDlgEditArea.h"
#include "WvDataSet/WvDataSetL2.h"

#include "TalvTest/OutputCheck.h"
#include "WvBatchProc/WvBatchCommands.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using stubs::Argv;
namespace C = WvBatchCommands;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ExportWizardTest : public wizards::WizardTest {};

// Sets a band choice once and then runs the same row with each export type, checking the command
// line word by word. Only the switch, the extension and the separator may change between the
// rounds.
TEST_F(ExportWizardTest, EachExportTypeGivesItsSwitchOutputAndBands)
{
    MakeProducts({{"A.he5", 1, "2011-04-01T03:05:00", 3}});
    auto* wizard = Make<WvDlgRunExport>();
    wizard->AddFiles(Paths({In("A.he5")}));
    // Bands 1 and 3 of three.
    Select(wizard, {0});
    ASSERT_EQ(wizard->Bands()->count(), 3);
    // Items count from 0, so this unticks band 2. Bands 1 and 3 stay, which are bits 0 and 2 of
    // the mask: 1 + 4 = 5, the value read from the row below.
    wizard->Bands()->item(1)->setCheckState(Qt::Unchecked);
    wizard->OnApply();
    EXPECT_EQ(Column(wizard, 2)[0], "1,3");
    EXPECT_EQ(wizard->List()->GetItemData(0), 5);

    struct Case {
        const char* text;
        const char* option;
        const char* extension;
        // True only for text, which gets a sixth word "-,".
        bool separator;
    } cases[] = {
        {"JPG Image", "-convert_image", ".jpg", false}, {"BMP Image", "-convert_image", ".bmp", false},
        {"Text", "-convert_text", ".txt", true},        {"Binary", "-convert_binary", ".bin", false},
        {"ENVI", "-convert_envi", ".img", false},
    };
    EXPECT_EQ(wizard->ExportType()->currentText(), "JPG Image");
    for (const Case& c : cases) {
        wizard->ExportType()->setCurrentText(c.text);
        // Each round expects exactly one call, so the call of the round before has to go first.
        ResetCalls();
        Start(wizard);
        // Calls are held as a multiset, which makes comparisons independent of the order in which
        // children ran and still counts repeated calls.
        const std::multiset<Argv> calls = Calls();
        ASSERT_EQ(calls.size(), 1u) << c.text;
        const Argv& argv = *calls.begin();
        // Has to stop the test when it fails, because the lines below index up to the fifth word.
        ASSERT_GE(argv.size(), 5u) << c.text;
        EXPECT_EQ(argv[0], Bin() + "/TALV");
        EXPECT_EQ(argv[1], c.option) << c.text;
        EXPECT_EQ(argv[2], "-" + In("A.he5")) << c.text;
        // The new extension is added to the full file name and does not replace its old one: A.he5
        // becomes A.he5.jpg in the work folder.
        EXPECT_EQ(argv[3], "-" + Work() + "/A.he5" + c.extension) << c.text;
        EXPECT_EQ(argv[4], std::string("-") + C::BandText(5).GetString()) << c.text;
        EXPECT_EQ(argv.size() == 6 && argv[5] == "-,", c.separator) << c.text;
        // The row already reads "Finish" when the second round starts and is run again all the
        // same: a finished row is not left out of a new run.
        EXPECT_EQ(Statuses(wizard), std::vector<std::string>{"Finish"});
    }
}

// A point takes the files whose first scan time falls in its hour: scans
// begin a few minutes after the hour, and the scene of the point's hour is
// the one sampled. Two points of one hour sample its file twice.
TEST_F(ExportWizardTest, ObservationsRunEachFileOncePerObservationOfItsHour)
{
    talvtest::ScopedZone utc("UTC");
    // The times between slashes are the scans of one file, and the first decides. The files
    // therefore belong to hours 1, 3 and 4. The observations lie in hours 1, 2 and 3, apart from
    // the one in October, so s04.he5 has none.
    MakeProducts({{"s01.he5", 1, "2011-04-01T01:16:00/2011-04-01T01:31:00/2011-04-01T01:46:00"},
                  {"s03.he5", 1, "2011-04-01T03:05:00/2011-04-01T03:20:00/2011-04-01T03:35:00"},
                  {"s04.he5", 1, "2011-04-01T04:00:00/2011-04-01T04:15:00/2011-04-01T04:30:00"}});
    // 31 September is 1 October, when no file was taken.
    talvtest::WriteText(Path("obs.txt"), "2011\t4\t1\t1\t0\t36.5\t127.25\n"
                                         "2011\t4\t1\t2\t0\t35\t126\n"
                                         "2011\t9\t31\t3\t10\t1\t1\n"
                                         "2011\t4\t1\t3\t0\t36.5\t127.25\n"
                                         "2011\t4\t1\t3\t40\t34\t125\n");
    auto* wizard = Make<WvDlgRunObserver>();
    wizard->AddFiles(Paths({In("s01.he5"), In("s03.he5"), In("s04.he5")}));
    wizard->SetObservationFile(Path("obs.txt").c_str());
    EXPECT_EQ(wizard->WindowType()->currentText(), "3x3");
    wizard->SetProcessors(3);
    Start(wizard);
    const std::string bin = Bin();
    // Builds the expected command line of one sample. The observation file gives latitude before
    // longitude, while the command line takes longitude first with six decimals: 36.5 and 127.25
    // become "127.250000,36.500000". The last word is the 3x3 window.
    auto call = [&](const char* file, const char* time, const char* point) {
        return Argv{bin + "/TALV", "-convert_observation", "-" + In(file),
                    "-" + Work() + "/OBS_" + time + ".txt", "-", std::string("-") + point, "-3,3"};
    };
    // Outputs are named after the time of the observation, not of the scan: the file first scanned
    // at 01:16 gives 20110401010000. The points at 03:00 and 03:40 share an hour, so s03.he5 is
    // there twice. The point at 02:00 finds no file, which leaves three calls.
    const std::multiset<Argv> expected = {call("s01.he5", "20110401010000", "127.250000,36.500000"),
                                          call("s03.he5", "20110401030000", "127.250000,36.500000"),
                                          call("s03.he5", "20110401034000", "125.000000,34.000000")};
    // The band text of all bands, as the stage gives it.
    std::multiset<Argv> calls;
    // Taken by value, because the elements of a multiset cannot be changed. The band text is
    // checked on its own and then cut to "-", the form the expected calls use.
    for (Argv argv : Calls()) {
        EXPECT_EQ(argv[4], std::string("-") + C::BandText(-1).GetString());
        argv[4] = "-";
        calls.insert(argv);
    }
    EXPECT_EQ(calls, expected);
    // A file without an observation in its hour ends as "Skip", not as a failure.
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish", "Skip"}));

    // The 1x1 window.
    wizard->WindowType()->setCurrentText("1x1");
    // Removes the 3x3 calls, whose last word would not match the check below.
    ResetCalls();
    Start(wizard);
    for (const Argv& argv : Calls())
        EXPECT_EQ(argv.back(), "-1,1");
}

// Starts four times and mends one thing between starts, so the order of the boxes shows the order
// of the checks: the observation path, the file list, then the content of the observation file.
TEST_F(ExportWizardTest, ObservationStartChecksAndReaderMessages)
{
    MakeProducts({{"A.he5", 1}});
    // Month 13 makes the only line unusable. A day past the end of its month is treated
    // differently: in the test above it rolls over into the next month.
    talvtest::WriteText(Path("none.txt"), "2011\t13\t1\t3\t0\t1\t1\n");
    auto* wizard = Make<WvDlgRunObserver>();
    guitest::MessageBoxRecorder boxes;
    wizard->OnStart();
    wizard->SetObservationFile(Path("none.txt").c_str());
    // The observation file holds nothing usable, but the box is about the empty list: the content
    // is not looked at until there are files to sample.
    wizard->OnStart();
    wizard->AddFiles(Paths({In("A.he5")}));
    wizard->OnStart();
    // A file that cannot be opened is reported with the reason of the system, apart from one that
    // opens but holds no observation.
    wizard->SetObservationFile(Path("missing.txt").c_str());
    wizard->OnStart();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Observation file is empty.", "Data file is empty.",
                                                       "There is no observational information.",
                                                       "Could not open file [file:" + Path("missing.txt") + "] No such file or directory"}));
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    EXPECT_TRUE(Calls().empty());
}

// Follows one list from adding files through band masks to removal. The later steps depend on the
// rows and masks left by the earlier ones.
TEST_F(ExportWizardTest, ListAddRemoveAndBandSelection)
{
    MakeProducts({{"a.he5", 1, "2011-04-01T03:05:00", 3},
                  {"b.he5", 1, "2011-04-01T03:05:00", 3},
                  {"c.he5", 1, "2011-04-01T03:05:00", 2},
                  {"d.he5", 1},
                  {"e.he5", 1}});
    talvtest::WriteText(In("text.he5"), "not a product");
    auto* wizard = Make<WvDlgRunExport>();
    guitest::MessageBoxRecorder boxes;
    // Eight paths in two calls give five rows. The second a.he5 is dropped without a box, and so
    // is A.HE5 in the next call, since names are compared without regard to case. Only the text
    // file is reported.
    wizard->AddFiles(Paths({In("a.he5"), In("b.he5"), In("a.he5"), In("text.he5")}));
    wizard->AddFiles(Paths({In("c.he5"), In("A.HE5"), In("d.he5"), In("e.he5")}));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"This file is not VEXA data format.\n" + In("text.he5")});
    EXPECT_EQ(Column(wizard, 1), (std::vector<std::string>{In("a.he5"), In("b.he5"), In("c.he5"), In("d.he5"),
                                                           In("e.he5")}));
    EXPECT_EQ(Column(wizard, 2), std::vector<std::string>(5, "All Bands"));

    // One row with mask -1 ticks every band; rows of different image
    // counts empty the list; two alike leave every band clear.
    Select(wizard, {0});
    ASSERT_EQ(wizard->Bands()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wizard->Bands()->item(i)->checkState(), Qt::Checked);
    // Rows count from 0, so this takes a.he5 with three bands and c.he5 with two.
    Select(wizard, {0, 2});
    EXPECT_EQ(wizard->Bands()->count(), 0);
    Select(wizard, {0, 1});
    ASSERT_EQ(wizard->Bands()->count(), 3);
    EXPECT_EQ(wizard->Bands()->item(0)->checkState(), Qt::Unchecked);
    // Ticking all gives "All Bands" and -1; none an empty text and 0.
    for (int i = 0; i < 3; ++i)
        wizard->Bands()->item(i)->setCheckState(Qt::Checked);
    // Apply writes to every selected row. All three bands ticked are stored as -1 and not as the
    // mask 1 + 2 + 4 = 7.
    wizard->OnApply();
    EXPECT_EQ(Column(wizard, 2)[1], "All Bands");
    EXPECT_EQ(wizard->List()->GetItemData(1), -1);
    // "Select All" shows that every band is ticked; a click unticks them all.
    auto* selectAll = wizard->findChild<QCheckBox*>("idc_1076");
    EXPECT_TRUE(selectAll->isChecked());
    // The click changes the ticks of the list only; the rows keep their -1 until the next Apply.
    selectAll->click();
    EXPECT_FALSE(selectAll->isChecked());
    wizard->OnApply();
    EXPECT_EQ(Column(wizard, 2)[0], "");
    EXPECT_EQ(wizard->List()->GetItemData(0), 0);

    // Removes b.he5 and c.he5. The numbers in column 0 are given anew, so the three rows left read
    // 1 to 3 without a gap.
    Select(wizard, {1, 2});
    wizard->OnRemove();
    EXPECT_EQ(Column(wizard, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(wizard, 1), (std::vector<std::string>{In("a.he5"), In("d.he5"), In("e.he5")}));
    EXPECT_EQ(std::string(wizard->GetCountText().GetString()), "Total Count : 3");
    wizard->OnRemoveAll();
    EXPECT_EQ(std::string(wizard->GetCountText().GetString()), "Total Count : 0");
    // An empty list has no popup menu, so callers have to expect a null pointer.
    EXPECT_EQ(wizard->MakePopupMenu(), nullptr);
}

// Tries each way of closing, first during a run and then idle. Escape must do nothing in either
// state, while OnClose works once the run is over.
TEST_F(ExportWizardTest, ClosesOnlyWhileIdleAndNeverOnEscape)
{
    MakeProducts({{"a.he5", 1}, {"b.he5", 1}});
    auto* wizard = Make<WvDlgRunExport>();
    // The folder has to exist before the start, because a run into a missing work folder is
    // refused.
    std::filesystem::create_directories(Path("SLOW"));
    wizard->SetWorkPath(Path("SLOW").c_str());  // every child sleeps a while
    wizard->AddFiles(Paths({In("a.he5"), In("b.he5")}));
    wizard->show();
    QMenu* menu = wizard->MakePopupMenu();
    ASSERT_NE(menu, nullptr);
    // No row has been selected yet, and the entry for file information is off.
    EXPECT_FALSE(menu->findChild<QAction*>("ID_FILE_INFORMATION")->isEnabled());
    // The menu belongs to the caller, who has to delete it.
    delete menu;

    // Four workers for two rows: two end at once, the wizard waits for all.
    wizard->SetProcessors(4);
    // OnStart is used here instead of Start, because the checks that follow need the run to be in
    // progress.
    wizard->OnStart();
    // Counts workers, not rows: four were asked for and four are started, though two have nothing
    // to do.
    EXPECT_EQ(wizard->GetRunningCount(), 4);
    EXPECT_EQ(wizard->MakePopupMenu(), nullptr);
    // The two controls are opposites during a run: this one is off and the next is on. It comes
    // back once the wizard is idle, which is checked further down.
    EXPECT_FALSE(wizard->findChild<QWidget*>("idc_1002")->isEnabled());
    EXPECT_TRUE(wizard->findChild<QWidget*>("idc_1003")->isEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(wizard, &escape);
    wizard->OnClose();
    // Qt returns false from close() when the widget refuses the close event, so the wizard turns
    // down the window's own close as well as its command.
    EXPECT_FALSE(wizard->close());
    QCoreApplication::processEvents();
    // The guarded pointer turns null when the wizard is deleted. It is tested before the plain
    // pointer is used again, which would otherwise point to freed memory.
    ASSERT_FALSE(m_wizards.back().isNull());
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_TRUE(WaitIdle(wizard));
    EXPECT_TRUE(wizard->findChild<QWidget*>("idc_1002")->isEnabled());
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish"}));

    // The run is over now, so a wizard still visible after this shows that Escape is ignored as
    // such and not only while busy.
    QCoreApplication::sendEvent(wizard, &escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard->isVisible());
    wizard->OnClose();
    QCoreApplication::processEvents();
    // The closed wizard is deleted later by a posted event, which has to be sent by hand before
    // the guarded pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_wizards.back().isNull());
}

// Stops directly after starting, so whether the first child got under way is a matter of timing;
// the checks accept both outcomes.
TEST_F(ExportWizardTest, StopEndsTheRunWithoutStartingMoreRows)
{
    MakeProducts({{"a.he5", 1}, {"b.he5", 1}, {"c.he5", 1}});
    auto* wizard = Make<WvDlgRunExport>();
    std::filesystem::create_directories(Path("SLOW"));
    wizard->SetWorkPath(Path("SLOW").c_str());
    wizard->AddFiles(Paths({In("a.he5"), In("b.he5"), In("c.he5")}));
    wizard->OnStart();
    wizard->OnStop();
    ASSERT_TRUE(WaitIdle(wizard));
    // With the number of processors left as it is, at most one child may have been started, and
    // the rows after it must not follow.
    EXPECT_LE(Calls().size(), 1u);
    const std::vector<std::string> statuses = Statuses(wizard);
    // A child that did start is allowed to end normally and its row reads "Finish". Rows that
    // never ran must not, so the two numbers agree at 0 or at 1.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Finish"), static_cast<long>(Calls().size()));
}

// Areas come from a preset file and from a direct call, and both kinds go into one list that is
// applied to every file.
TEST_F(ExportWizardTest, DivideRunsEveryFileOverEveryAreaWithNumberedNames)
{
    MakeProducts({{"a.he5", 1}, {"b.he5", 1}});
    talvtest::WriteText(Path("preset.ini"),
                        "[FILE_INFO]\nTITLE=List\nVERSION=1.000000\nVERSION_TIME=2012-05-01 10:20:30\n"
                        "AUTHOR=TALV\nDESCRIPTION=TALV\n[AREA_COMMON]\nLIST_COUNT=2\n"
                        "[DIVIDE_AREA_0]\nNAME=one\nINDEX=1\nAREA_1=1\nAREA_2=2\nAREA_3=30\nAREA_4=40\n"
                        "[DIVIDE_AREA_1]\nNAME=two\nINDEX=2\nAREA_1=5\nAREA_2=6\nAREA_3=70\nAREA_4=80\n");
    auto* wizard = Make<WvDlgRunDivide>();
    guitest::MessageBoxRecorder boxes;
    wizard->AddFiles(Paths({In("a.he5"), In("b.he5")}));
    // There are files but no area yet, which gives the first of the two boxes.
    wizard->OnStart();
    // A failed import says so and adds nothing: the three areas counted below are the two of the
    // preset and the one added by hand.
    wizard->ImportAreas(Path("missing.ini").c_str());
    wizard->ImportAreas(Path("preset.ini").c_str());
    wizard->AddArea(CRect(7, 8, 90, 100));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Area is empty.", "Import Failed"}));
    ASSERT_EQ(wizard->Areas()->GetItemCount(), 3);
    // Row 1 is the second area of the preset, and 70 is its AREA_3, the right edge.
    EXPECT_EQ(std::string(wizard->Areas()->GetItemText(1, 2).GetString()), "70");
    // Editing without a selected area does nothing.
    wizard->OnEditArea();
    wizard->SetProcessors(2);
    Start(wizard);
    std::multiset<Argv> expected;
    // One batch list per file, its areas in list order.
    for (const std::string file : {"a.he5", "b.he5"}) {
        // Output names use the place of the area in the list, not its NAME: the area called "one"
        // gives "a.he5_Area #1.he5", and the one added by hand becomes #3.
        const std::string out = Work() + "/" + file;
        expected.insert(DivideCall(In(file), {{out + "_Area #1.he5", "1,2,30,40"},
                                              {out + "_Area #2.he5", "5,6,70,80"},
                                              {out + "_Area #3.he5", "7,8,90,100"}}));
    }
    // Two files with three areas each make two calls and not six, since all areas of a file travel
    // in one batch list.
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(Statuses(wizard), (std::vector<std::string>{"Finish", "Finish"}));
}

// The files an export or a division makes in the work folder, checked
// before anything runs: a file of the list named again is refused, a work
// folder that is not there is refused with its reason (and not made), and a
// file already there (an ENVI header, an image of a band too) is asked about
// once: declined, nothing runs and the file keeps every byte; agreed to, the
// run starts.
TEST_F(ExportWizardTest, ExportAndDivideAskOnceBeforeReplacingFilesOfTheWorkFolder)
{
    // The second product bears exactly the name that a JPG export of a.he5 would write, which the
    // first case needs.
    MakeProducts({{"a.he5", 1}, {"a.he5.jpg", 1}});
    struct Case {
        const char* what;
        bool divide;
        const char* type;      // the export type
        std::string work;      // the work folder
        std::string existing;  // someone's file there, or ""
        const char* text;      // a piece of the box's text
        // Cases that leave out the last field get this single file; only the first case names two.
        std::vector<std::string> files = {"a.he5"};
    };
    const Case cases[] = {
        {"export, a list file as its output", false, "JPG Image", Path("in"), "",
         "The output file is one of the input files", {"a.he5", "a.he5.jpg"}},
        {"export, a missing work folder", false, "JPG Image", Path("missing"), "", "No such file or directory"},
        {"export, an image there", false, "JPG Image", Work(), Work() + "/a.he5.jpg", "already exist"},
        {"export, an ENVI header there", false, "ENVI", Work(), Work() + "/a.he5.img.hdr", "already exist"},
        {"export, an image of a band there", false, "BMP Image", Work(), Work() + "/a.he5_3.bmp", "already exist"},
        {"divide, an area file there", true, "", Work(), Work() + "/a.he5_Area #1.he5", "already exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both wizards are driven through their common base, so the steps after the branch are
        // written once.
        WvDlgRunFrame* wizard = nullptr;
        if (c.divide) {
            auto* divide = Make<WvDlgRunDivide>();
            // Without an area the start would end with "Area is empty." and never come to the
            // check of the output files.
            divide->AddArea(CRect(1, 2, 30, 40));
            wizard = divide;
        } else {
            auto* exporting = Make<WvDlgRunExport>();
            exporting->ExportType()->setCurrentText(c.type);
            wizard = exporting;
        }
        wizard->SetWorkPath(c.work.c_str());
        std::vector<std::string> files;
        for (const std::string& name : c.files)
            files.push_back(In(name));
        wizard->AddFiles(Paths(files));
        // The last function is told the answer given to the box: a refusal must leave no call, and
        // agreement exactly one.
        ExpectOneBoxPerStart([&] { Start(wizard); }, c.existing, c.text,
                             [&](bool agree) { EXPECT_EQ(Calls().size(), agree ? 1u : 0u); });
        if (!c.existing.empty()) {
            EXPECT_EQ(talvtest::ReadText(c.existing), "someone's own file");
            // Several cases share the work folder, so each takes its file away and leaves the next
            // with only its own.
            std::filesystem::remove(c.existing);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// A division that fails says why in the run log. A file's areas are one
// run of the divider, which keeps none of them when one fails: the reason
// is the divider's, with no count of areas written.
TEST_F(ExportWizardTest, DivideFailureGivesTheDividersReasonAndOneRunPerFile)
{
    MakeProducts({{"a.he5", 1}});
    // The stub notes each run, then takes the path of the batch list from its first argument by
    // cutting off "-batchfile=". It fails with a reason on stderr if a line there begins with
    // "AREA=5,". When grep finds none, the rest of that line is passed over and the script ends
    // with 0.
    std::ofstream(Dir() / "bin" / "WvAreaDivider")
        << "#!/bin/sh\n"
        << "echo run >> '" << Path("runs") << "'\n"
        << "grep -q '^AREA=5,' \"${1#-batchfile=}\" && "
           "{ echo 'WvAreaDivider: the area lies outside the image' >&2; exit 1; }\n"
        << "exit 0\n";
    auto* wizard = Make<WvDlgRunDivide>();
    wizard->AddFiles(Paths({In("a.he5")}));
    // Only the second area, 5,6,70,80, matches the pattern of the stub; the first and the third
    // would pass.
    for (const CRect& area : {CRect(1, 2, 30, 40), CRect(5, 6, 70, 80), CRect(7, 8, 90, 100)})
        wizard->AddArea(area);
    Start(wizard);
    EXPECT_EQ(Statuses(wizard), std::vector<std::string>{"Fail"});
    // One line for three areas: the divider was started once and not tried again after its
    // failure.
    EXPECT_EQ(talvtest::ReadText(Path("runs")), "run\n");
    QCoreApplication::processEvents();
    const QString log = m_frame->View()->toPlainText();
    // The reason is looked for twice: as the line the divider wrote itself, and in the outcome of
    // the file together with the exit status.
    EXPECT_TRUE(log.contains("[Div] WvAreaDivider: the area lies outside the image")) << log.toStdString();
    EXPECT_TRUE(log.contains("[Div] Fail: " + QString::fromStdString(In("a.he5")) +
                             " (exit status 1 of WvAreaDivider: the area lies outside the image)"))
        << log.toStdString();
}

// The divider cuts each file in its own pixels, which start at the file's
// place on the grid: the area dialogs show the degrees of the file's pixels
// (pyproj as the oracle), not of the grid's.
TEST_F(ExportWizardTest, AreaDialogsConvertTheFilesOwnPixels)
{
    // With this start, pixel 100,100 of the file is 2700,2800 on the grid, and 150,120 is
    // 2750,2820. A dialog that leaves out the start would show clearly different degrees.
    constexpr int kStartX = 2600, kStartY = 2700;
    {
        // The data set lives only in this block, so the file is closed before the wizards open it.
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(In("window.he5").c_str());
        const int ids[1] = {18};
        const double fills[1] = {-999.0};
        ASSERT_TRUE(set.CreateDataSet(4, 1, ids, kStartX, kStartY, 200, 150, nullptr, 0, fills, nullptr));
        // One value for each of the 200 x 150 = 30000 pixels; the rectangle used below lies inside
        // them.
        std::vector<float> values(200 * 150, 1.0f);
        ASSERT_TRUE(set.WriteProduct(ids[0], nullptr, nullptr, values.data()) && set.WriteFileAttr(2) &&
                    set.CloseFile());
    }
    const std::string out = Path("oracle.txt");
    // The oracle gets the start and the two corners in the file's own pixels, so it has to add the
    // start itself, independently of the code under test.
    ASSERT_EQ(talvtest::RunPython(AREA_ORACLE, {"lonlat", out, std::to_string(kStartX), std::to_string(kStartY),
                                                "100,100", "150,120"}),
              0);
    // Four numbers come back, two for each corner, in the order in which the dialog numbers its
    // fields.
    std::istringstream oracle(talvtest::ReadText(out));
    double expected[4] = {};
    for (double& value : expected)
        oracle >> value;

    auto* divide = Make<WvDlgRunDivide>();
    divide->AddFiles(Paths({In("window.he5")}));
    divide->AddArea(CRect(100, 100, 150, 120));
    // Editing works on the selected area and does nothing without one, so the dialog would not
    // open if this were left out.
    divide->Areas()->topLevelItem(0)->setSelected(true);
    auto* batch = Make<WvDlgRunBat>();
    batch->AddFiles(Paths({In("window.he5")}));
    batch->SetArea(CRect(100, 100, 150, 120));
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"Divide Area Wizard, Edit...", [divide] { divide->OnEditArea(); }},
        {"Batch Processing Wizard, Detail...", [batch] { batch->OnDetail(); }},
    };
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        bool shown = false;
        // The first function opens the dialog and does not return until it is closed; the second
        // is handed the dialog while it is open. The name is captured as open = open because C++17
        // lambdas cannot capture a structured binding directly.
        guitest::RunModal(
            [open = open] {
                open();
                return 0;
            },
            [&](QDialog* dialog) {
                auto* area = dynamic_cast<WvUIDlgEditArea*>(dialog);
                ASSERT_NE(area, nullptr);
                // Set only once a dialog of the right type has arrived. If none opened, the
                // comparisons would not run at all, and the check after the call is what notices
                // it.
                shown = true;
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(area->GetField(i).toDouble(), expected[i], 1e-4) << i;
                // Closes the dialog without taking over its values; until then the function that
                // opened it stays blocked.
                dialog->reject();
            });
        EXPECT_TRUE(shown);
    }
}

}  // namespace
