// The product uploads to a real vsftpd (explicit TLS, the transfer
// workers' fixture) with the rows on both databases: files arrive with
// equal sha256sum and one row each; an existing remote file is refused
// and not recorded; names that would leave the folder are refused.
#include "DBProcTestEnv.h"

#include "ftp/VsftpdServer.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDB/WvProcUploadMtdatarcuser.h"
#include "WvDB/WvProcUploadMtdatauser.h"

#include "platform/tempfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using dbtest::Db;

bool Has(const std::vector<Notice>& notices, WPARAM wParam, int code, const std::string& text)
{
    return std::any_of(notices.begin(), notices.end(), [&](const Notice& n) {
        return n.wParam == wParam && n.code == code && n.message == text;
    });
}

int CountOf(const std::vector<Notice>& notices, WPARAM wParam, const std::string& start)
{
    return static_cast<int>(std::count_if(notices.begin(), notices.end(), [&](const Notice& n) {
        return n.wParam == wParam && n.message.starts_with(start);
    }));
}

class Upload : public dbtest::DbProcTest {
protected:
    // One server for every case: its login and certificate cost more than
    // most cases.
    static void SetUpTestSuite() { s_ftp = new VsftpdServer(true); }
    static void TearDownTestSuite()
    {
        delete s_ftp;
        s_ftp = nullptr;
    }

    void SetUp() override
    {
        dbtest::DbProcTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!m_ftp.Reason().empty())
            GTEST_SKIP() << m_ftp.Reason();
        // Each case starts from an empty upload folder.
        std::error_code ec;
        std::filesystem::remove_all(m_ftp.Root() + "/incoming", ec);
        ASSERT_FALSE(ec) << ec.message();
        m_ftp.MakeFolder("incoming");
        m_ftp.MakeFolder("incoming/user");
        m_entry = m_ftp.Entry("/incoming");
        Clear("MTDATAUSER");
        Clear("MTDATARCUSER");
    }

    template <class Job>
    std::vector<Notice> Run(Job& job, RecordingOwner& owner, std::vector<std::string> names,
                            const CString& description = "test upload")
    {
        CStringArray folders;
        CStringArray files;
        for (const std::string& n : names) {
            folders.Add(m_local.Path().c_str());
            files.Add(n.c_str());
        }
        job.SetData(&m_entry, "user", folders, files, m_info, description, "20261214230000");
        job.Start();
        EXPECT_TRUE(owner.WaitForExit(std::chrono::seconds(60)));
        return owner.Notices();
    }

    std::string Remote(const std::string& name) const { return m_ftp.Root() + "/incoming/user/" + name; }

    static inline VsftpdServer* s_ftp = nullptr;
    VsftpdServer& m_ftp = *s_ftp;
    WvParmTransfer m_entry;
    talvtest::TempFolder m_local;
};

TEST_P(Upload, UserFilesArriveWholeWithOneRowEachAndAreNeverOverwritten)
{
    const std::vector<std::string> names = {"ARDE_VEXA_L2A_GA1_20071018050000.he5",
                                            "ARDE_VEXA_L3_GA2_20071019060000.he5",
                                            "ARDE_VEXA_L2B_GA_20071020070000.he5"};
    const std::size_t sizes[] = {0, 8192, 409600};
    for (int i = 0; i < 3; ++i)
        WriteRandomFile(m_local / names[i], sizes[i], 11 + i);

    {
        RecordingOwner owner;
        WvProcUploadMtdatauser job(&owner);
        const std::vector<Notice> notices = Run(job, owner, names);
        EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
        EXPECT_EQ(CountOf(notices, WORK_STAT_ERROR, "FTP for GUI: Sending File to " + m_ftp.User() + "@127.0.0.1"), 3);
        EXPECT_EQ(job.GetCurrentIndex(), 4);
        for (const Notice& n : notices)
            EXPECT_EQ(n.message.find(m_ftp.Password()), std::string::npos) << n;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Sha256(Remote(names[i])), Sha256(m_local / names[i])) << names[i];
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATAUSER"), 3);
    EXPECT_EQ(Cli("SELECT MTDATATYPE_CD || ' ' || MTAREAINFO_CD || ' ' || FILE_SIZE || ' ' || FILE_PATH"
                  " FROM MTDATAUSER WHERE FILE_NM = '" + names[2] + "'"),
              "L2B GA 409600 user");

    // The same files again: each refused, nothing overwritten or recorded.
    WriteRandomFile(m_local / names[1], 8192, 99);
    RecordingOwner owner;
    WvProcUploadMtdatauser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, names);
    EXPECT_EQ(CountOf(notices, WORK_STAT_ERROR, "FTP for GUI: Already File Exist"), 3);
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}));
    EXPECT_NE(Sha256(Remote(names[1])), Sha256(m_local / names[1]));
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATAUSER"), 3);
}

// A remote file without a row: the same name and size is an earlier run's
// own (sent before its database went away) and gets its row; another size
// is someone else's file and stays refused.
TEST_P(Upload, ARerunRecordsItsOwnEarlierFileAndRefusesOthers)
{
    const std::vector<std::string> names = {"ARDE_VEXA_L2A_GA1_20071018050000.he5",
                                            "ARDE_VEXA_L3_GA2_20071019060000.he5"};
    WriteRandomFile(m_local / names[0], 4096, 21);
    WriteRandomFile(m_local / names[1], 4096, 22);
    WriteRandomFile(Remote(names[0]), 4096, 21);  // as the cut run left it
    WriteRandomFile(Remote(names[1]), 100, 23);   // not ours
    const std::string theirs = Sha256(Remote(names[1]));

    RecordingOwner owner;
    WvProcUploadMtdatauser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, names);
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, 2, "FTP for GUI: Sent before, now Recorded: " + names[0]));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, -1, "FTP for GUI: Already File Exist"));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}));
    EXPECT_EQ(Cli("SELECT FILE_NM || ' ' || FILE_SIZE || ' ' || FILE_PATH FROM MTDATAUSER"),
              names[0] + " 4096 user");
    EXPECT_EQ(Sha256(Remote(names[1])), theirs);
}

TEST_P(Upload, NamesThatLeaveTheFolderAndMissingFilesFailTheRun)
{
    WriteRandomFile(m_local / "ok.he5", 100, 1);
    RecordingOwner owner;
    WvProcUploadMtdatauser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, {"../escape.he5", "sub/x.he5", "missing.he5"});
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, -1, "FTP for GUI: Invalid Remote File Name: user/../escape.he5"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, -1, "FTP for GUI: Invalid Remote File Name: user/sub/x.he5"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, -1, "FTP for GUI: Can't Create File"));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}));
    EXPECT_FALSE(talvtest::Exists(m_ftp.Root() + "/incoming/escape.he5"));
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATAUSER"), 0);
}

TEST_P(Upload, RadiometricFilesReportEveryReadAndAnExistingFileAsProgress)
{
    const std::string name = "ARDE_VEXA_RC_GA_X_20071018_050000.he5";
    WriteRandomFile(m_local / name, 8192, 5);
    {
        RecordingOwner owner;
        WvProcUploadMtdatarcuser job(&owner);
        const std::vector<Notice> notices = Run(job, owner, {name});
        EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
        // 0 %, after each of the two reads, 100 %.
        EXPECT_EQ(CountOf(notices, WORK_STAT_PROGRESS, "FTP for GUI: "), 4);
    }
    EXPECT_EQ(Sha256(Remote(name)), Sha256(m_local / name));
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATARCUSER WHERE FILE_SIZE = 8192 AND UP_TIME = '20261214230000'"), 1);

    RecordingOwner owner;
    WvProcUploadMtdatarcuser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, {name});
    EXPECT_TRUE(Has(notices, WORK_STAT_PROGRESS, 12, "FTP for GUI: File is already exist"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, 5, "FTP for GUI: Upload Failed"));
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATARCUSER"), 1);
}

// The report step is the block count times 0.01 in single precision,
// truncated: at 100 blocks (0.99999998) there is no step, so a user file
// reports after its first read only and a radiometric file after every
// read; at 200 blocks (1.99999996) both report after every read. Each run
// also reports 0 % and 100 %.
TEST_P(Upload, ProgressFollowsTheReportStepAtOneAndTwoHundredBlocks)
{
    struct Case {
        std::size_t blocks;
        int userReports;
        int radiometricReports;
    };
    const Case cases[] = {{100, 1, 100}, {200, 200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        // (size + 4096) / 4096 blocks, the last read 4095 bytes.
        const std::size_t size = c.blocks * 4096 - 1;
        const std::string hour = c.blocks == 100 ? "05" : "06";
        const std::string user = "ARDE_VEXA_L2A_GA1_20071018" + hour + "0000.he5";
        const std::string radiometric = "ARDE_VEXA_RC_GA_X_20071018_" + hour + "0000.he5";
        WriteRandomFile(m_local / user, size, 41);
        WriteRandomFile(m_local / radiometric, size, 42);
        {
            RecordingOwner owner;
            WvProcUploadMtdatauser job(&owner);
            const std::vector<Notice> notices = Run(job, owner, {user});
            EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
            EXPECT_EQ(CountOf(notices, WORK_STAT_PROGRESS, "FTP for GUI: "), c.userReports + 2);
        }
        RecordingOwner owner;
        WvProcUploadMtdatarcuser job(&owner);
        const std::vector<Notice> notices = Run(job, owner, {radiometric});
        EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
        EXPECT_EQ(CountOf(notices, WORK_STAT_PROGRESS, "FTP for GUI: "), c.radiometricReports + 2);
        EXPECT_EQ(Sha256(Remote(user)), Sha256(m_local / user));
        EXPECT_EQ(Sha256(Remote(radiometric)), Sha256(m_local / radiometric));
    }
}

// A description with a Latin-1 byte and one longer than FILE_DESC whose
// 256th byte falls inside a character: both rows are stored, the byte as
// U+FFFD and the long text cut to its first 256 characters.
TEST_P(Upload, DescriptionsOfAnyBytesAreStored)
{
    const bool server = GetParam() == Db::PostgreSQL;
    std::string longText = "x";
    for (int i = 0; i < 300; ++i)
        longText += "\xC3\xA9";
    const struct {
        std::string name, description, stored;  // stored: hex, or "<characters> <bytes>"
    } cases[] = {
        {"ARDE_VEXA_L2A_GA1_20071018050000.he5", "caf\xE9", "636166efbfbd"},
        {"ARDE_VEXA_L2A_GA1_20071018060000.he5", longText, "256 511"},
    };
    for (const auto& c : cases) {
        WriteRandomFile(m_local / c.name, 100, 7);
        RecordingOwner owner;
        WvProcUploadMtdatauser job(&owner);
        const std::vector<Notice> notices = Run(job, owner, {c.name}, CString(c.description));
        EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
        const std::string what =
            c.stored.find(' ') == std::string::npos
                ? (server ? "encode(convert_to(FILE_DESC, 'UTF8'), 'hex')" : "lower(hex(FILE_DESC))")
                : (server ? "char_length(FILE_DESC) || ' ' || octet_length(FILE_DESC)"
                          : "length(FILE_DESC) || ' ' || length(CAST(FILE_DESC AS BLOB))");
        EXPECT_EQ(Cli("SELECT " + what + " FROM MTDATAUSER WHERE FILE_NM = '" + c.name + "'"), c.stored)
            << Cli("SELECT FILE_NM || ' ' || length(FILE_DESC) || ' ' || substr(FILE_DESC, 1, 3) FROM MTDATAUSER");
    }
}

TEST_P(Upload, NoDatabaseMeansNothingIsSent)
{
    WriteRandomFile(m_local / "a.he5", 10, 1);
    m_info = WvDBConnectInfo::PostgreSQL("127.0.0.1", talvtest::FreePort(), "talv", "u", "secret-pw");
    RecordingOwner owner;
    WvProcUploadMtdatauser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, {"a.he5"});
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, 10, "FTP for GUI: Failed to DB Connection"));
    EXPECT_FALSE(talvtest::Exists(Remote("a.he5")));
    for (const Notice& n : notices)
        EXPECT_EQ(n.message.find("secret-pw"), std::string::npos) << n;
}

// The database stops once the run has connected: every file reaches the
// server and none is recorded, and the run says so. Run again with the
// database back, it records the rows instead of refusing its own files.
TEST_P(Upload, AnUploadCutOffFromItsDatabaseIsRecordedByTheRerun)
{
    if (GetParam() != Db::PostgreSQL)
        GTEST_SKIP() << "only a server can go away";
    const std::vector<std::string> names = {"ARDE_VEXA_L2A_GA1_20071018050000.he5",
                                            "ARDE_VEXA_L2A_GA1_20071018060000.he5",
                                            "ARDE_VEXA_L2A_GA1_20071018070000.he5"};
    for (int i = 0; i < 3; ++i)
        WriteRandomFile(m_local / names[i], 8192 * (i + 1), 31 + i);
    {
        RecordingOwner owner;
        bool stopped = false;
        owner.then = [&](WPARAM wParam, WvProcess*) {
            if (wParam == WORK_STAT_PROGRESS && !stopped)
                stopped = m_server->Stop();
        };
        WvProcUploadMtdatauser job(&owner);
        const std::vector<Notice> notices = Run(job, owner, names);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(CountOf(notices, WORK_STAT_ERROR, "FTP for GUI: Sent but not Recorded: "), 3);
        EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}));
    }
    std::string why;
    ASSERT_TRUE(m_server->Start(&why)) << why;
    for (const std::string& name : names)
        EXPECT_EQ(Sha256(Remote(name)), Sha256(m_local / name)) << name;
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM MTDATAUSER"), 0);

    RecordingOwner owner;
    WvProcUploadMtdatauser job(&owner);
    const std::vector<Notice> notices = Run(job, owner, names);
    EXPECT_EQ(CountOf(notices, WORK_STAT_ERROR, "FTP for GUI: Sent before, now Recorded: "), 3);
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
    EXPECT_EQ(Cli("SELECT STRING_AGG(FILE_SIZE::text, ' ' ORDER BY FILE_SIZE) FROM MTDATAUSER"), "8192 16384 24576");
}

INSTANTIATE_TEST_SUITE_P(Databases, Upload, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

// Without SetData there is nothing to record into, even when the user's
// settings name a database that works: the run ends before connecting.
using UploadWithoutData = dbtest::DbProcTest;

TEST_P(UploadWithoutData, EndsAtOnceWithCodeTen)
{
    const std::string store = platform::MakeTempDir("registry_", talvtest::ProgramFolder());
    const talvtest::ScopedEnv settings("TALV_REGISTRY_DIR", store);
    ASSERT_EQ(WvDBConnectInfo::WriteSettings(m_info), 1);
    const std::vector<Notice> expected = {{WORK_STAT_ERROR, 10, "FTP for GUI: There is no DB Connection information."},
                                          {WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}};
    const auto run = [&](WvProcessGUI& job, RecordingOwner& owner) {
        job.Start();
        EXPECT_TRUE(owner.WaitForExit());
        EXPECT_EQ(owner.Notices(), expected);
    };
    {
        RecordingOwner owner;
        WvProcUploadMtdatauser job(&owner);
        run(job, owner);
    }
    RecordingOwner owner;
    WvProcUploadMtdatarcuser job(&owner);
    run(job, owner);
}

INSTANTIATE_TEST_SUITE_P(Databases, UploadWithoutData, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

}  // namespace
