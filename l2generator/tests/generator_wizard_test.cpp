// The generator's wizards and dialogs driven offscreen as a user drives
// them: the level-2 wizard on a synthetic observation writes the schedule
// (read back with Python's configparser), names the products after the
// source (checked against Python's strftime), refuses names it must not
// use and starts a real run whose files h5ls lists; the level-3 wizard's
// add and refuse rules; the analysis-mode masks against Python's bit
// arithmetic; the current-vector dialog's input checks.
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorView.h"
#include "WvScheduleL2/WvUIDlgAnalMode.h"
#include "WvUIGenerateL2WCV.h"
#include "WvUIL2Wizard.h"
#include "WvUIL3Wizard.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include "GeneratorScene.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvQtBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Year, month, day, hour, minute and second without separators. The scene is made with it, its
// file name contains it, and page 3 shows it as "2007-10-18 03:00:00".
constexpr const char* kTime = "20071018030000";
constexpr const char* kOtherTime = "20071018050000";  // of the second observation, area 2
// The order is that of the schedule's works, so a value is also the number at the end of a section
// name: AC is L2_NORMAL_WORK_FLAG_2, TSS is 6 and DUST is 12. A value put in the middle would
// shift the rest.
enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

// The schedule as Python's configparser reads it: "<name> <activate> <mode>
// <mode save> <server> <product save>" a work, in section order.
const char* const kReadSchedule = R"(
import configparser, sys
out, path, prefix = sys.argv[1], sys.argv[2], sys.argv[3]
ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.optionxform = str
ini.read(path)
lines = []
for s in ini.sections():
    if s.startswith(prefix + '_WORK_FLAG'):
        w = ini[s]
        lines.append(' '.join([w['WORK_NAME'], w['ACTIVATE'], w['PROCESS_MODE'], w['PROCESS_MODE_SAVE'],
                               w['SERVER_ID'], w['PRODUCT_SAVE']]))
open(out, 'w').write('\n'.join(lines) + '\n')
)";

// The product names Python gives a level, area and time.
const char* const kNames = R"(
import datetime, sys
out, level, area, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
t = datetime.datetime.strptime(stamp, '%Y%m%d%H%M%S')
area_text = '_GA%d' % area if area else '_GA'
open(out, 'w').write('ARDE_VEXA_' + level + area_text + t.strftime('_%Y%m%d%H%M%S') + '.he5')
)";

// Bit i of each mask set for every ticked bit i, limited to the bits that
// have a box: "<mask> ..." of the table's rows.
const char* const kMasks = R"(
import sys
out = sys.argv[1]
masks = []
for row in sys.argv[2:]:
    boxes, ticked = row.split(':')
    m = 0
    for bit in ticked.split(',') if ticked else []:
        m |= 1 << int(bit)
    masks.append(str(m & ((1 << int(boxes)) - 1)))
open(out, 'w').write(' '.join(masks))
)";

// Looks at the folder itself and not below it. The set makes the result independent of the order
// in which the directory is read.
std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Answers every box with the given button and records the texts.
class Answer {
public:
    // The same button answers every box, so a test that needs No and later Yes makes a second
    // object. The hook points at this object, which must stay in place while it is installed.
    explicit Answer(int button)
        : m_previous(platform::SetMessageBoxHook([this, button](const std::string& text, const std::string&, UINT) {
              texts.push_back(text);
              return button;
          }))
    {
    }
    // Restores the handler found at construction. Two live objects must therefore end in reverse
    // order, as locals of one scope do.
    ~Answer() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

// Finds a child by type and object name. It returns a value, so it can only use EXPECT, because
// gtest's ASSERT needs a void function. A missing child is reported by its id and null is
// returned.
template <class W>
W* Child(QWidget* parent, const char* id)
{
    W* w = parent->findChild<W*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Sends a real press and release through Qt's event handling, so a disabled button does not react,
// as for a user.
void Click(QWidget* parent, const char* id)
{
    if (auto* button = Child<QAbstractButton>(parent, id))
        QTest::mouseClick(button, Qt::LeftButton);
}

// The tests of a suite share one folder with its scenes and its schedule file. A test that leaves
// page 2 with that schedule rewrites the file, so one that needs other settings works on a copy.
class Wizards : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-wiz-");
        const std::string& root = s_dir->Path();
        generator_scene::Make(root, MAKE_SYNTHETIC_L1B, kTime);
        // An ASSERT inside Make only returns from Make, so the failure has to be asked for here
        // before going on.
        if (HasFatalFailure())
            return;
        int status = -1;
        // The second observation differs in both time and area, so names made from it cannot be
        // mistaken for those of the first.
        const std::string made =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", root + "/other", "--aux", root + "/aux", "--time",
                                  kOtherTime, "--start", "2300", "2900", "--size", "96", "300", "--area", "2"},
                                 &status);
        ASSERT_EQ(status, 0) << made;
        // The level-2 steps on the small scene, and the merge.
        WvDataScheduleL2N schedule(Schedule().c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        // Each work is set on or off explicitly, so the result does not depend on the defaults.
        // CHL stays off, which is what makes page 2 refuse KD later.
        for (int w = 0; w < WvDataScheduleL2N::kWorkCount; ++w)
            schedule.SetActivate(w, w == BF || w == MASK || w == AC || w == BD || w == RRS || w == IOP || w == RI ||
                                        w == MERGE);
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static void TearDownTestSuite()
    {
        // The pointer is cleared because LevelThree uses the same static and fills it again in its
        // own setup.
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string L1B() { return s_dir->Path() + "/l1b/ARDE_VEXA_L1B_GA_" + kTime + ".he5"; }
    static std::string OtherL1B() { return s_dir->Path() + "/other/ARDE_VEXA_L1B_GA2_" + kOtherTime + ".he5"; }
    static std::string Schedule() { return s_dir->Path() + "/config/workschedule_normal.ini"; }
    // The script gets its output file as its first argument, so args start at sys.argv[2]. If the
    // script fails, that is reported and the text may be empty.
    static std::string Python(const char* script, const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(*s_dir, script, args, &out), 0);
        return out;
    }
    // Area 0 adds no number: ("L2A", 0, kTime) gives ARDE_VEXA_L2A_GA_20071018030000.he5, while
    // area 2 at kOtherTime gives ARDE_VEXA_L2A_GA2_20071018050000.he5.
    static std::string PythonName(const char* level, int area, const char* time)
    {
        return Python(kNames, {level, std::to_string(area), time});
    }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* Wizards::s_dir = nullptr;

// The level-2 wizard as "-autorun" opens it: the source, the products written into
// the schedule as soon as page 2 is left, names made from the source,
// the refusals of page 3, and Finish starting a run that makes the files.
TEST_F(Wizards, LevelTwoWizardWritesTheScheduleAndRunsTheChain)
{
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder out("talv-wiz-out-");
    // Put there under the name the wizard will propose for L2C, so that page 3 has an existing
    // file to refuse. It is removed again before the last Finish.
    talvtest::WriteText(out.Path() + "/" + PythonName("L2C", 0, kTime), "an earlier product");
    WvL2GeneratorView view;
    view.InitGenerator();
    view.show();
    ASSERT_TRUE(view.Commands()->Action("ID_RUN_L2_WIZARD")->isEnabled());

    // "-autorun" opens the wizard filled with its file.
    const WvL2GeneratorCommand autorun = ParseGeneratorCommandLine({"gen", "-autorun", "-" + L1B()});
    // The first function opens the wizard and blocks until it closes; the second drives it
    // meanwhile. An ASSERT in the second leaves only that function, so the result is checked again
    // after both.
    const int result = guitest::RunModal([&] { return view.RunCommand(autorun); }, [&](QDialog* dialog) {
        auto* wizard = dynamic_cast<WvUIL2Wizard*>(dialog);
        // The cast gives null if some other dialog came up, and the steps below need the wizard.
        ASSERT_NE(wizard, nullptr);
        // Page 1, filled from the command line's file.
        EXPECT_EQ(wizard->currentPage(), wizard->Page1());
        EXPECT_EQ(Child<QLineEdit>(wizard, "idc_137")->text().toStdString(), fs::path(L1B()).filename().string());
        EXPECT_FALSE(Child<QPlainTextEdit>(wizard, "idc_237")->toPlainText().isEmpty());
        Click(wizard, "ID_WIZNEXT");

        // Page 2: the schedule's works, IOP forced on and hidden; KD without
        // CHL is refused by the schedule's rule and nothing is written.
        ASSERT_EQ(wizard->currentPage(), wizard->Page2());
        auto* iop = Child<QCheckBox>(wizard, "idc_18002");
        EXPECT_TRUE(iop->isChecked());
        EXPECT_TRUE(iop->isHidden());
        EXPECT_FALSE(Child<QCheckBox>(wizard, "idc_183")->isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(wizard, "idc_213")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(wizard, "idc_210")->isChecked());
        // The file's text before the refused step. It must be the same afterwards, because page 2
        // may write only a selection that the schedule accepts.
        const std::string before = talvtest::ReadText(Schedule());
        Child<QCheckBox>(wizard, "idc_215")->setChecked(true);
        Click(wizard, "ID_WIZNEXT");
        EXPECT_EQ(wizard->currentPage(), wizard->Page2());
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(boxes.texts.back(), "KD product is in need of Lw and nLw and Rrs and CHL and IOP.");
        EXPECT_EQ(talvtest::ReadText(Schedule()), before);
        // Taking the tick away again removes the only reason for the refusal, so the next click
        // goes on to page 3.
        Child<QCheckBox>(wizard, "idc_215")->setChecked(false);
        Click(wizard, "ID_WIZNEXT");

        // Page 3: names made from the source, then the refusals.
        ASSERT_EQ(wizard->currentPage(), wizard->Page3());
        EXPECT_EQ(Child<QLineEdit>(wizard, "idc_144")->text(), "2007-10-18 03:00:00");
        // The two arrays run in parallel: field ids[i] must hold the product name of levels[i].
        const char* ids[4] = {"idc_141", "idc_143", "idc_145", "idc_1017"};
        const char* levels[4] = {"L2A", "L2B", "L2C", "L2P"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Child<QLineEdit>(wizard, ids[i])->text().toStdString(), PythonName(levels[i], 0, kTime));
        struct Refusal {
            std::string target, l2b;
            std::string message;
        };
        const std::string l2b = PythonName("L2B", 0, kTime);
        // The rows follow the order of the checks: without a folder nothing else is looked at, and
        // with one the L2C file made at the start is found.
        const std::vector<Refusal> refusals = {
            {"", l2b, "Please select outdata path"},
            {out.Path(), l2b, PythonName("L2C", 0, kTime) + " file is exist"},
        };
        for (const Refusal& r : refusals) {
            Child<QLineEdit>(wizard, "idc_140")->setText(QString::fromStdString(r.target));
            Click(wizard, "ID_WIZFINISH");
            EXPECT_EQ(wizard->currentPage(), wizard->Page3());
            EXPECT_EQ(boxes.texts.back(), r.message);
        }
        // With the old file gone, the next complaint can only be about the names themselves.
        fs::remove(out.Path() + "/" + PythonName("L2C", 0, kTime));
        // The L2A name in lower case is put into the L2B field. It is refused as the same name, so
        // the comparison ignores case.
        Child<QLineEdit>(wizard, "idc_143")->setText(QString::fromStdString(PythonName("L2A", 0, kTime)).toLower());
        Click(wizard, "ID_WIZFINISH");
        EXPECT_EQ(boxes.texts.back(), "The same file name exists .");
        // Back to the proposed name, since the run below must get four different names.
        Child<QLineEdit>(wizard, "idc_143")->setText(QString::fromStdString(l2b));
        Child<QCheckBox>(wizard, "idc_1217")->setChecked(true);
        Click(wizard, "ID_WIZFINISH");
    });
    ASSERT_EQ(result, 1) << (boxes.texts.empty() ? "" : boxes.texts.back());

    // The schedule as page 2 left it: BF and MASK on, the boxes, the AC
    // mode 1, every server 0; the merge as it was.
    std::istringstream lines(Python(kReadSchedule, {Schedule(), "L2_NORMAL"}));
    std::vector<std::string> works;
    // Each line is cut at its second blank, which leaves name and activation: "BF 1 ..." becomes
    // "BF 1".
    for (std::string line; std::getline(lines, line);)
        works.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(works, (std::vector<std::string>{"BF 1", "MASK 1", "AC 1", "BD 1", "RRS 1", "CDOM 0", "TSS 0", "CHL 0",
                                               "IOP 1", "KD 0", "VIS 0", "RI 1", "DUST 0", "LAND 0",
                                               "PROUCT_MERGE 1"}));
    EXPECT_EQ(talvtest::IniValue(Schedule(), "L2_NORMAL_WORK_FLAG_2", "PROCESS_MODE"), "1");

    // The wizard has closed but its run goes on. Waiting handles events, so the window can follow
    // the run, for at most 300 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().IsIdle() != 0; }, 300000));
    // On failure the window's log is printed, which holds the run's own account of what went
    // wrong.
    EXPECT_EQ(view.Engine().IsRunFailed(), 0) << view.LogView()->toPlainText().toStdString();
    EXPECT_TRUE(view.isVisible()) << "a wizard run leaves the window open";
    const std::set<std::string> files = Files(out.Path());
    // L2B is left out here because its file is gone by the end of the run, which is checked after
    // the loop.
    for (const char* level : {"L2A", "L2C", "L2P"}) {
        const std::string name = PythonName(level, 0, kTime);
        ASSERT_TRUE(files.count(name)) << name;
        int status = -1;
        const std::string listing = talvtest::RunProgram({"h5ls", "-r", out.Path() + "/" + name}, &status);
        EXPECT_EQ(status, 0) << listing;
        // h5ls writes a blank within a name as backslash and blank, hence the doubled backslash in
        // the literal.
        EXPECT_NE(listing.find("Data\\ Fields"), std::string::npos) << listing;
        // The same processing mode as every other kind of run.
        const std::string mode = talvtest::RunProgram(
            {"h5dump", "-a", "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/ProcessingMode", out.Path() + "/" + name}, &status);
        EXPECT_EQ(status, 0) << mode;
        // h5dump prints a string attribute between double quotes, and searching with them excludes
        // a longer word.
        EXPECT_NE(mode.find("\"interactive\""), std::string::npos) << mode;
    }
    EXPECT_FALSE(files.count(PythonName("L2B", 0, kTime))) << "the work file goes at the end of the run";
}

// Going back and choosing another observation: the names made before
// follow the new source, a name the user typed stays; a source that does
// not open is refused with its message.
TEST_F(Wizards, LevelTwoNamesFollowTheSource)
{
    guitest::App();
    Answer boxes(IDYES);
    WvDataScheduleL2N schedule(Schedule().c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule() && schedule.ReadParameters());
    // An empty path opens the wizard without a source, so page 1 must ask for one before it lets
    // go.
    WvUIL2Wizard wizard(CString(), &schedule, 0, 0, 0);
    wizard.show();
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(wizard.currentPage(), wizard.Page1());
    EXPECT_EQ(boxes.texts.back(), "Please select input data file");
    // A file that cannot be opened returns false and shows the system's reason, and no source is
    // taken from it.
    EXPECT_FALSE(wizard.Page1()->ChooseSource((s_dir->Path() + "/none.he5").c_str()));
    EXPECT_EQ(boxes.texts.back(), "Can't read file. check source file\n" + s_dir->Path() +
                                      "/none.he5\nNo such file or directory");

    ASSERT_TRUE(wizard.Page1()->ChooseSource(L1B().c_str()));
    Click(&wizard, "ID_WIZNEXT");
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    // This name differs from the one the wizard made, so it counts as the user's own when the
    // source changes.
    Child<QLineEdit>(&wizard, "idc_145")->setText("MY_L2C.he5");
    // Two steps back lead from page 3 to page 1, where another source can be chosen in the same
    // wizard.
    wizard.back();
    wizard.back();
    ASSERT_TRUE(wizard.Page1()->ChooseSource(OtherL1B().c_str()));
    Click(&wizard, "ID_WIZNEXT");
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_144")->text(), "2007-10-18 05:00:00");
    // Both time and area come from the new source, so the name now holds GA2 and 05 hours.
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_141")->text().toStdString(), PythonName("L2A", 2, kOtherTime));
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_1017")->text().toStdString(), PythonName("L2P", 2, kOtherTime));
    // The typed name survives the change, although the names around it were made anew.
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_145")->text(), "MY_L2C.he5");
}

// "-autorun" with a file that does not open: a box names the file and the
// library's reason, and the wizard still opens, empty, for another choice.
TEST_F(Wizards, AutorunWithAnUnreadableFileSaysWhich)
{
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder dir("talv-wiz-bad-");
    const std::string missing = dir.Path() + "/ARDE_VEXA_L1B_GA_20071018030000.he5";
    const std::string text = dir.Path() + "/text.he5";
    const std::string truncated = dir.Path() + "/truncated.he5";
    talvtest::WriteText(text, "not a product file\n");
    // The first 4096 bytes are enough to be recognised as HDF5, so the message tells the length
    // found and the length expected. The plain text file gets another message.
    talvtest::WriteText(truncated, talvtest::ReadText(L1B()).substr(0, 4096));
    WvL2GeneratorView view;
    view.InitGenerator();
    const struct {
        std::string path, reason;
    } cases[] = {
        {missing, "No such file or directory"},
        {text, "Cannot open " + text + " as an HDF5 file"},
        {truncated, "Cannot open " + truncated + ": the HDF5 file is cut short: 4096 of its " +
                        std::to_string(talvtest::ReadText(L1B()).size()) + " bytes"},
    };
    for (const auto& [path, reason] : cases) {
        // Emptied for each case, so that front() below is the first box of this file and not of
        // the one before.
        boxes.texts.clear();
        const WvL2GeneratorCommand autorun = ParseGeneratorCommandLine({"gen", "-autorun", "-" + path});
        guitest::RunModal([&] { return view.RunCommand(autorun); }, [&](QDialog* dialog) {
            auto* wizard = dynamic_cast<WvUIL2Wizard*>(dialog);
            ASSERT_NE(wizard, nullptr);
            EXPECT_TRUE(Child<QLineEdit>(wizard, "idc_137")->text().isEmpty());
            // Ends the modal wizard, without which RunModal would not return.
            wizard->reject();
        });
        ASSERT_FALSE(boxes.texts.empty()) << path;
        EXPECT_EQ(boxes.texts.front(), "Can't read file. check source file\n" + path + "\n" + reason);
        // After a failed "-autorun" and a cancelled wizard the command must still be available.
        EXPECT_TRUE(view.Commands()->Action("ID_RUN_L2_WIZARD")->isEnabled());
    }
}

// Page 2's server check, and Cancel: No keeps the wizard, Yes ends it with
// page 2's selection kept in the schedule file.
TEST_F(Wizards, LevelTwoServersAndCancel)
{
    guitest::App();
    talvtest::TempFolder dir("talv-wiz-sched-");
    const std::string path = dir.Path() + "/workschedule_normal.ini";
    // The schedule is changed and written in this test, so it works on a copy in its own folder
    // and leaves the suite's file alone.
    talvtest::WriteText(path, talvtest::ReadText(Schedule()));
    WvDataScheduleL2N schedule(path.c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule() && schedule.ReadParameters());
    // The check covers works that are switched off too: TSS is inactive in this schedule. With a
    // maximum of 2 servers the ids 0 and 1 pass, and 2 is the first one refused.
    schedule.SetServerID(TSS, 2);
    {
        Answer boxes(IDYES);
        WvUIL2Wizard wizard(L1B().c_str(), &schedule, 0, 0, 0);
        wizard.show();
        Click(&wizard, "ID_WIZNEXT");
        Click(&wizard, "ID_WIZNEXT");
        EXPECT_EQ(wizard.currentPage(), wizard.Page2());
        // The whole list is compared, so exactly one box may have come up.
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Maximum server count  is 2."}));
    }
    // The highest id that passes. It must also arrive in the file, as checked below.
    schedule.SetServerID(TSS, 1);
    Answer no(IDNO);
    WvUIL2Wizard wizard(L1B().c_str(), &schedule, 0, 0, 0);
    wizard.show();
    Click(&wizard, "ID_WIZNEXT");
    Child<QCheckBox>(&wizard, "idc_214")->setChecked(true);  // Dust
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    EXPECT_EQ(talvtest::IniValue(path, "L2_NORMAL_WORK_FLAG_12", "ACTIVATE"), "1");
    EXPECT_EQ(talvtest::IniValue(path, "L2_NORMAL_WORK_FLAG_6", "SERVER_ID"), "1");
    // The question is answered with No, so the wizard stays open.
    Click(&wizard, "IDCANCEL");
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(no.texts.back(), "Are you sure cancel this job?");
    // Takes over from the handler that says No while that object still lives. It is declared later
    // and so destroyed earlier, which puts the handlers back in the right order.
    Answer yes(IDYES);
    Click(&wizard, "IDCANCEL");
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_FALSE(wizard.isVisible());
    // Cancel does not undo what leaving page 2 wrote.
    EXPECT_EQ(talvtest::IniValue(path, "L2_NORMAL_WORK_FLAG_12", "ACTIVATE"), "1");
}

// A run killed between the links of its products leaves its first product
// alone in the folder; page 3 settles that set before it checks the names:
// the set is completed (every file of it was finished), so the names are
// those of whole products and the wizard refuses them.
TEST_F(Wizards, LevelTwoTargetWithAKilledRunsProductsCompletesThem)
{
    // The killed run below depends on strace. The command prints its exit status, and any answer
    // but "0" skips the test.
    if (talvtest::Shell("strace -o /dev/null true >/dev/null 2>&1; echo $?") != "0")
        GTEST_SKIP() << "strace cannot trace here";
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder out("talv-wiz-out-");
    talvtest::TempFolder tmp("talv-wiz-tmp-");
    const std::string l2a = PythonName("L2A", 0, kTime);
    // strace kills the generator at its first link or linkat call that involves the L2C path, as
    // -P limits the tracing to that path. The link of L2A before it goes through. The -f option
    // follows child processes and threads as well.
    talvtest::Shell("TMPDIR='" + tmp.Path() + "' strace -f -o /dev/null -P '" + out.Path() + "/" +
                    PythonName("L2C", 0, kTime) + "' -e trace=link,linkat -e inject=link,linkat:signal=SIGKILL '" +
                    WV_L2GENERATOR + "' -L2BAT '-" + L1B() + "' '-" + out.Path() + "' '-" + Schedule() +
                    "' >/dev/null 2>&1");
    // These two lines make sure that the kill came between the two links. Without that state the
    // rest would show nothing about completing a set.
    ASSERT_TRUE(talvtest::Exists(out.Path() + "/" + l2a));
    ASSERT_FALSE(talvtest::Exists(out.Path() + "/" + PythonName("L2C", 0, kTime)));

    WvDataScheduleL2N schedule(Schedule().c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule() && schedule.ReadParameters());
    WvUIL2Wizard wizard(L1B().c_str(), &schedule, 0, 0, 0);
    wizard.show();
    Click(&wizard, "ID_WIZNEXT");
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    Child<QLineEdit>(&wizard, "idc_140")->setText(QString::fromStdString(out.Path()));
    Click(&wizard, "ID_WIZFINISH");
    // Finish must be refused, because the names now belong to products that exist.
    EXPECT_NE(wizard.result(), QDialog::Accepted);
    ASSERT_FALSE(boxes.texts.empty());
    // Only the common part of the message is compared, which leaves open which of the files it
    // names.
    EXPECT_NE(boxes.texts.back().find("file is exist"), std::string::npos) << boxes.texts.back();
    // Three files where only L2A was before: the set was completed by the click on Finish, even
    // though the click itself was refused.
    for (const char* level : {"L2A", "L2C", "L2P"})
        EXPECT_TRUE(talvtest::Exists(out.Path() + "/" + PythonName(level, 0, kTime))) << level;
}

// Page 3's checks as a table.
TEST_F(Wizards, LevelTwoTargetChecks)
{
    guitest::App();
    talvtest::TempFolder out("talv-wiz-out-");
    // The one existing file, used both as a name that is taken and, further down, as a target that
    // is not a folder.
    talvtest::WriteText(out.Path() + "/B.he5", "x");
    // The page is used without its wizard, since Validate works on the data it is handed.
    WvUIL2Wizard3 page;
    struct Case {
        std::string target;
        std::array<CString, 4> names;
        std::string message;
    };
    // Names are compared without regard to case, so c.HE5 and C.he5 are the same. A star, a path
    // with "../" and an empty name are all refused as not plain, and the empty one leaves nothing
    // after the colon. The target is tried as a missing folder and as a file, with the system's
    // reason for each.
    const std::vector<Case> cases = {
        {out.Path(), {"A.he5", "B2.he5", "C.he5", "P.he5"}, ""},
        {"", {"A.he5", "B2.he5", "C.he5", "P.he5"}, "Please select outdata path"},
        {out.Path(), {"A.he5", "B.he5", "C.he5", "P.he5"}, "B.he5 file is exist"},
        {out.Path(), {"A.he5", "B2.he5", "c.HE5", "C.he5"}, "The same file name exists ."},
        {out.Path(), {"A.he5", "*", "C.he5", "P.he5"}, "Output file names must be plain file names: *"},
        {out.Path(), {"A.he5", "B2.he5", "../C.he5", "P.he5"}, "Output file names must be plain file names: ../C.he5"},
        {out.Path(), {"A.he5", "B2.he5", "C.he5", ""}, "Output file names must be plain file names: "},
        {out.Path() + "/none", {"A.he5", "B2.he5", "C.he5", "P.he5"},
         "Output folder " + out.Path() + "/none does not exist or cannot be written: No such file or directory"},
        {out.Path() + "/B.he5", {"A.he5", "B2.he5", "C.he5", "P.he5"},
         "Output folder " + out.Path() + "/B.he5 does not exist or cannot be written: Not a directory"},
    };
    for (const Case& c : cases) {
        WvL2WizardData data;
        data.target = c.target.c_str();
        data.names = c.names;
        EXPECT_EQ(page.Validate(data).message.str(), c.message) << c.message;
    }
}

// The analysis-mode dialog: what the user sets against what OK returns,
// the masks worked out by Python; Cancel returns nothing; F5 shows the
// option area.
TEST(AnalysisMode, ModesAndMasksAsTheBoxesSay)
{
    guitest::App();
    struct Case {
        const char* name;
        WvAnalModes modes;
        WvAnalMasks masks;
        // Empty when the user changes nothing before OK.
        std::function<void(WvUIDlgAnalMode&)> user;
        WvAnalModes expectModes;
        // One entry for each of the seven works: "5:4" means five boxes with bit 4 set in the
        // mask, and "3:" means three boxes and no bit.
        std::string pythonRows;  // boxes:ticked bits of each work, for the masks
    };
    // One mode for each work, in the same order as the masks and the Python rows. In the cases
    // below the first is changed for AC, the second for CHL and the last for RI.
    const WvAnalModes defaults = {1, 2, 0, 3, 1, 1, 1};
    // A mask keeps only bits that have a box. In the row with dropped bits, 0xFF with three boxes
    // gives 7, 0x80000001 gives 1, and 0x4 with two boxes gives 0, so the result is "7 5 1 0 0 3
    // 2". A CHL mode of 7 is outside its list and comes back as 0.
    const std::vector<Case> cases = {
        {"as set", defaults, {0, 0, 0, 0, 0, 0, 0}, {}, defaults, "3: 6: 3: 5: 2: 2: 3:"},
        {"CHL mode outside its list", {1, 7, 0, 3, 1, 1, 1}, {}, {}, {1, 0, 0, 3, 1, 1, 1}, "3: 6: 3: 5: 2: 2: 3:"},
        {"AC list fixed", {0, 2, 0, 3, 1, 1, 1}, {}, [](WvUIDlgAnalMode& d) {
             // The pick is made in code, yet the AC mode must come back as the 0 it was set to.
             Child<QComboBox>(&d, "idc_18082")->setCurrentIndex(2);
         },
         {0, 2, 0, 3, 1, 1, 1}, "3: 6: 3: 5: 2: 2: 3:"},
        {"dust 16 x 16 ticked", defaults, {}, [](WvUIDlgAnalMode& d) { Child<QCheckBox>(&d, "idc_1215")->setChecked(true); },
         defaults, "3: 6: 3: 5:4 2: 2: 3:"},
        {"bits without a box dropped", defaults, {0xFFu, 0x5u, 0x80000001u, 0, 0x4u, 0x3u, 0x2u}, {}, defaults,
         "3:0,1,2,3,4,5,6,7 6:0,2 3:0,31 5: 2:2 2:0,1 3:1"},
        {"user picks and ticks", defaults, {}, [](WvUIDlgAnalMode& d) {
             // The index in the list is the mode returned: 4 for CHL and 2 for RI in the expected
             // row.
             Child<QComboBox>(&d, "idc_153")->setCurrentIndex(4);
             Child<QComboBox>(&d, "idc_157")->setCurrentIndex(2);
             Child<QCheckBox>(&d, "idc_1204")->setChecked(true);  // CHL bit 5
             Child<QCheckBox>(&d, "idc_1222")->setChecked(true);  // RI bit 0
         },
         {1, 4, 0, 3, 1, 1, 2}, "3: 6:5 3: 5: 2: 2: 3:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WvUIDlgAnalMode dialog(WvUIDlgAnalMode::GeneratorBuild);
        dialog.SetModes(c.modes);
        dialog.SetOptionMasks(c.masks);
        guitest::RunModal([&] { return dialog.DoModal(); }, [&](QDialog*) {
            // The option boxes start out hidden, but the ticks set on them below still count in
            // the masks.
            EXPECT_FALSE(dialog.IsOptionShown());
            // Calling an empty std::function would throw.
            if (c.user)
                c.user(dialog);
            Click(&dialog, "IDOK");
        });
        EXPECT_EQ(dialog.GetModes(), c.expectModes);
        std::istringstream rows(c.pythonRows);
        std::vector<std::string> args;
        // Splits at blanks, so each work's row becomes one argument of the script.
        for (std::string row; rows >> row;)
            args.push_back(row);
        talvtest::TempFolder scratch("talv-anal-");
        std::string expected;
        ASSERT_EQ(talvtest::RunPythonText(scratch, kMasks, args, &expected), 0);
        std::string got;
        // Joined with single blanks like the script's output, so the two texts can be compared as
        // they are.
        for (DWORD m : dialog.GetOptionMasks())
            got += (got.empty() ? "" : " ") + std::to_string(m);
        EXPECT_EQ(got, expected);
    }

    WvUIDlgAnalMode dialog(WvUIDlgAnalMode::GeneratorBuild);
    dialog.SetModes(defaults);
    guitest::RunModal([&] { return dialog.DoModal(); }, [&](QDialog*) {
        // Captions: the mode names, the default marked.
        EXPECT_EQ(Child<QComboBox>(&dialog, "idc_155")->currentText(), "12  x 12 (default)");
        EXPECT_EQ(Child<QCheckBox>(&dialog, "idc_1203")->text(), "OC3G");
        EXPECT_EQ(Child<QCheckBox>(&dialog, "idc_1215")->text(), "16  x 16");
        EXPECT_FALSE(Child<QGroupBox>(&dialog, "IDC_OPTION_AREA")->isVisible());
        // The first F5 shows the area and the second hides it again.
        QTest::keyClick(&dialog, Qt::Key_F5);
        EXPECT_TRUE(dialog.IsOptionShown());
        EXPECT_TRUE(Child<QGroupBox>(&dialog, "IDC_OPTION_AREA")->isVisible());
        QTest::keyClick(&dialog, Qt::Key_F5);
        EXPECT_FALSE(dialog.IsOptionShown());
        // Both changes are made just before Cancel, so they would show up below if Cancel kept
        // them.
        Child<QComboBox>(&dialog, "idc_153")->setCurrentIndex(0);
        Child<QCheckBox>(&dialog, "idc_1200")->setChecked(true);
        Click(&dialog, "IDCANCEL");
    });
    // After Cancel the getters return what was there before the dialog opened: the modes set
    // above, and zero masks because none were set.
    EXPECT_EQ(dialog.GetModes(), defaults);
    EXPECT_EQ(dialog.GetOptionMasks(), (WvAnalMasks{}));
}

// One synthetic day: eight hourly level-2A scenes of area 0, one of area
// 3, and a level-2B file.
class LevelThree : public Wizards {
protected:
    static void SetUpTestSuite()
    {
        // The static function here hides the one of the base class, so gtest would not run that by
        // itself. It also creates s_dir, which the lines below need.
        Wizards::SetUpTestSuite();
        const std::string& root = s_dir->Path();
        generator_scene::MakeDay(root, MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, "2400", "3000");
        int status = -1;
        // A scene of area 3 at the hour of one of the day's scenes, so that area is what page 1
        // can object to.
        const std::string made =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", root + "/area3", "--start", "2300", "2900", "--size",
                                  "48", "40", "--time", generator_scene::Hour(1), "--area", "3", "--level2"},
                                 &status);
        ASSERT_EQ(status, 0) << made;
        // A ninth scene of area 0, later than the day's eight. It replaces hour 0 once that has
        // been removed from the list.
        const std::string hour8 =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", root + "/hour8", "--start", "2300", "2900", "--size",
                                  "48", "40", "--time", generator_scene::Hour(8), "--level2"},
                                 &status);
        ASSERT_EQ(status, 0) << hour8;
        // The level-2B file takes its shape and time from the scene of hour 5, which is also the
        // time in its name.
        WvDataSetL2 shape(3, "");
        ASSERT_TRUE(shape.OpenDataSet(L2A(5).c_str(), SUBTYPE_L2A));
        WvDataSetL2 l2b(1, "");
        l2b.SetFileName(L2B().c_str());
        const int ids[] = {WvProductId::L2B_MASK};
        // The file must be closed as well as created before a wizard opens it. If creating fails,
        // closing is not tried.
        ASSERT_TRUE(l2b.CreateDataSet(root.c_str(), shape.GetFileNameTime(), 0, SUBTYPE_L2B, 1, ids, &shape, 1,
                                      nullptr) &&
                    l2b.CloseFile());
    }
    // Each hour lies in its own folder, so the paths differ in folder as well as in name.
    static std::string L2A(int h)
    {
        return s_dir->Path() + "/day/" + std::to_string(h) + "/TRUTH_L2A_GA_" + generator_scene::Hour(h) + ".he5";
    }
    static std::string Area3() { return s_dir->Path() + "/area3/TRUTH_L2A_GA3_" + generator_scene::Hour(1) + ".he5"; }
    static std::string Hour8() { return s_dir->Path() + "/hour8/TRUTH_L2A_GA_" + generator_scene::Hour(8) + ".he5"; }
    static std::string L2B() { return s_dir->Path() + "/ARDE_VEXA_L2B_GA_20071018050000.he5"; }
    static QStringList Paths(std::vector<std::string> paths)
    {
        QStringList list;
        for (const std::string& p : paths)
            list << QString::fromStdString(p);
        return list;
    }
    static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }
    // Page 1 with the day's eight files and both grids, then Next.
    static void FillFirstPage(WvUIL3Wizard& wizard)
    {
        std::vector<std::string> day;
        for (int h = 0; h < 8; ++h)
            day.push_back(L2A(h));
        wizard.Page1()->AddFiles(Paths(day));
        // Any text that is not empty gets past page 1; no files of these names exist.
        Child<QLineEdit>(&wizard, "idc_1018")->setText("sst");
        Child<QLineEdit>(&wizard, "idc_1019")->setText("par");
        Click(&wizard, "ID_WIZNEXT");
    }
};

// Page 1's add rules: one area, level-2A only, no file twice, unreadable
// files counted; Remove; exactly eight files, SST and PAR to go on; the
// names follow the earliest file listed.
TEST_F(LevelThree, AddAndRefuseRulesAndTheNamesGiven)
{
    guitest::App();
    Answer boxes(IDYES);
    WvDataScheduleL3 schedule((s_dir->Path() + "/config/workschedule_daily.ini").c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule());
    WvUIL3Wizard wizard(&schedule);
    wizard.show();
    WvUIL3Wizard1* page = wizard.Page1();
    // Page 3 has a line edit with this same object name. Child also searches by type, which keeps
    // the two apart.
    auto* list = Child<QListWidget>(&wizard, "idc_1008");
    auto* count = Child<QLineEdit>(&wizard, "idc_1009");

    struct Step {
        std::vector<std::string> add;
        std::string report;  // empty: no box
        int count;
    };
    const std::string none = s_dir->Path() + "/none.he5";
    // The list is kept from step to step, so the counts add up: 1 for a file given twice, 2 when
    // one of three is accepted, still 2 after a missing file, and 7 after five more. One bad file
    // does not stop the good ones given with it.
    const std::vector<Step> steps = {
        {{L2A(1), L2A(1)}, "Can't read some file\n[" + Name(L2A(1)) + "] is already added\n", 1},
        {{L2A(2), Area3(), L2B()},
         "Can't read some file\n[" + Name(Area3()) + "] area information is wrong\n[" + Name(L2B()) +
             "] is Not L2A File\n",
         2},
        {{none}, "Can't read some file\n", 2},
        {{L2A(0), L2A(3), L2A(4), L2A(5), L2A(6)}, "", 7},
    };
    for (const Step& s : steps) {
        // Remembered so that a step without a report can show that no new box came up.
        const size_t shown = boxes.texts.size();
        page->AddFiles(Paths(s.add));
        if (s.report.empty())
            EXPECT_EQ(boxes.texts.size(), shown);
        else
            EXPECT_EQ(boxes.texts.back(), s.report);
        EXPECT_EQ(list->count(), s.count);
        EXPECT_EQ(count->text().toInt(), s.count);
    }
    // Upper case is the same file.
    QString upper = QString::fromStdString(L2A(1));
    upper.replace("TRUTH_L2A", "truth_l2a");
    page->AddFiles({upper});
    EXPECT_EQ(list->count(), 7);

    // With seven files the number is the first complaint. Each of the following clicks mends one
    // thing and meets the next check: files, then SST, then PAR.
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(boxes.texts.back(), "Please select input data file(8 count)");
    page->AddFiles(Paths({L2A(7)}));
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(boxes.texts.back(), "Check SST file path");
    Child<QLineEdit>(&wizard, "idc_1018")->setText("/day/SST_20071018.he5");
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(boxes.texts.back(), "Check PAR file path");
    Child<QLineEdit>(&wizard, "idc_1019")->setText("/day/PAR_20071018.he5");

    // Remove: needs a selection; the earliest file goes and the first time follows.
    list->clearSelection();
    // A list widget keeps its current row apart from its selection, so both are cleared before
    // Remove is tried.
    list->setCurrentRow(-1);
    page->OnRemove();
    EXPECT_EQ(boxes.texts.back(), "Please select file to remove");
    list->setCurrentRow(2);  // hour 0, added third
    ASSERT_EQ(list->currentItem()->text().toStdString(), L2A(0));
    page->OnRemove();
    EXPECT_EQ(list->count(), 7);
    // Taking out a file does not open the list to another area while seven files of area 0 are in
    // it.
    page->AddFiles(Paths({Area3()}));
    EXPECT_EQ(boxes.texts.back(), "Can't read some file\n[" + Name(Area3()) + "] area information is wrong\n");
    // Back to eight files, now hours 1 to 8, which page 3 must show as first and last time.
    page->AddFiles(Paths({Hour8()}));
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page2());
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3());
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_1005")->text(), "2007-10-18 01:00:00");
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_1006")->text(), "2007-10-18 08:00:00");
    // The names take the earliest scene's time, so they start at hour 1 after hour 0 was removed.
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_1003")->text().toStdString(), PythonName("L3", 0, "20071018010000"));
    EXPECT_EQ(Child<QLineEdit>(&wizard, "idc_1008")->text().toStdString(), PythonName("L3P", 0, "20071018010000"));
    EXPECT_EQ(wizard.data.Paths().size(), 8u);

    // Page 3's checks in order.
    struct Finish {
        std::string target, l3, l3p, message;
    };
    // The rows are in the order of the checks: folder, L3 name, L3P name, equal names without
    // regard to case, plain names, and last the folder on disk.
    const std::vector<Finish> finishes = {
        {"", "a.he5", "b.he5", "Please select outdata path"},
        {"/tmp", "", "b.he5", "Please input L3 filename"},
        {"/tmp", "a.he5", "", "Please input L3P filename"},
        {"/tmp", "a.he5", "A.HE5", "Please check L3P filename"},
        {"/tmp", "a?.he5", "b.he5", "Output file names must be plain file names: a?.he5"},
        {"/nonexistent-talv", "a.he5", "b.he5",
         "Output folder /nonexistent-talv does not exist or cannot be written: No such file or directory"},
    };
    for (const Finish& f : finishes) {
        // Works on a copy, so a case does not change the wizard's own data for the next one.
        WvL3WizardData d = wizard.data;
        d.target = f.target.c_str();
        d.l3 = f.l3.c_str();
        d.l3p = f.l3p.c_str();
        EXPECT_EQ(wizard.Page3()->Validate(d).message.str(), f.message);
    }
}

// Page 2: only nLw among the daily products activates the composite with
// save bit 0 only; FGI without daily CHL is refused by the schedule. Page
// 1 cancels without asking, page 2 asks.
TEST_F(LevelThree, ProductsGoIntoTheSchedule)
{
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder dir("talv-wiz-daily-");
    const std::string path = dir.Path() + "/workschedule_daily.ini";
    WvDataScheduleL3 schedule(path.c_str(), 1);
    // The file is written at once, because its text is compared before and after a refused step.
    ASSERT_TRUE(schedule.InitSchedule() && schedule.WriteParameters());
    {
        WvUIL3Wizard wizard(&schedule);
        wizard.show();
        Click(&wizard, "IDCANCEL");
        // Page 1 has no selection worth asking about, so Cancel closes the wizard without a box.
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
    }
    WvUIL3Wizard wizard(&schedule);
    wizard.show();
    FillFirstPage(wizard);
    ASSERT_EQ(wizard.currentPage(), wizard.Page2());
    EXPECT_TRUE(Child<QCheckBox>(&wizard, "idc_231")->isChecked());
    EXPECT_TRUE(Child<QComboBox>(&wizard, "idc_20000")->isEnabled());
    // These are switched off so that nLw alone is left of the daily products. FGI is still ticked
    // and lacks its CHL, so the next click is refused.
    for (const char* id : {"idc_223", "idc_224", "idc_225", "idc_226", "idc_228", "idc_229"})
        Child<QCheckBox>(&wizard, id)->setChecked(false);
    const std::string before = talvtest::ReadText(path);
    Click(&wizard, "ID_WIZNEXT");
    EXPECT_EQ(wizard.currentPage(), wizard.Page2());
    EXPECT_NE(boxes.texts.back().find("FGI"), std::string::npos) << boxes.texts.back();
    // As on the level-2 page, a refused selection leaves the file as it was.
    EXPECT_EQ(talvtest::ReadText(path), before);

    Child<QCheckBox>(&wizard, "idc_231")->setChecked(false);
    // The list beside the box follows it: usable while ticked, as checked above, and disabled now.
    EXPECT_FALSE(Child<QComboBox>(&wizard, "idc_20000")->isEnabled());
    Child<QCheckBox>(&wizard, "idc_233")->setChecked(false);  // PP needs the composite's CHL too
    Child<QCheckBox>(&wizard, "idc_234")->setChecked(false);
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3()) << boxes.texts.back();
    std::istringstream lines(Python(kReadSchedule, {path, "L2_DAILY"}));
    std::vector<std::string> works;
    for (std::string line; std::getline(lines, line);)
        works.push_back(line);
    ASSERT_EQ(works.size(), 8u);
    // name activate mode modesave server productsave
    EXPECT_EQ(works[0].substr(0, 9), "PREPARE 1");
    EXPECT_EQ(works[1].substr(0, 12), "DAILY_COMP 1");
    // Bit 7 (no daily band) is left as the schedule held it.
    EXPECT_EQ(std::stoi(works[1].substr(works[1].rfind(' ') + 1)) & 0x7F, 1) << "save bit 0 only";
    EXPECT_EQ(works[2].substr(0, 5), "FGI 0");
    Click(&wizard, "IDCANCEL");
    EXPECT_EQ(boxes.texts.back(), "Are you sure cancel this job?");
}

// Page 3's target folder can be typed as well as browsed for.
TEST_F(LevelThree, TargetFolderCanBeTyped)
{
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder dir("talv-wiz-target-");
    WvDataScheduleL3 schedule((dir.Path() + "/workschedule_daily.ini").c_str(), 1);
    ASSERT_TRUE(schedule.InitSchedule() && schedule.WriteParameters());
    WvUIL3Wizard wizard(&schedule);
    wizard.show();
    FillFirstPage(wizard);
    // The default selection is accepted as it stands, so page 2 needs no change here.
    Click(&wizard, "ID_WIZNEXT");
    ASSERT_EQ(wizard.currentPage(), wizard.Page3()) << (boxes.texts.empty() ? "" : boxes.texts.back());
    auto* target = Child<QLineEdit>(&wizard, "idc_1004");
    target->setFocus();
    // Sent key by key, so the field must accept typing; setText would also work on a read-only
    // field.
    QTest::keyClicks(target, QString::fromStdString(dir.Path()));
    EXPECT_EQ(target->text().toStdString(), dir.Path());
    Click(&wizard, "ID_WIZFINISH");
    // The proposed names are free in the new folder, so typing the target is all that Finish
    // needs.
    EXPECT_EQ(wizard.result(), QDialog::Accepted) << (boxes.texts.empty() ? "" : boxes.texts.back());
    EXPECT_EQ(wizard.data.target.str(), dir.Path());
}

// The current-vector dialog's output chooser: a name typed without
// extension becomes a ".txt" file.
TEST_F(LevelThree, CurrentVectorOutputTakesTxt)
{
    guitest::App();
    Answer boxes(IDYES);
    talvtest::TempFolder out("talv-wcv-out-");
    WvUIGenerateL2WCV dialog;
    dialog.show();
    // The click opens the file chooser and returns only after it has closed, so it is the blocking
    // function. The second function then types the name into the chooser.
    guitest::RunModal(
        [&] {
            Click(&dialog, "idc_153");
            return 1;
        },
        [&](QDialog* chooser) { guitest::TypeFileName(chooser, QString::fromStdString(out.Path()), "vectors"); });
    EXPECT_EQ(Child<QLineEdit>(&dialog, "idc_139")->text().toStdString(), out.Path() + "/vectors.txt");
}

// The current-vector dialog: level-2A inputs only, blanks are empty, the
// same file twice is accepted.
TEST_F(LevelThree, CurrentVectorInputChecks)
{
    guitest::App();
    Answer boxes(IDYES);
    WvUIGenerateL2WCV dialog;
    EXPECT_TRUE(dialog.ChooseInput(0, L2A(1).c_str()));
    // A refused file must not replace the one chosen before, which the check of the first field
    // below shows.
    EXPECT_FALSE(dialog.ChooseInput(0, L2B().c_str()));
    EXPECT_EQ(boxes.texts.back(), "It's not L2A Image File");
    EXPECT_FALSE(dialog.ChooseInput(1, (s_dir->Path() + "/none.he5").c_str()));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "idc_1011")->text().toStdString(), L2A(1));
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "idc_138")->text().isEmpty());

    struct Case {
        WvWCVData data;
        const char* message;
    };
    // The fields are checked in the order first input, second input, output. The last case shows
    // that the two inputs may be equal.
    const std::vector<Case> cases = {
        {{"", "b", "c"}, "Please input Input File #1"},
        {{"a", "", "c"}, "Please input Input File #2"},
        {{"a", "b", ""}, "Please input Output File"},
        {{"a", "a", "c"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.Validate(c.data).toStdString(), c.message);

    // A field with nothing but blanks counts as empty, and OK leaves the dialog open.
    dialog.SetData({"  ", L2A(1).c_str(), "/tmp/wcv.txt"});
    Click(&dialog, "IDOK");
    EXPECT_EQ(boxes.texts.back(), "Please input Input File #1");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.SetData({(" " + L2A(1)).c_str(), L2A(1).c_str(), " /tmp/wcv.txt "});
    Click(&dialog, "IDOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The blanks around the paths are gone from what the dialog returns.
    EXPECT_EQ(dialog.GetFirstPath().str(), L2A(1));
    EXPECT_EQ(dialog.GetSecondPath().str(), L2A(1));
    EXPECT_EQ(dialog.GetOutputFile().str(), "/tmp/wcv.txt");
}

// The vectors' file is checked at OK against the two scenes it is made
// from, however spelled: refused; an existing other file is asked about
// once, and No keeps the dialog open with the file untouched.
TEST_F(LevelThree, CurrentVectorOutputNeverReplacesAScene)
{
    guitest::App();
    talvtest::TempFolder out("talv-wcv-out-");
    fs::create_directory(out.Path() + "/sub");
    // The link leads to the second input under another name and folder, so comparing the path
    // texts would not find it out.
    fs::create_symlink(L2A(2), out.Path() + "/link.he5");
    talvtest::WriteText(out.Path() + "/kept.txt", "someone's vectors");
    const std::string l2aName = fs::path(L2A(1)).filename().string();
    struct Case {
        std::string output;
        const char* message;
    };
    // The first three rows spell the first input in different ways, and the fourth reaches the
    // second input through the link. The last two are no inputs: one exists already, the other
    // lies in a folder that does not exist.
    const Case cases[] = {
        {L2A(1), "The output file is one of the input files"},
        {s_dir->Path() + "/day/1/./" + l2aName, "The output file is one of the input files"},
        {s_dir->Path() + "/day/2/../1/" + l2aName, "The output file is one of the input files"},
        {out.Path() + "/link.he5", "The output file is one of the input files"},
        {out.Path() + "/kept.txt", "already exists"},
        {out.Path() + "/missing/vectors.txt", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Hashes of both scenes and the existing file, taken before the dialog opens and compared
        // after OK to show that none was written to.
        const std::string before = talvtest::Shell("sha256sum < '" + L2A(1) + "'; sha256sum < '" + L2A(2) +
                                                   "'; sha256sum < '" + out.Path() + "/kept.txt'");
        // No is what keeps the existing file in the case that asks. Both the refusals and this
        // answer must leave the dialog open.
        Answer boxes(IDNO);
        WvUIGenerateL2WCV dialog;
        dialog.show();
        dialog.SetData({L2A(1).c_str(), L2A(2).c_str(), c.output.c_str()});
        Click(&dialog, "IDOK");
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_NE(boxes.texts.back().find(c.message), std::string::npos) << boxes.texts.back();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(talvtest::Shell("sha256sum < '" + L2A(1) + "'; sha256sum < '" + L2A(2) + "'; sha256sum < '" +
                                  out.Path() + "/kept.txt'"),
                  before);
        // Checking the output path must not create the folder that it lacks.
        EXPECT_FALSE(fs::exists(out.Path() + "/missing"));
    }
}

}  // namespace
