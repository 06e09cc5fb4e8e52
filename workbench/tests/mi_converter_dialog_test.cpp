// The MI projection converter dialog driven by object name: a chosen MI
// file fills the projection edits, Generate's refusals in their order (the
// MI file as output, however spelled, and a question before a file is
// replaced), and a job that fails (no auxiliary file) re-enables the dialog
// and shows why.
#include "WvDlgMI2VEXA.h"

#include "WvCommonObj/WvUITALVOption.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Drives a WvDlgMI2VEXA through its child widgets and compares what it shows, refuses or leaves on
// disk. The fixture generates one MI file in a temporary folder, and the test bodies then build
// dialogs on the shared option object. They load the file with ReadMIFile, change edits looked up
// by object name, and either click Generate or pass a request to Validate. Messages are caught by
// a recorder created just before the step under test, so its count covers that step alone. The
// last two tests get past the refusals to the start of the job.
class MIConverterDialog : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Qt widgets need an application object, so this comes before a test body constructs a
        // dialog.
        guitest::App();
        // A fatal failure in SetUp keeps the test body from running, so no test reads an MI file
        // that was not made.
        ASSERT_EQ(talvtest::RunPython(MAKE_MI, {Path("mi.h5"), "normal"}), 0);
        m_option.SetAuxPath(Dir().c_str());
    }
    // ASSERT cannot be used in a function that returns a value, so a wrong id or widget type is
    // recorded and null comes back. Callers dereference the result directly, so the id must exist
    // with exactly this widget class.
    template <class W>
    W* Control(WvDlgMI2VEXA& dialog, const char* id)
    {
        W* widget = dialog.findChild<W*>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // The dialogs receive a pointer to this object. As a fixture member it outlives the dialogs,
    // which are local to the test bodies.
    WvUITALVOption m_option;
};

TEST_F(MIConverterDialog, AChosenFileFillsTheProjection)
{
    WvDlgMI2VEXA dialog(&m_option);
    ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("mi.h5"))), 1);
    EXPECT_EQ(Control<QLineEdit>(dialog, "idc_1167")->text().toStdString(), Path("mi.h5"));
    EXPECT_EQ(Control<QSpinBox>(dialog, "idc_1168")->value(), 2046625);
    EXPECT_EQ(Control<QSpinBox>(dialog, "idc_1169")->value(), 2046625);
    EXPECT_EQ(Control<QSpinBox>(dialog, "idc_1170")->value(), 275);
    EXPECT_EQ(Control<QSpinBox>(dialog, "idc_1171")->value(), 275);
    EXPECT_NEAR(Control<QDoubleSpinBox>(dialog, "idc_1172")->value(), 128.2, 1e-4);
    EXPECT_NEAR(Control<QDoubleSpinBox>(dialog, "idc_1174")->value(), 6356.584, 1e-3);
    EXPECT_NEAR(Control<QDoubleSpinBox>(dialog, "idc_1175")->value(), 6378.169, 1e-3);

    // Created after the successful read, so the single message counted below belongs to the failed
    // one.
    guitest::MessageBoxRecorder boxes;
    EXPECT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("none.h5"))), 0);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(Control<QLineEdit>(dialog, "idc_1167")->text().toStdString(), Path("mi.h5"));  // kept
}

TEST_F(MIConverterDialog, GenerateRefusesInOrder)
{
    struct Case {
        bool chooseFile;
        const char* grid;
        // Zero is a real test value here, so "leave the spin box alone" needs a negative number.
        int lineFactor;  // -1: as read
        const char* message;
    };
    // The rows advance one check at a time. In the first both names are missing yet only the MI
    // name is reported; the last has both names and fails on the zero line factor.
    const Case cases[] = {
        {false, "", -1, "MI filename is empty."},
        {true, "", -1, "VEXA filename is empty."},
        {true, "out.he5", 0, "MI file is invalid."},
    };
    for (const Case& c : cases) {
        WvDlgMI2VEXA dialog(&m_option);
        if (c.chooseFile) {
            ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("mi.h5"))), 1);
        }
        // Path("") would not be an empty name, so the empty literal is turned into an empty
        // QString explicitly.
        Control<QLineEdit>(dialog, "idc_1166")->setText(*c.grid ? QString::fromStdString(Path(c.grid)) : QString());
        if (c.lineFactor >= 0)
            Control<QSpinBox>(dialog, "idc_1169")->setValue(c.lineFactor);
        guitest::MessageBoxRecorder boxes;
        // The message is checked straight after the click with no event loop in between, so a
        // refusal has to be raised within the click itself.
        QTest::mouseClick(Control<QPushButton>(dialog, "idc_1173"), Qt::LeftButton);
        ASSERT_EQ(boxes.texts().size(), 1u) << c.message;
        EXPECT_EQ(boxes.texts()[0], c.message);
        EXPECT_TRUE(dialog.isEnabled());
    }
}

// Calls Validate directly on altered copies of one good request, which reaches states the widgets
// are not used to produce here, such as an empty dataset list or a negative radius.
TEST_F(MIConverterDialog, ValidateRefusesInOrder)
{
    WvDlgMI2VEXA dialog(&m_option);
    ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("mi.h5"))), 1);
    Control<QLineEdit>(dialog, "idc_1166")->setText(QString::fromStdString(Path("out.he5")));
    const miconvert::MIConvertRequest read = dialog.GetData();
    // With no datasets in the starting request, the "accepted" row would fail and the "no
    // datasets" row would prove nothing.
    ASSERT_FALSE(read.datasets.empty());
    using Change = void (*)(miconvert::MIConvertRequest&);
    struct Case {
        const char* name;
        Change change;
        const char* message;
    };
    const Case cases[] = {
        {"accepted", [](miconvert::MIConvertRequest&) {}, ""},
        {"no MI file", [](miconvert::MIConvertRequest& r) { r.miPath.clear(); }, "MI filename is empty."},
        {"no grid file", [](miconvert::MIConvertRequest& r) { r.gridPath.clear(); }, "VEXA filename is empty."},
        {"the MI file first",
         [](miconvert::MIConvertRequest& r) {
             // Both names are cleared to show which check comes first: the MI message wins over
             // the VEXA one.
             r.miPath.clear();
             r.gridPath.clear();
         },
         "MI filename is empty."},
        {"no column factor", [](miconvert::MIConvertRequest& r) { r.columnFactor = 0; }, "MI file is invalid."},
        {"no line factor", [](miconvert::MIConvertRequest& r) { r.lineFactor = 0; }, "MI file is invalid."},
        {"no datasets", [](miconvert::MIConvertRequest& r) { r.datasets.clear(); }, "MI file is invalid."},
        {"no polar radius", [](miconvert::MIConvertRequest& r) { r.polarRadius = 0; }, "MI file is invalid."},
        {"a negative equator radius", [](miconvert::MIConvertRequest& r) { r.equatorRadius = -1; },
         "MI file is invalid."},
        {"negative offsets", [](miconvert::MIConvertRequest& r) { r.columnOffset = r.lineOffset = -5; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per row, so one row's change does not leak into the next.
        miconvert::MIConvertRequest data = read;
        c.change(data);
        EXPECT_EQ(dialog.Validate(data).toStdString(), c.message);
    }
}

// The grid file and its unprojected copy are never the MI file, however the
// name is spelled; a file there is asked about first (No: nothing runs).
TEST_F(MIConverterDialog, GenerateNeverWritesOverTheMIFileAndAsksBeforeReplacing)
{
    namespace fs = std::filesystem;
    // The bytes are kept from before the links are made, for the comparison after the loop.
    const std::string mi = Path("mi.h5"), bytes = talvtest::ReadText(mi);
    // Opening either link for writing would change mi.h5 itself, although neither path matches it
    // as text.
    fs::create_symlink(mi, Path("link.he5"));
    fs::create_hard_link(mi, Path("hard.he5"));
    // Serves as the input of the sixth case. The grid name "grid" there gives an unprojected copy
    // called grid_original.he5, so the clash is with the derived name and not with the name typed.
    fs::copy_file(mi, Path("grid_original.he5"));
    const fs::path folder(Dir());
    talvtest::WriteText(Path("old.he5"), "old");
    struct Case {
        const char* what;
        std::string input, grid;
        std::string message;
    };
    const std::string refused = "The output file is one of the input files\n";
    const Case cases[] = {
        {"typed", mi, mi, refused + mi},
        {"./", mi, (folder / "." / "mi.h5").string(), refused + mi},
        {"../", mi, (folder / ".." / folder.filename() / "mi.h5").string(), refused + mi},
        {"symbolic link", mi, Path("link.he5"), refused + mi},
        {"hard link", mi, Path("hard.he5"), refused + mi},
        {"the unprojected copy's name", Path("grid_original.he5"), Path("grid"), refused + Path("grid_original.he5")},
        {"an existing file", mi, Path("old.he5"), Path("old.he5") + " already exists.\nDo you want to replace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The input differs between cases, so its content is taken per case and compared after the
        // click.
        const std::string before = talvtest::ReadText(c.input);
        WvDlgMI2VEXA dialog(&m_option);
        ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(c.input)), 1);
        Control<QLineEdit>(dialog, "idc_1166")->setText(QString::fromStdString(c.grid));
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(Control<QPushButton>(dialog, "idc_1173"), Qt::LeftButton);
        // Comparing the whole list also proves that a refused name is not followed by the replace
        // question.
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(dialog.isEnabled()) << "no job started";
        EXPECT_EQ(talvtest::ReadText(c.input), before);
    }
    EXPECT_EQ(talvtest::ReadText(mi), bytes);
    EXPECT_EQ(talvtest::ReadText(Path("old.he5")), "old");
    // In the derived-name case the typed grid file itself did not exist, so it must not have been
    // created before the refusal.
    EXPECT_FALSE(talvtest::Exists(Path("grid")));
}

TEST_F(MIConverterDialog, AFailedJobReEnablesTheDialogAndSaysWhy)
{
    WvDlgMI2VEXA dialog(&m_option);
    ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("mi.h5"))), 1);
    Control<QLineEdit>(dialog, "idc_1166")->setText(QString::fromStdString(Path("out.he5")));
    guitest::MessageBoxRecorder boxes;
    QTest::mouseClick(Control<QPushButton>(dialog, "idc_1173"), Qt::LeftButton);
    // Being enabled is not enough to wait for, since the dialog is also enabled before a job
    // starts. Requiring the message too marks the end of the job; the wait gives up after 20
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isEnabled() && !boxes.texts().empty(); }, 20000));
    ASSERT_EQ(boxes.texts().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the reason free.
    EXPECT_EQ(boxes.texts()[0].rfind("Failed to Open DataSet L2AUX : ", 0), 0u) << boxes.texts()[0];
    EXPECT_EQ(dialog.GetJobResult(), 0);
    EXPECT_FALSE(talvtest::Exists(Path("out.he5")));
}

TEST_F(MIConverterDialog, AJobThatCannotStartSaysSoAndWritesNothing)
{
    WvDlgMI2VEXA dialog(&m_option);
    ASSERT_EQ(dialog.ReadMIFile(QString::fromStdString(Path("mi.h5"))), 1);
    Control<QLineEdit>(dialog, "idc_1166")->setText(QString::fromStdString(Path("out.he5")));
    guitest::MessageBoxRecorder boxes;
    {
        // The scope limits the refusal to the click, and the count proves that the click really
        // tried to start one thread rather than being turned down earlier.
        talvtest::RefusedThreadStart refused;
        QTest::mouseClick(Control<QPushButton>(dialog, "idc_1173"), Qt::LeftButton);
        ASSERT_EQ(refused.GetRefused(), 1);
    }
    // No wait is needed here: with no job running, the message and the enabled dialog must be
    // there when the click returns.
    EXPECT_EQ(boxes.texts().size(), 1u);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_FALSE(talvtest::Exists(Path("out.he5")));
}

}  // namespace
