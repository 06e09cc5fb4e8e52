// The upload dialog against a real FTP server (vsftpd over explicit TLS on
// loopback, started by the fixture) and the embedded SQLite database: the
// files arrive with the sha256 they left with, one MTDATAUSER row each
// (read with the sqlite3 client), the status cells follow the process, a
// second upload of the same files fails row by row, and "FTP Setting"
// writes the edited server list with the password protected.
#include "WvUIUploader.h"

#include "ftp/VsftpdServer.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDB/WvDBConnectInfo.h"
#include "WvParm/WvDataParmTransfer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The size text of a file: whole kilobytes plus one, grouped by commas.
const char* const kSizeText = R"(
import os, sys
out, path = sys.argv[1], sys.argv[2]
open(out, 'w').write('{:,}KB'.format(int(os.path.getsize(path) / 1024 + 1)))
)";

// Records the text of message boxes that come up while the object lives and answers each with its
// default button, so no box waits for a user. The hook holds a pointer to this object. Declare it
// before the dialog, as the tests do: locals are destroyed in reverse order, so the dialog goes
// first, while the hook is still in place.
class Answer {
public:
    Answer()
        : m_previous(platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT type) {
              // The text is stored before the answer goes back, so texts.back() is the newest box
              // as soon as the call that showed it returns. On an empty vector back() is
              // undefined, so use it only after a step that must show a box.
              texts.push_back(text);
              return platform::MessageBoxDefaultAnswer(type);
          }))
    {
    }
    // Puts back the handler that was in force before, so objects in nested scopes unwind in order.
    ~Answer() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

std::string Cell(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().toStdString() : "<none>";
}

// gtest builds a new fixture object for each test, so server, folder, database and transfer list
// start fresh each time.
class Uploader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp returns from it at once and gtest then leaves the test body out, so
        // nothing below is needed when the server gives a reason.
        if (!m_ftp.Reason().empty())
            GTEST_SKIP() << m_ftp.Reason();
        // The server entry added to the list below points at this folder, and Remote() looks for
        // the arrived files in it.
        m_ftp.MakeFolder("incoming");
        // Two level-2A scenes under product names, an observation and a
        // level-2P file of the same day, which a level-2 upload skips.
        const struct {
            const char* time;
            const char* size;
        } scenes[] = {{"20071018010000", "48"}, {"20071018020000", "200"}};
        for (const auto& s : scenes) {
            const std::string made = m_dir.Path() + "/made" + s.time;
            int status = -1;
            const std::string text =
                talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", made, "--start", "2300", "2900", "--size", s.size,
                                      s.size, "--time", s.time, "--level2"},
                                     &status);
            // A fatal failure here ends SetUp and keeps the test body from running on missing
            // scenes. The program's own output becomes the message.
            ASSERT_EQ(status, 0) << text;
            const std::string l2a = Local() + "/ARDE_VEXA_L2A_GA_" + s.time + ".he5";
            // Does nothing on the second pass, when the folder is already there.
            fs::create_directories(Local());
            // The copy gets a product name in one common folder, so both rows of the table later
            // show the same folder, Local().
            fs::copy_file(made + "/TRUTH_L2A_GA_" + s.time + ".he5", l2a);
            m_l2a.push_back(l2a);
            m_others.push_back(made + "/ARDE_VEXA_L1B_GA_" + s.time + ".he5");
            m_others.push_back(made + "/TRUTH_L2P_GA_" + s.time + ".he5");
        }
        // The settings name the same database file that Sql() opens with the sqlite3 client, so
        // the rows are read back by a second route.
        ASSERT_TRUE(WvDBConnectInfo::WriteSettings(WvDBConnectInfo::SQLiteFile((m_dir.Path() + "/talv.db").c_str())));
        // The fixture owns the list and the dialogs get a plain pointer, so it must outlive them.
        // It does, because they are locals of the test body.
        m_list = std::make_unique<WvDataParmTransfer>(ListFile().c_str(), 1);
        m_list->AddParameter(m_ftp.Entry("/incoming"));
    }

    std::string Local() const { return m_dir.Path() + "/local"; }
    std::string ListFile() const { return m_dir.Path() + "/transfer.ini"; }
    // Maps a local file to its place under the server's root on disk, so an arrived file can be
    // read without another transfer.
    std::string Remote(const std::string& path) const
    {
        return m_ftp.Root() + "/incoming/" + fs::path(path).filename().string();
    }
    // The statement stands between double quotes on a shell command line. It may hold single
    // quotes, as the queries here do, but no double quote, dollar sign or backquote.
    std::string Sql(const std::string& statement) const
    {
        return talvtest::Shell("sqlite3 '" + m_dir.Path() + "/talv.db' \"" + statement + "\"");
    }
    QStringList Paths(const std::vector<std::string>& paths) const
    {
        QStringList list;
        for (const std::string& p : paths)
            list << QString::fromStdString(p);
        return list;
    }

    // Slow enough that the run can be caught while it sends.
    VsftpdServer m_ftp{true, 1 << 20};
    talvtest::TempFolder m_dir{"talv-upl-"};
    // After SetUp m_l2a holds the scenes in time order. m_others holds two files a scene: 0 and 1
    // are the L1B and L2P of the first, 2 and 3 those of the second.
    std::vector<std::string> m_l2a, m_others;
    std::unique_ptr<WvDataParmTransfer> m_list;
};

TEST_F(Uploader, FilesArriveWholeWithOneRowEachAndTheirStatus)
{
    // Qt allows no widget before its application object exists, so this comes before the dialog.
    guitest::App();
    Answer boxes;
    WvUIUploader dialog(0, m_list.get(), new WvUITALVOption);
    EXPECT_EQ(dialog.windowTitle(), "Upload L2 Image File");
    auto* table = dialog.findChild<QTableWidget*>("idc_147");
    auto* status = dialog.findChild<QLabel*>("idc_1015");
    // Both pointers are used without a check from here on.
    ASSERT_TRUE(table && status);

    // Description and files are both missing at this click, but only the description is reported:
    // it is checked first.
    dialog.findChild<QAbstractButton*>("idc_1014")->click();
    EXPECT_EQ(boxes.texts.back(), "Please insert description");
    dialog.findChild<QLineEdit*>("idc_237")->setText("wizard upload");
    dialog.findChild<QAbstractButton*>("idc_1014")->click();
    EXPECT_EQ(boxes.texts.back(), "First Select Upload file");

    // Six files go in with the level-2A scenes at places 0 and 3. Two rows must remain, in the
    // order given, so that row i matches m_l2a[i] below.
    dialog.AddFiles(Paths({m_l2a[0], m_others[0], m_others[1], m_l2a[1], m_others[2], m_others[3]}));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(status->text(), "1/2");
    for (int row = 0; row < 2; ++row) {
        std::string size;
        // Python works the size out separately from the dialog. A file of 2048 bytes would give
        // int(2048 / 1024 + 1), so "3KB".
        ASSERT_EQ(talvtest::RunPythonText(m_dir, kSizeText, {m_l2a[row]}, &size), 0);
        EXPECT_EQ(Cell(table, row, 0), fs::path(m_l2a[row]).filename().string());
        EXPECT_EQ(Cell(table, row, 1), Local());
        EXPECT_EQ(Cell(table, row, 2), size);
        EXPECT_EQ(Cell(table, row, 3), "Wait");
    }

    // This time must come back in the GEN_TIME column of both database rows.
    dialog.findChild<QLineEdit*>("idc_238")->setText("20071231090000");
    dialog.findChild<QAbstractButton*>("idc_1014")->click();
    // The click returns while the files are still being sent. The next steps need a run in
    // progress, which is why the server is throttled.
    ASSERT_TRUE(dialog.IsRunning());
    // Closing during a run is refused with a box, and the run must go on unharmed.
    dialog.reject();
    EXPECT_EQ(boxes.texts.back(), "Process is running");
    EXPECT_TRUE(dialog.IsRunning());
    // qWaitFor handles events while it waits, so the dialog can update its cells and show its last
    // box. The limit is 120 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 120000));
    EXPECT_EQ(boxes.texts.back(), "Upload Finished.");
    EXPECT_EQ(Cell(table, 0, 3), "Finished");
    EXPECT_EQ(Cell(table, 1, 3), "Finished");
    EXPECT_EQ(dialog.findChild<QProgressBar*>("idc_1009")->value(), 100);
    EXPECT_EQ(status->text(), "Total File Count : 2/2 [ 100.00% ]");
    for (const std::string& file : m_l2a)
        EXPECT_EQ(Sha256(Remote(file)), Sha256(file)) << file;
    // Ordering by name makes the result independent of the order of insertion. FILE_SIZE is the
    // exact number of bytes, unlike the rounded kilobytes in the table.
    EXPECT_EQ(Sql("SELECT FILE_NM || ' ' || FILE_SIZE || ' ' || FILE_DESC || ' ' || GEN_TIME FROM MTDATAUSER"
                  " ORDER BY FILE_NM"),
              fs::path(m_l2a[0]).filename().string() + " " + std::to_string(fs::file_size(m_l2a[0])) +
                  " wizard upload 20071231090000\n" + fs::path(m_l2a[1]).filename().string() + " " +
                  std::to_string(fs::file_size(m_l2a[1])) + " wizard upload 20071231090000");

    // The same files again: refused on the server, each row says so, and
    // the run is not reported as a success.
    WvUIUploader again(0, m_list.get(), new WvUITALVOption);
    again.AddFiles(Paths(m_l2a));
    again.findChild<QLineEdit*>("idc_237")->setText("again");
    again.OnStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.IsRunning(); }, 60000));
    auto* againTable = again.findChild<QTableWidget*>("idc_147");
    // rfind with position 0 can only match at the very start, so it returns 0 for a text that
    // begins with "Failed[". The reason after the bracket is left open and printed on failure.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Cell(againTable, row, 3).rfind("Failed[", 0), 0u) << Cell(againTable, row, 3);
    EXPECT_EQ(boxes.texts.back().rfind("Upload Failed.", 0), 0u) << boxes.texts.back();
    // Still the two rows of the first run: a refused file adds none.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MTDATAUSER"), "2");
    // The same call that was refused during the run now closes the first dialog.
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// An upload the system gives no thread says so and sends nothing; Start
// then works again.
TEST_F(Uploader, AnUploadThatCannotStartSaysSoAndSendsNothing)
{
    guitest::App();
    Answer boxes;
    WvUIUploader dialog(0, m_list.get(), new WvUITALVOption);
    dialog.AddFiles(Paths({m_l2a[0]}));
    dialog.findChild<QLineEdit*>("idc_237")->setText("refused");
    {
        // Thread starts are refused only inside this block, so the second click further down gets
        // its thread.
        talvtest::RefusedThreadStart refused;
        dialog.findChild<QAbstractButton*>("idc_1014")->click();
        // One refusal shows that the click did try to start a thread and that the failure below
        // comes from there.
        ASSERT_EQ(refused.GetRefused(), 1);
    }
    EXPECT_FALSE(dialog.IsRunning());
    // The end of the text is the system's wording for EAGAIN, the error a refused thread start
    // reports.
    EXPECT_EQ(boxes.texts.back(), "INTERNAL ERROR :: Process Failed. Resource temporarily unavailable");
    // The row must not be left in a running or failed state, since the same row is sent again
    // below.
    EXPECT_EQ(Cell(dialog.findChild<QTableWidget*>("idc_147"), 0, 3), "Wait");
    EXPECT_FALSE(fs::exists(Remote(m_l2a[0])));
    const std::string recorded = Sql("SELECT COUNT(*) FROM MTDATAUSER");  // empty: no table yet
    EXPECT_TRUE(recorded.empty() || recorded == "0") << recorded;

    // Nothing is filled in again: the file and the description from before the refusal are still
    // in the dialog.
    dialog.findChild<QAbstractButton*>("idc_1014")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000));
    EXPECT_EQ(boxes.texts.back(), "Upload Finished.");
    EXPECT_EQ(Sha256(Remote(m_l2a[0])), Sha256(m_l2a[0]));
}

// A level-3 upload takes level-3 files only; "FTP Setting" edits the list
// and writes it with the password protected.
TEST_F(Uploader, LevelThreeKindsAndFtpSetting)
{
    guitest::App();
    Answer boxes;
    // The first argument picks the level: 0 gave the "Upload L2" title above, 1 gives "Upload L3".
    WvUIUploader dialog(1, m_list.get(), new WvUITALVOption);
    EXPECT_EQ(dialog.windowTitle(), "Upload L3 Image File");
    dialog.AddFiles(Paths({m_l2a[0], m_others[0], m_others[1]}));
    EXPECT_EQ(dialog.findChild<QTableWidget*>("idc_147")->rowCount(), 0);
    // With an empty list the label still starts at 1, so it reads "1/0".
    EXPECT_EQ(dialog.findChild<QLabel*>("idc_1015")->text(), "1/0");
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>("idc_147");
    // The columns take 2 + 2 + 1 + 1 = 6 shares. For a table 600 wide a share is 600 / 6 - 10 =
    // 90, the widths are 180, 180, 90 and 90, and 60 stay free.
    const int share = table->width() / 6 - 10;
    const int widths[] = {2 * share, 2 * share, share, share};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table->columnWidth(c), widths[c]) << c;

    // Taken before the edit, so the readable password can be searched for in the written file.
    const std::string password = m_list->GetParameter(0)->m_strPassword.str();
    // The first function opens the modal dialog and blocks; the second works on that dialog while
    // it is open and must close it.
    guitest::RunModal([&] { dialog.OnFtpSetting(); return 0; }, [&](QDialog* config) {
        config->findChild<QLineEdit*>("IDC_EDIT_PATH")->setText("/incoming/user");
        config->findChild<QAbstractButton*>("IDOK")->click();
    });
    EXPECT_EQ(talvtest::IniValue(ListFile(), "SERVER_INFO_0", "PATH"), "/incoming/user");
    EXPECT_EQ(talvtest::IniValue(ListFile(), "SERVER_INFO_0", "USER_NAME"), m_ftp.User());
    EXPECT_EQ(talvtest::ReadText(ListFile()).find(password), std::string::npos);
    // 077 covers the rights of group and others. Mode 0600 gives 0 here, while 0644 would give 044
    // and fail.
    EXPECT_EQ(talvtest::FileMode(ListFile()) & 077u, 0u);
    // The edit reaches the fixture's own list object as well as the file.
    EXPECT_EQ(m_list->GetParameter(0)->m_strPath.str(), "/incoming/user");
}

TEST_F(Uploader, ValidateWantsADescriptionThenAFile)
{
    guitest::App();
    WvUIUploader dialog(0, m_list.get(), new WvUITALVOption);
    struct Case {
        const char* name;
        const char* description;
        std::vector<CString> names;
        const char* message;
    };
    // The fourth case lacks both description and file, which fixes the order of the two checks.
    // The generation time is empty in all five and is not complained about.
    const Case cases[] = {
        {"accepted", "upload", {"a.he5"}, ""},
        {"no generation time is needed", "upload", {"a.he5", "b.he5"}, ""},
        {"no description", "", {"a.he5"}, "Please insert description"},
        {"the description first", "", {}, "Please insert description"},
        {"no file", "upload", {}, "First Select Upload file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder for each name keeps the two lists the same length, including none for none.
        const std::vector<CString> folders(c.names.size(), CString("/data"));
        EXPECT_EQ(dialog.Validate({folders, c.names, c.description, ""}).toStdString(), c.message);
    }
    // The rows and fields shown are the values read back.
    const std::string folder = std::filesystem::path(m_l2a[0]).parent_path().string();
    const std::string name = std::filesystem::path(m_l2a[0]).filename().string();
    // SetData fills the rows and fields, and GetData below must return the same folder, name,
    // description and time.
    dialog.SetData({{folder.c_str()}, {name.c_str()}, "again", "20071231090000"});
    auto* table = dialog.findChild<QTableWidget*>("idc_147");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), name);
    EXPECT_EQ(table->item(0, 3)->text(), "Wait");
    const WvUploaderData shown = dialog.GetData();
    ASSERT_EQ(shown.names.size(), 1u);
    EXPECT_EQ(shown.folders[0].str(), folder);
    EXPECT_EQ(shown.description, "again");
    EXPECT_EQ(shown.time, "20071231090000");
}

TEST(UploaderSize, KilobytesAsTheListShowsThem)
{
    // The division drops the fraction before one is added: 1023 gives 0 + 1, 1024 gives 1 + 1, and
    // 1500000 gives 1464 + 1. 1024 * 999 is the first size with a comma, and 5000000000 does not
    // fit in 32 bits.
    const std::pair<unsigned long long, const char*> cases[] = {
        {0, "1KB"}, {1023, "1KB"}, {1024, "2KB"}, {1500000, "1,465KB"}, {1024ull * 999, "1,000KB"},
        {5000000000ull, "4,882,813KB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(WvUIUploader::SizeText(bytes).str(), text) << bytes;
}

}  // namespace
