// The batch processing wizard over all five stages, the option dialogs, and
// the Run menu that opens every wizard.
#include "wizard_fixture.h"

#include "WvBatchProcView.h"
#include "WvDlgEditArea.h"
#include "WvDlgOptionAllData.h"
#include "WvDlgOptionSchedule.h"
#include "WvDlgRunBat.h"

#include "WvBatchProc/WvBatchBandCodes.h"
#include "WvCommonCtrl/WvCommandTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>

namespace {

using stubs::Argv;
namespace fs = std::filesystem;

// Adds to the shared fixture what the five-stage run needs: stub children that write a journal,
// and StageOf, which turns a journal entry back into the pipeline stage that started the child.
class BatchWizardTest : public wizards::WizardTest {
protected:
    // Children that append "B <program> <switch>" when they begin and
    // "E <program> <switch>" when they end to one journal; the divider
    // copies its input to its output, so the later stages find the file.
    void WriteJournalStubs()
    {
        // One script body serves all three programs, because each child writes the name it was
        // called by, taken from $0.
        for (const char* name : {"WvAreaDivider", "WvL2Generator", "TALV"}) {
            const fs::path path = Dir() / "bin" / name;
            // The temporary stream is closed at the end of this statement, so the script is
            // complete before it can be run. Paths reach the children with a dash in front: ${2#-}
            // turns "-/in/a.he5" into "/in/a.he5". The sleep between the two entries keeps a child
            // open long enough for overlapping children to show up in the journal.
            std::ofstream(path) << "#!/bin/sh\n"
                                << "echo \"B $(basename \"$0\") $1\" >> '" << Path("journal") << "'\n"
                                << (std::string(name) == "WvAreaDivider" ? "cp \"${2#-}\" \"${3#-}\"\n" : "")
                                << "sleep 0.05\n"
                                << "echo \"E $(basename \"$0\") $1\" >> '" << Path("journal") << "'\n";
            // A file made by a stream has no execute bit, and without it the children could not be
            // started.
            fs::permissions(path, fs::perms::owner_all);
        }
    }

    // The divider is known by its name alone; the other two programs serve two stages each and
    // need the switch. Whatever is neither named here nor run with -convert_observation counts as
    // an export.
    static int StageOf(const std::string& program, const std::string& option)
    {
        if (program == "WvAreaDivider")
            return WvBatchPipeline::kDivide;
        if (program == "WvL2Generator")
            return option == "-L2BAT" ? WvBatchPipeline::kL2 : WvBatchPipeline::kL3;
        return option == "-convert_observation" ? WvBatchPipeline::kObserver : WvBatchPipeline::kExport;
    }
};

// The run itself leaves only the journal, which is replayed entry by entry afterwards. Counters of
// begun and ended children per stage then show that no stage starts before the ones ahead of it
// are done.
TEST_F(BatchWizardTest, OneListPassesAllFiveStagesOneStageAfterAnother)
{
    talvtest::ScopedZone utc("UTC");
    std::vector<Product> products;
    std::vector<std::string> paths;
    // The index gives start times from 03:00 to 03:07, all in hour 3 of the observation below. It
    // is put after "03:0" as one digit, so the names and times hold for at most ten files.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "ARDE_VEXA_L1B_" + std::to_string(i) + ".he5";
        products.push_back({name, 1, "2011-04-01T03:0" + std::to_string(i) + ":00"});
        paths.push_back(In(name));
    }
    MakeProducts(products);
    for (const char* folder : {"sst", "par"})
        fs::create_directories(Dir() / folder);
    talvtest::WriteText(Path("sst/SST_20110401.he5"), "x");
    talvtest::WriteText(Path("par/PAR_20110401.he5"), "x");
    talvtest::WriteText(Path("obs.txt"), "2011\t4\t1\t3\t0\t36\t127\n");
    WriteJournalStubs();

    auto* wizard = Make<WvDlgRunBat>();
    wizard->AddFiles(Paths(paths));
    wizard->SetSstFolder(Path("sst").c_str());
    wizard->SetParFolder(Path("par").c_str());
    wizard->SetObservationFile(Path("obs.txt").c_str());
    // The children make nothing: the files each stage expects are taken as
    // there, level 2A by name, all of one day.
    WvBatchPipeline& pipeline = wizard->Pipeline();
    // The divided files and the inputs carry no "L2A" in their names and so count as type 1, the
    // type the products are made with above.
    pipeline.subTypeOf = [](const CString& path) { return path.Find("L2A") >= 0 ? 4 : 1; };
    // One day for all eight files puts them into a single level-3 run, which the count of 1 below
    // relies on.
    pipeline.dayOf = [](const CString&) { return CString("20110401"); };
    pipeline.maskOf = [](const CString&, const CArray<int>&) { return -1; };
    pipeline.pauseMs = 1;
    pipeline.waitMs = 20;
    // This is the limit that the count of running children is held against below.
    wizard->SetProcessors(3);
    // The journal is read straight after this, so the checks need the run to be over when Start
    // returns. OnStart alone comes back while workers are still running.
    Start(wizard);

    std::ifstream journal(Path("journal"));
    std::string kind, program, option;
    // Indexed by the stage constants, whose numeric order has to be the order of the run for the
    // loop over earlier stages to mean anything.
    std::vector<int> begun(WvBatchPipeline::kStageCount, 0), ended(WvBatchPipeline::kStageCount, 0);
    int running = 0;
    // Each entry is exactly three words, such as "B WvL2Generator -L2BAT". A child started without
    // a first argument would write only two and put all later reads out of step.
    while (journal >> kind >> program >> option) {
        const int stage = StageOf(program, option);
        if (kind == "B") {
            // Every row of the stages before has ended.
            for (int earlier = 0; earlier < stage; ++earlier)
                EXPECT_EQ(begun[earlier], ended[earlier]) << program << " " << option;
            ++begun[stage];
            ++running;
        } else {
            ++ended[stage];
            --running;
        }
        // A child writes B after it has started and E before it exits, so the count cannot exceed
        // the children really alive. A 4 here would mean real overlap beyond the three processors.
        EXPECT_LE(running, 3);
    }
    // Eight files divided, eight level-2 runs, one day of eight, and each
    // file set exported and sampled at the one observation (all files lie
    // in its hour).
    EXPECT_EQ(begun[WvBatchPipeline::kDivide], 8);
    EXPECT_EQ(begun[WvBatchPipeline::kL2], 8);
    EXPECT_EQ(begun[WvBatchPipeline::kL3], 1);
    EXPECT_GE(begun[WvBatchPipeline::kExport], 8);
    EXPECT_EQ(begun[WvBatchPipeline::kObserver], begun[WvBatchPipeline::kExport]);
    // Compares all five stages at once: each child that began also reached the last line of its
    // script.
    EXPECT_EQ(ended, begun);
    EXPECT_EQ(Statuses(wizard), std::vector<std::string>(8, "Observer Finish"));
    EXPECT_EQ(CutCells(wizard, wizard->StatusColumn()), std::vector<std::string>{});
    EXPECT_EQ(CutCells(wizard, 1), std::vector<std::string>{});
    // The log ends the run with its summary, after each file's outcome.
    QCoreApplication::processEvents();
    const QString log = m_frame->View()->toPlainText();
    EXPECT_TRUE(log.contains("[Bat] Observer Finish: " + QString::fromStdString(paths[0]))) << log.toStdString();
    // Every stage is counted, not only the last.
    EXPECT_TRUE(log.trimmed().endsWith(
        "Run ended: 8 files: Divide: 8 Finish; L2: 8 Finish; L3: 8 Finish; Export: 8 Finish; Observer: 8 Finish"))
        << log.toStdString();
}

// Each start stops at the first thing that is missing and shows one box. The test supplies that
// thing and starts again, so the order of the texts is the order of the checks.
TEST_F(BatchWizardTest, StartChecksAndStageControls)
{
    MakeProducts({{"a.he5", 1}});
    auto* wizard = Make<WvDlgRunBat>();
    guitest::MessageBoxRecorder boxes;
    wizard->OnStart();
    wizard->AddFiles(Paths({In("a.he5")}));
    wizard->SetWorkPath("");
    wizard->OnStart();
    // Files and work path are there now, so the next start gets as far as the SST folder.
    wizard->SetWorkPath(Work().c_str());
    wizard->OnStart();
    // With only the observation stage on, the SST folder is no longer asked for and the
    // observation file is the next thing missing.
    wizard->SetEnabledStages({WvBatchPipeline::kObserver});
    wizard->OnStart();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"L1B file is empty.", "Work path is empty.",
                                                       "SST path is empty.", "Observation file is empty."}));
    // Nothing enabled: nothing starts and nothing is said.
    wizard->SetEnabledStages({});
    wizard->OnStart();
    EXPECT_EQ(boxes.texts().size(), 4u);
    EXPECT_EQ(wizard->GetRunningCount(), 0);
    // With all stages cleared this control is off; the end of the test looks at it again after a
    // run.
    EXPECT_FALSE(wizard->findChild<QWidget*>("idc_1081")->isEnabled());

    // After a run every stage control is back, also of cleared stages.
    wizard->SetEnabledStages({WvBatchPipeline::kExport});
    // The export stage alone needs neither an SST folder nor an observation file, so this start
    // goes through, and one file gives one call.
    Start(wizard);
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(wizard->findChild<QWidget*>("idc_1081")->isEnabled());
}

// The band dialog is replaced by a function that reports two things separately: whether codes were
// saved (done) and how the dialog was closed (result). The export options go by the first, the
// observation options need IDOK as well.
TEST_F(BatchWizardTest, ExportOptionsHoldOnEscapeObservationOptionsNeedClose)
{
    auto* wizard = Make<WvDlgRunBat>();
    CArray<int> saved;
    saved.Add(WvBatchBandCodes::GroupCode(1));
    // Saved, then closed with Escape.
    wizard->SetBandDialog([&](CArray<int>& codes, int& result, int& done) {
        // The codes go in and out through the same array, so Copy replaces what the wizard passed
        // in.
        codes.Copy(saved);
        result = IDCANCEL;
        done = 1;
    });
    wizard->OnOptionExport();
    wizard->OnOptionObserver();
    ASSERT_EQ(wizard->ExportCodes().GetSize(), 1);
    EXPECT_EQ(wizard->ExportCodes()[0], WvBatchBandCodes::GroupCode(1));
    // The same saved codes were offered to the observation options, which kept all bands because
    // the result was IDCANCEL.
    EXPECT_TRUE(WvBatchBandCodes::IsAllBands(wizard->ObserverCodes()));
    CArray<int> onFile;
    // The export codes are kept in the settings file as well as in the wizard; reading them back
    // shows that both agree.
    WvBatchSettings::ImportCodeList(g_pBatchProcView->Settings().GetExportCodesPath(), onFile);
    ASSERT_EQ(onFile.GetSize(), 1);
    EXPECT_EQ(onFile[0], WvBatchBandCodes::GroupCode(1));
    // Saved, then closed with "Close".
    wizard->SetBandDialog([&](CArray<int>& codes, int& result, int& done) {
        // Only the result differs from the first dialog: the codes and the saved mark are the
        // same.
        codes.Copy(saved);
        result = IDOK;
        done = 1;
    });
    wizard->OnOptionObserver();
    EXPECT_EQ(wizard->ObserverCodes()[0], WvBatchBandCodes::GroupCode(1));
}

TEST_F(BatchWizardTest, BandDialogSavesTickedItemsInTreeOrder)
{
    guitest::MessageBoxRecorder boxes;
    CArray<int> all;
    // The single code -1 stands for all bands and ticks the whole tree.
    all.Add(-1);
    WvDlgOptionAllData everything(&all);
    everything.OnSave();
    EXPECT_EQ(everything.m_nSaved, 1);
    const CArray<int> tree = WvBatchBandCodes::TreeCodes();
    // Saving does not hand -1 back: it becomes the 134 codes of the tree, and the loop compares
    // them position by position, so their order is checked too.
    ASSERT_EQ(everything.m_codes.GetSize(), 134);
    for (INT_PTR i = 0; i < tree.GetSize(); ++i)
        EXPECT_EQ(everything.m_codes[i], tree[i]);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save success."});

    // Codes the tree does not have are dropped; the others stay.
    CArray<int> old;
    // Two codes go in and one comes out, because only codes with an item in the tree can be ticked
    // and saved.
    old.Add(0x7777FFFF);
    old.Add(tree[5]);
    WvDlgOptionAllData older(&old);
    older.OnSave();
    ASSERT_EQ(older.m_codes.GetSize(), 1);
    EXPECT_EQ(older.m_codes[0], tree[5]);

    // Without a save the codes stay as given, the unknown one included: dropping happens in
    // OnSave, not when the dialog is built. The count of 2 also shows that the save above left the
    // caller's array alone.
    WvDlgOptionAllData unsaved(&old);
    EXPECT_EQ(unsaved.m_nSaved, 0);
    EXPECT_EQ(unsaved.m_codes.GetSize(), 2);
}

TEST_F(BatchWizardTest, ScheduleSaveReportsAFailedCopy)
{
    talvtest::WriteText(Path("copy.ini"), "");
    guitest::MessageBoxRecorder boxes;
    {
        // The block ends the dialog before the two files are compared, so anything done as it
        // closes is included.
        WvDlgOptionL2 dialog(Path("copy.ini").c_str(), Path("batch.ini").c_str());
        dialog.OnSave();
    }
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Save success."});
    EXPECT_EQ(talvtest::ReadText(Path("batch.ini")), talvtest::ReadText(Path("copy.ini")));
    // Two empty files would be equal as well, so the content is checked on its own.
    EXPECT_FALSE(talvtest::ReadText(Path("copy.ini")).empty());

    // The batch schedule cannot be written: no success is claimed.
    WvDlgOptionL3 dialog(Path("copy3.ini").c_str(), Path("no/such/folder/batch.ini").c_str());
    dialog.OnSave();
    ASSERT_EQ(boxes.texts().size(), 2u);
    // rfind with position 0 asks whether the text starts with this piece. The reason that follows
    // the bracket is left open.
    EXPECT_EQ(boxes.texts()[1].rfind("Could not save the batch schedule [file:" + Path("no/such/folder/batch.ini") +
                                         "]",
                                     0),
              0u)
        << boxes.texts()[1];
}

TEST_F(BatchWizardTest, ScheduleOptionsValidateThePageAsItShows)
{
    WvDlgOptionL2 level2(Path("copy.ini").c_str(), Path("batch.ini").c_str());
    const WvUITabSchL2N::Values read2 = level2.GetData();
    WvDlgOptionL3 level3(Path("copy3.ini").c_str(), Path("batch3.ini").c_str());
    const WvUITabSchL3::Values read3 = level3.GetData();
    struct Case {
        const char* name;
        // The call is put off until the loop, so that it runs under the trace of its own case. The
        // functions refer to the dialogs and the values read above, which must outlive the table.
        std::function<QString()> validate;
        std::string message;
    };
    // Columns of the level-2 page: Lw, nLw, Rrs, CDOM, TSS, CHL, IOP, Kd490, ...
    const Case cases[] = {
        {"level 2 as read", [&] { return level2.Validate(read2); }, ""},
        {"a server id of 2",
         [&] {
             // Each case changes its own copy, so no case sees the change of another.
             auto v = read2;
             // Index 3 is the CDOM column. The id 2 lies within 0 to 255 and passes that check,
             // but is refused for the number of servers.
             v.servers[3] = "2";
             return level2.Validate(v);
         },
         "Maximum server count  is 2."},
        {"a server id of 300",
         [&] {
             auto v = read2;
             // 300 is over both limits, and the message given is the one for the range.
             v.servers[0] = "300";
             return level2.Validate(v);
         },
         "Please enter an integer between 0 and 255."},
        {"level 3 as read", [&] { return level3.Validate(read3); }, ""},
        {"FGI without daily CHL",
         [&] {
             auto v = read3;
             // Clears every daily product, CHL among them, while FGI stays as it was read; with pp
             // and wql off too, the message is the one about FGI.
             v.daily.fill(false);
             v.pp = v.wql = false;
             return level3.Validate(v);
         },
         "FGI product is in need of PRE and Daily-CHL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.validate().toStdString(), c.message);
    }
    // A refused save writes nothing and says only why.
    guitest::MessageBoxRecorder boxes;
    auto refused = read2;
    refused.servers[3] = "2";
    // OnSave works from the page, so the refused values have to be put there first.
    level2.SetData(refused);
    level2.OnSave();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Maximum server count  is 2."});
    // The values are checked before anything is written: neither the refused save nor building the
    // dialog has made the file.
    EXPECT_FALSE(talvtest::Exists(Path("batch.ini")));
}

TEST_F(BatchWizardTest, AreaDialogChecksThePixelRectangle)
{
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        std::vector<std::string> messages;
        // In the first case both directions are wrong (100 to 100, 200 down to 100), yet only the
        // columns are reported: they are checked first and one box ends the attempt. Equal columns
        // count as wrong, so left must be strictly less than right.
        bool accepted;
    } cases[] = {
        {"equal columns, rows inverted too", 100, 200, 100, 100, {"Please check area[left/right]"}, false},
        {"rows inverted", 100, 200, 300, 200, {"Please check area[top/bottom]"}, false},
        {"a rectangle", 100, 200, 300, 400, {}, true},
    };
    for (const Case& c : cases) {
        WvDlgEditArea dialog(CRect(c.x1, c.y1, c.x2, c.y2));
        dialog.show();
        guitest::MessageBoxRecorder boxes;
        dialog.findChild<QPushButton*>("IDOK")->click();
        EXPECT_EQ(boxes.texts(), c.messages) << c.what;
        // The dialog is shown without a modal loop, so the result can be read straight after the
        // click; a refusal leaves it other than Accepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
    }
    // Degrees of swapped corners give a swapped pixel rectangle, which OK
    // then refuses.
    WvDlgEditArea dialog(CRect(1000, 1000, 2000, 2000));
    dialog.show();
    auto* lon1 = dialog.findChild<QLineEdit*>("idc_1006");
    auto* lon2 = dialog.findChild<QLineEdit*>("idc_1012");
    const QString west = lon1->text(), east = lon2->text();
    // Column 1000 lies west of column 2000, so exchanging the two texts below really does turn the
    // rectangle round.
    EXPECT_LT(west.toDouble(), east.toDouble());
    lon1->setText(east);
    lon2->setText(west);
    guitest::MessageBoxRecorder boxes;
    // This button turns the typed degrees into pixels. It keeps the corners as typed instead of
    // sorting them, so left ends up greater than right.
    dialog.findChild<QPushButton*>("idc_1046")->click();
    EXPECT_GT(dialog.GetData().left, dialog.GetData().right);
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please check area[left/right]"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Takes each menu command through a full round of open, check and close, so that every wizard
// starts from a frame without the one before.
TEST_F(BatchWizardTest, RunMenuOpensEveryWizard)
{
    const std::pair<const char*, const char*> commands[] = {
        {"ID_RUN_BATCH_WIZARD", "IDD_RUN_BAT"},   {"ID_RUN_DIVIDE_WIZARD", "IDD_RUN_DIVIDE"},
        {"ID_RUN_L2_WIZARD", "IDD_RUN_L2"},       {"ID_RUN_L3_WIZARD", "IDD_RUN_L3"},
        {"ID_RUN_EXPORT_WIZARD", "IDD_RUN_EXPORT"}, {"ID_RUN_OBSERVER_WIZARD", "IDD_RUN_OBSERVER"},
    };
    for (const auto& [command, dialog] : commands) {
        QAction* action = m_frame->Commands()->Action(command);
        ASSERT_NE(action, nullptr) << command;
        m_frame->Commands()->Refresh();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        // A wizard carries its dialog identifier as object name, which is how it is found among
        // the children of the frame.
        auto* wizard = m_frame->findChild<WvDlgRunFrame*>(dialog);
        ASSERT_NE(wizard, nullptr) << command;
        EXPECT_TRUE(wizard->isVisible()) << command;
        // An open wizard that has not been started counts as stopped.
        EXPECT_EQ(m_frame->View()->IsAllWizardStopped(), 1);
        wizard->OnClose();
        QCoreApplication::processEvents();
        // Qt does not carry out deferred deletions from a plain processEvents call like the one
        // above, so they are sent explicitly. Otherwise the lookup below could still find the
        // closed wizard.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_frame->findChild<WvDlgRunFrame*>(dialog), nullptr) << command;
    }
}

}  // namespace
