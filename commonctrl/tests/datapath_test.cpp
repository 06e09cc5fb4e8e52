// The data-path dialog over a private registry store (read back by Python's
// configparser and by a fresh options object) and the save-as dialog's
// checks, driven by object name.
#include "WvCommonCtrl/WvDlgDataParmSaveAs.h"
#include "WvCommonCtrl/WvDlgWvOption.h"

#include "WvCommonObj/WvUITALVOption.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvUtil/WvUtil.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The three folders of "Software\TALV" as configparser reads them from the
// machine hive's file: "<PATH_AUX>|<TALV_CONF_PATH>|<TALV_CONF_PATH_INTER>".
std::string StoredFolders(const talvtest::TempFolder& scratch)
{
    // Interpolation is off so that a percent sign in a path stays literal, only the equals sign
    // splits a line, and optionxform keeps the case of the names. A value such as sz:"/tmp/aux"
    // becomes /tmp/aux: four characters go at the front and the closing quote at the end. A value
    // in another form trips the assert and makes the script fail.
    const std::string script = R"(
import configparser, sys
parser = configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',))
parser.optionxform = str
# The hive's root key is the section "[]", which configparser does not take.
text = open(sys.argv[2], encoding='utf-8').read()
parser.read_string('\n'.join('[(root)]' if line == '[]' else line for line in text.splitlines()))
section = next(s for s in parser.sections() if s.lower() == 'software\\talv')
def value(name):
    text = parser[section]['"%s"' % name]
    assert text.startswith('sz:"') and text.endswith('"'), text
    return text[4:-1]
with open(sys.argv[1], 'w') as out:
    out.write('|'.join(value(n) for n in ('PATH_AUX', 'TALV_CONF_PATH', 'TALV_CONF_PATH_INTER')))
)";
    std::string out;
    // The script gets the output file as its first argument and the hive as its second. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
    // failure the caller compares whatever is in out.
    EXPECT_EQ(talvtest::RunPythonText(scratch, script, {platform::RegistryStoreDir() + "/HKEY_LOCAL_MACHINE.hive"}, &out),
              0);
    return out;
}

// Sets up a store whose three folders do not exist, beside real folders that a test can type in to
// mend it. A dialog opened on the stored values therefore fails its check until a test types other
// folders or creates the missing ones.
class DataPath : public talvtest::IsolatedStore {
protected:
    void SetUp() override
    {
        // The base goes first so that the values set below land in its isolated store.
        talvtest::IsolatedStore::SetUp();
        // The folder elsewhere exists but stays empty. It separates a missing folder from a folder
        // without the auxiliary file.
        for (const char* folder : {"aux", "rt", "inter", "elsewhere"})
            fs::create_directories(Root() / folder);
        // The dialog looks only for the file's presence, so one byte of content is enough for
        // these tests.
        Touch(Root() / "aux" / WvUITALVOption::kAuxFileName);
        // The store points at folders that are gone.
        talvtest::SetTALVValue("PATH_AUX", (Root() / "gone-aux").c_str());
        talvtest::SetTALVValue("TALV_CONF_PATH", (Root() / "gone-rt").c_str());
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", (Root() / "gone-inter").c_str());
    }

    fs::path Root() const { return m_scratch.Path(); }
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }
    // Replaces the whole text at once, without key events. The id must name a line edit of this
    // dialog, because the pointer is used as found.
    static void Type(QDialog* dialog, const char* id, const fs::path& text)
    {
        dialog->findChild<QLineEdit*>(id)->setText(QString::fromStdString(text.string()));
    }
    static void Click(QDialog* dialog, const char* id) { QTest::mouseClick(dialog->findChild<QPushButton*>(id), Qt::LeftButton); }

    // As a member it exists before SetUp runs, which Root() relies on there.
    talvtest::TempFolder m_scratch{"talv-paths-"};
};

TEST_F(DataPath, OkStaysUntilEveryFolderExistsThenWritesTheStore)
{
    // The options read the store when they are constructed, so the fixture's values have to be in
    // place by now. The dialog then fills its fields from this object.
    WvUITALVOption options;
    WvDlgWvOption dialog(&options);
    EXPECT_EQ(dialog.windowTitle(), "Data Path Setting");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_67")->text().toStdString(), (Root() / "gone-aux").string());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_69")->text(), WvUITALVOption::kAuxFileName);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("idc_69")->isReadOnly());

    // Has to exist before the first refused OK. It collects the text of each message box, and the
    // list keeps growing for as long as the recorder lives.
    guitest::MessageBoxRecorder boxes;
    // One press of OK: the three folders typed in and the message expected in answer.
    struct Try {
        const char* name;
        fs::path aux, rt, inter;
        const char* message;  // null: the dialog closes
    };
    // The first row breaks all three folders yet expects one message, so the check stops at the
    // first failure. Each later row mends what the row before it reported, which walks through the
    // order: auxiliary folder, its file, real-time folder, interactive folder.
    const Try tries[] = {
        {"as stored", Root() / "gone-aux", Root() / "gone-rt", Root() / "gone-inter", "Check AUX  Path"},
        {"aux without its file", Root() / "elsewhere", Root() / "rt", Root() / "inter", "Check AUX-HDF File Path"},
        {"real-time missing", Root() / "aux", Root() / "gone-rt", Root() / "inter", "Check Real-time parameter Path"},
        {"interactive missing", Root() / "aux", Root() / "rt", Root() / "gone-inter", "Check Interactive parameter Path"},
        {"all there", Root() / "aux", Root() / "rt", Root() / "inter", nullptr},
    };
    // Grows along with the recorder's list, so each comparison also shows that the last press
    // added one box at most.
    std::vector<std::string> expectedMessages;
    // The first function runs the dialog and supplies the result; the second drives the dialog
    // while it is open.
    const int result = guitest::RunModal([&] { return dialog.exec(); },
                                         [&](QDialog* shown) {
                                             // All rows share one run of the dialog, which works
                                             // because a refused OK leaves it open. The accepted
                                             // row must stay last, as it ends the run.
                                             for (const Try& t : tries) {
                                                 SCOPED_TRACE(t.name);
                                                 Type(shown, "idc_67", t.aux);
                                                 Type(shown, "idc_71", t.rt);
                                                 Type(shown, "idc_65", t.inter);
                                                 Click(shown, "IDOK");
                                                 if (t.message != nullptr)
                                                     expectedMessages.push_back(t.message);
                                                 EXPECT_EQ(boxes.texts(), expectedMessages);
                                                 // Hidden exactly when no message was expected, so
                                                 // this covers both the refused rows and the accepted
                                                 // one.
                                                 EXPECT_EQ(shown->isVisible(), t.message != nullptr);
                                                 // Written before the check, refused or not.
                                                 EXPECT_EQ(StoredFolders(m_scratch), t.aux.string() + "|" +
                                                                                         t.rt.string() + "|" +
                                                                                         t.inter.string());
                                             }
                                         });
    EXPECT_EQ(result, QDialog::Accepted);
    const std::string written = (Root() / "aux").string() + "|" + (Root() / "rt").string() + "|" +
                                (Root() / "inter").string();
    EXPECT_EQ(StoredFolders(m_scratch), written);
    // The options object passed to the dialog carries the new folders too, so its owner need not
    // read the store again.
    EXPECT_STREQ(options.GetConfigPath().GetString(), (Root() / "rt").c_str());
    // Constructed after the dialog has closed, so its folders can only come from the store and not
    // from the object the dialog changed.
    const WvUITALVOption reread;
    EXPECT_STREQ(reread.GetAuxPath().GetString(), (Root() / "aux").c_str());
    EXPECT_STREQ(reread.GetInterConfigPath().GetString(), (Root() / "inter").c_str());
}

// Cancel, Esc and the close box write the options' folders (not the
// fields) and leave only once they pass the check.
TEST_F(DataPath, CancelStaysWhileTheFoldersInHandFailTheCheck)
{
    // The fixture's starting values, which must still be in the store after each attempt to leave
    // and at the end.
    const std::string stored = (Root() / "gone-aux").string() + "|" + (Root() / "gone-rt").string() + "|" +
                               (Root() / "gone-inter").string();
    WvUITALVOption options;
    WvDlgWvOption dialog(&options);
    guitest::MessageBoxRecorder boxes;
    int result = guitest::RunModal([&] { return dialog.exec(); },
                                   [&](QDialog* shown) {
                                       // A valid folder goes into the field, but Cancel checks the
                                       // folders held by the options, so the complaint about the
                                       // auxiliary path still comes.
                                       Type(shown, "idc_67", Root() / "aux");
                                       Click(shown, "IDCANCEL");
                                       QTest::keyClick(shown, Qt::Key_Escape);
                                       shown->close();
                                       EXPECT_TRUE(shown->isVisible()) << "the stored folders are missing";
                                       // Three ways out were tried, the button, Esc and the close
                                       // box, and each must give the same single message.
                                       EXPECT_EQ(boxes.texts(), std::vector<std::string>(3, "Check AUX  Path"));
                                       EXPECT_EQ(StoredFolders(m_scratch), stored) << "the fields are not taken";
                                       // The folders come into being: Cancel leaves.
                                       for (const char* folder : {"gone-aux", "gone-rt", "gone-inter"})
                                           fs::create_directories(Root() / folder);
                                       // Without this file the folder alone would still be
                                       // refused, with the message about the file instead of the
                                       // one about the path.
                                       Touch(Root() / "gone-aux" / WvUITALVOption::kAuxFileName);
                                       Click(shown, "IDCANCEL");
                                   });
    // Passing the check does not turn a Cancel into an acceptance: the result stays Rejected and
    // the options keep their folders.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(StoredFolders(m_scratch), stored);
    EXPECT_STREQ(options.GetAuxPath().GetString(), (Root() / "gone-aux").c_str());
}

TEST_F(DataPath, AStoreOtherUsersMayWriteIsNeitherReadNorWritten)
{
    const std::string hive = platform::RegistryStoreDir() + "/HKEY_LOCAL_MACHINE.hive";
    // Anyone could have planted these folders.
    talvtest::SetTALVValue("PATH_AUX", (Root() / "aux").c_str());
    // Mode 0666 lets group and others write the hive. The value set just before names a folder
    // that exists, so if the store were still read, the options would show that folder and not the
    // default.
    ASSERT_EQ(chmod(hive.c_str(), 0666), 0);
    const std::string exe = WvUtil::GetModuleDir().GetString();
    WvUITALVOption options;
    EXPECT_EQ(std::string(options.GetAuxPath().GetString()), exe + "/VEXA/data/auxdata") << "the built-in default";

    // The dialog works on options that hold the defaults, since nothing was taken from the store.
    WvDlgWvOption dialog(&options);
    guitest::MessageBoxRecorder boxes;
    const int result = guitest::RunModal([&] { return dialog.exec(); },
                                         [&](QDialog* shown) {
                                             // All three folders exist and the auxiliary file is
                                             // in place, so the folder check has nothing to refuse
                                             // and only the saving can fail.
                                             Type(shown, "idc_67", Root() / "aux");
                                             Type(shown, "idc_71", Root() / "rt");
                                             Type(shown, "idc_65", Root() / "inter");
                                             Click(shown, "IDOK");
                                             // A failed save keeps the dialog open, just as a
                                             // failed check does, so what was typed is not lost.
                                             EXPECT_TRUE(shown->isVisible());
                                             Click(shown, "IDCANCEL");
                                         });
    EXPECT_EQ(result, QDialog::Rejected);
    // One box in all: the OK reports the failed save and the Cancel after it adds none. The size
    // is asserted first because the next line reads element 0.
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "The data paths could not be saved");
    ASSERT_EQ(chmod(hive.c_str(), 0644), 0);
    EXPECT_EQ(StoredFolders(m_scratch).substr(0, (Root() / "aux").string().size()), (Root() / "aux").string())
        << "the store as it was";
}

TEST_F(DataPath, BrowseOpensOnTheFieldsFolderAndTakesTheChoice)
{
    WvUITALVOption options;
    WvDlgWvOption dialog(&options);
    // Ties a browse button to the field it fills and to the title its folder dialog must show.
    struct Row {
        const char* edit;
        const char* button;
        const char* caption;
    };
    const Row rows[] = {{"idc_67", "idc_68", "Select Aux File Path"},
                        {"idc_71", "idc_72", "Select Realtime Process Parameter Path"},
                        {"idc_65", "idc_66", "Select Interactive Processor Parameter Path"}};
    // Shown without exec, so that the folder dialogs opened below are the modal ones that RunModal
    // drives.
    dialog.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        // Each field starts at the rt folder, which none of them holds by default, so a browser
        // opening there must have taken it from the field.
        Type(&dialog, row.edit, Root() / "rt");
        // Filled in while the browser is open and checked after it has closed, once the click has
        // returned.
        QString caption, opened;
        guitest::RunModal(
            [&] {
                // The click returns only when the browser closes, because the browser runs its own
                // event loop inside the button's handler. The 0 merely gives RunModal something to
                // return.
                Click(&dialog, row.button);
                return 0;
            },
            [&](QDialog* browser) {
                caption = browser->windowTitle();
                // value(0) gives an empty string for an empty list, so a browser without a
                // selection fails the comparison below instead of stopping the program.
                opened = static_cast<QFileDialog*>(browser)->selectedFiles().value(0);
                // The folder's listing lands in the background and may reset
                // the choice: choose until the choice holds.
                auto* files = static_cast<QFileDialog*>(browser);
                const QString inter = QString::fromStdString((Root() / "inter").string());
                (void)QTest::qWaitFor(
                    [&] {
                        // With the name field empty and nothing selected, a folder-choosing
                        // QFileDialog reports its current directory as the selection, so each
                        // round sets the directory and clears any name left there.
                        files->setDirectory(inter);
                        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
                            name->clear();
                        // Runs the event loop for 50 milliseconds, which gives a late listing the
                        // chance to upset the choice before it is tested. The rounds go on until
                        // the choice holds or 3 seconds have passed.
                        QTest::qWait(50);
                        return files->selectedFiles().value(0) == inter;
                    },
                    3000);
                // Ends the nested loop with the choice made, after which the button's handler puts
                // the folder into its field.
                browser->accept();
            });
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(opened.toStdString(), (Root() / "rt").string());
        EXPECT_EQ(dialog.findChild<QLineEdit*>(row.edit)->text().toStdString(), (Root() / "inter").string());
    }
}

// ---- save as a new version ----

TEST(SaveAsTest, ChecksInOrderWithTheFieldAtFault)
{
    WvDlgDataParmSaveAs dialog;
    // SetVersion takes the previous version, and the dialog proposes the next one by adding 1: 1.5
    // becomes 2.5.
    dialog.SetVersion(1.5f);
    EXPECT_FLOAT_EQ(dialog.GetVersion(), 2.5f);
    // The data lists whether the version text was a number, the version, the title, the author and
    // the description, in that order.
    struct Case {
        const char* name;
        WvSaveAsData data;
        const char* message;
        UINT control;
    };
    // Rows with several faults fix the order of the checks. The version below the previous one
    // comes with three empty texts and still reports the version; the missing author comes with no
    // description and reports the author. The limit is strict: 1.5 is refused and 1.5001 accepted.
    const Case cases[] = {
        {"accepted", {true, 2.5f, "t", "a", "d"}, nullptr, 0},
        {"not a number", {false, 0.0f, "t", "a", "d"}, "Please enter a number.", 76},
        {"the previous version again", {true, 1.5f, "t", "a", "d"}, "Check Version", 76},
        {"below the previous", {true, 1.25f, "", "", ""}, "Check Version", 76},
        {"just above the previous", {true, 1.5001f, "t", "a", "d"}, nullptr, 0},
        {"no title", {true, 3.0f, "", "a", "d"}, "Check Title", 77},
        {"no author", {true, 3.0f, "t", "", ""}, "Check Author", 78},
        {"no description", {true, 3.0f, "t", "a", ""}, "Check Description", 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = dialog.FirstFailure(c.data);
        // EXPECT_STREQ takes two null pointers as equal, so the accepted rows need no branch of
        // their own.
        EXPECT_STREQ(failure.text, c.message);
        EXPECT_EQ(failure.controlId, c.control);
        // Validate gives the same text as a string, empty where FirstFailure gives null.
        EXPECT_EQ(dialog.Validate(c.data).toStdString(), c.message != nullptr ? c.message : "");
    }
    WvDlgDataParmSaveAs fresh;
    // With 0 as the previous version, 0.5 is above it and would pass that comparison, so the
    // refusal shows a separate lower limit of 1.
    fresh.SetVersion(0.0f);
    EXPECT_STREQ(fresh.FirstFailure({true, 0.5f, "t", "a", "d"}).text, "Check Version") << "below 1";
}

TEST(SaveAsTest, BlankTitleKeepsTheDialogWithTheFocusThereAndOkTakesTrimmedTexts)
{
    WvDlgDataParmSaveAs dialog;
    dialog.SetVersion(1.5f);
    // A title set beforehand appears in its field and can be edited, while the version field
    // already shows the proposed 2.5.
    dialog.SetTitle("chlorophyll");
    guitest::MessageBoxRecorder boxes;
    const int result = guitest::RunModal(
        [&] { return dialog.exec(); },
        [&](QDialog* shown) {
            EXPECT_EQ(shown->windowTitle(), "Save as New Version");
            EXPECT_EQ(shown->findChild<QLineEdit*>("idc_76")->text(), "2.5");
            EXPECT_EQ(shown->findChild<QLineEdit*>("idc_77")->text(), "chlorophyll");
            // Blanks are trimmed before the check, so three spaces count as no title. The author
            // and description are valid once trimmed, which leaves the title as the only fault.
            shown->findChild<QLineEdit*>("idc_77")->setText("   ");
            shown->findChild<QLineEdit*>("idc_78")->setText(" me ");
            shown->findChild<QLineEdit*>("idc_79")->setText("\tnew table ");
            QTest::mouseClick(shown->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
            EXPECT_TRUE(shown->isVisible());
            // The focus moves to the field at fault, here 77, the id that FirstFailure gives for a
            // missing title.
            EXPECT_EQ(shown->focusWidget(), shown->findChild<QLineEdit*>("idc_77"));
            // The same dialog goes on after the refusal, so the author and description typed
            // before must survive it for the second OK to pass.
            shown->findChild<QLineEdit*>("idc_77")->setText(" CHL 2 ");
            QTest::mouseClick(shown->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        });
    EXPECT_EQ(result, QDialog::Accepted);
    // A single entry shows that the second OK raised no box.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Check Title"});
    EXPECT_FLOAT_EQ(dialog.GetVersion(), 2.5f);
    EXPECT_STREQ(dialog.GetTitle().GetString(), "CHL 2");
    EXPECT_STREQ(dialog.GetAuthor().GetString(), "me");
    // The leading tab is trimmed like the spaces, while the blank between the two words stays.
    EXPECT_STREQ(dialog.GetDescription().GetString(), "new table");
}

TEST(SaveAsTest, CancelChecksNothing)
{
    WvDlgDataParmSaveAs dialog;
    // No title is set, so an OK here would be refused. Leaving with no message shows that Cancel
    // skips the checks.
    dialog.SetVersion(4.0f);
    guitest::MessageBoxRecorder boxes;
    const int result = guitest::RunModal([&] { return dialog.exec(); },
                                         [](QDialog* shown) {
                                             QTest::mouseClick(shown->findChild<QPushButton*>("IDCANCEL"), Qt::LeftButton);
                                         });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(boxes.texts().empty());
    // Cancel takes no text from the fields, so the title is still as empty as it was before the
    // dialog ran.
    EXPECT_TRUE(dialog.GetTitle().IsEmpty());
}

}  // namespace
