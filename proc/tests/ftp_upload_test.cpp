// Uploads to a real vsftpd on loopback: a server list with one server
// down, refused logins and refused connections (no TLS, unknown
// certificate), and a stream over an open connection. Files are compared
// with sha256sum; notices and the daily log are searched for the password.
#include "ftp/VsftpdServer.h"

#include "WvProc/WvProcFTP.h"
#include "WvProc/WvProcTransfer.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>

namespace {

using talvtest::Exists;

// Runs an upload of local as the remote name to the servers; the notices.
std::vector<Notice> Upload(WvDataParmTransfer& servers, const std::string& local, const char* remote = "L2A.he5")
{
    // The owner comes before the job and so outlives it. The notices are read only after the exit,
    // when the list is complete.
    RecordingOwner owner;
    WvProcFTP job(&owner, servers.GetList());
    job.Create(local.c_str(), remote, WvProcFTP::kUpload);
    job.Start();
    EXPECT_TRUE(owner.WaitForExit());
    return owner.Notices();
}

// True if at least one notice has this kind and code and begins with the text. Only the beginning
// is compared, so details that follow, such as the cause of a failed connection, may vary; the
// order of notices is not checked.
bool Has(const std::vector<Notice>& notices, WPARAM wParam, int code, const std::string& start)
{
    for (const Notice& n : notices) {
        if (n.wParam == wParam && n.code == code && n.message.starts_with(start))
            return true;
    }
    return false;
}

// The last notice before the exit is the outcome.
const Notice& Outcome(const std::vector<Notice>& notices) { return notices.back(); }

// Searches the notices and the log, so it belongs after the job's end. The secret must not be
// empty: an empty string is found in every text and the check would fail.
void ExpectNoSecret(const std::vector<Notice>& notices, const std::string& secret)
{
    for (const Notice& n : notices)
        EXPECT_EQ(n.message.find(secret), std::string::npos) << n;
    EXPECT_EQ(talvtest::LogText().find(secret), std::string::npos);
}

// Each test gets a TLS server of its own with a writable /incoming, and a local file of 307205
// bytes. That size is no multiple of 1024, so a lost tail shows in the digest.
class FtpUpload : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        if (!m_server.Reason().empty())
            GTEST_SKIP() << m_server.Reason();
        m_server.MakeFolder("incoming");
        WriteRandomFile(Path("product.he5"), 300 * 1024 + 5, 7);
    }

    VsftpdServer m_server{true};
};

// The dead server stands first in the list, so the upload to the second one shows that a failed
// connection does not end the job, and that one success decides the outcome.
TEST_F(FtpUpload, AServerDownIsReportedAndTheOtherReceivesTheWholeFile)
{
    WvDataParmTransfer servers;
    // Nothing listens on a port that FreePort has just found, so the connection is refused at once
    // instead of running into a timeout.
    servers.AddParameter("down", "127.0.0.1", talvtest::FreePort(), "nobody", "x", "/incoming");
    servers.AddParameter(m_server.Entry("/incoming"));

    const std::vector<Notice> notices = Upload(servers, Path("product.he5"));
    // The checks below expect at least four notices: start, error, sending and exit. As an ASSERT
    // it also guards front() and back() against an empty list.
    ASSERT_GE(notices.size(), 4u);
    EXPECT_EQ(notices.front(), (Notice{WORK_STAT_TRANSFER, 0, "Process Started"}));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, RESULT_CONNECTION_FAILED, "Cannot Connect to Server: "));
    const std::string sent = "Sending File to " + m_server.User() + "@127.0.0.1:" + std::to_string(m_server.Port());
    EXPECT_TRUE(Has(notices, WORK_STAT_PROGRESS, RESULT_NO_ERROR, sent)) << sent;
    EXPECT_EQ(Outcome(notices), (Notice{WORK_STAT_EXIT, 1, "Success, Transfer File"}));
    EXPECT_EQ(Sha256(m_server.Root() + "/incoming/L2A.he5"), Sha256(Path("product.he5")));
    ExpectNoSecret(notices, m_server.Password());
}

// Works through a table of cases that must all end in the same failed exit. Each case fills its
// own server list and names the one error that has to appear.
TEST_F(FtpUpload, FailsWhenNoServerReceivedTheFile)
{
    struct Case {
        const char* what;
        std::function<void(WvDataParmTransfer&)> list;
        const char* remote;
        int code;
        const char* report;
    };
    // A working server, used where the remote name is at fault, so nothing else can explain the
    // failure. With the line end left in, "DELE x" would read as a second command on the control
    // connection; the expected report shows those two bytes escaped, as \x0D\x0A.
    const auto good = [this](WvDataParmTransfer& l) { l.AddParameter(m_server.Entry("/incoming")); };
    const Case cases[] = {
        {"every server down",
         [](WvDataParmTransfer& l) { l.AddParameter("down", "127.0.0.1", talvtest::FreePort(), "u", "p", ""); },
         "L2A.he5", RESULT_CONNECTION_FAILED, "Cannot Connect to Server: "},
        {"a remote folder that is not there",
         [this](WvDataParmTransfer& l) { l.AddParameter(m_server.Entry("/absent")); }, "L2A.he5",
         RESULT_CONNECTION_FAILED, "Path not Found: /absent"},
        {"an empty list", [](WvDataParmTransfer&) {}, "L2A.he5", RESULT_CONNECTION_FAILED,
         "No Server to Transfer File"},
        {"a remote name that climbs out", good, "../L2A.he5", RESULT_FAILED, "Invalid Remote File Name: ../L2A.he5"},
        {"a remote name with a line end", good, "L2A.he5\r\nDELE x", RESULT_FAILED,
         "Invalid Remote File Name: L2A.he5\\x0D\\x0ADELE x"},
    };
    for (const Case& c : cases) {
        // Adds the case's description to each failure message inside the loop.
        SCOPED_TRACE(c.what);
        WvDataParmTransfer servers;
        c.list(servers);
        const std::vector<Notice> notices = Upload(servers, Path("product.he5"), c.remote);
        EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, c.code, c.report)) << ::testing::PrintToString(notices);
        EXPECT_EQ(Outcome(notices), (Notice{WORK_STAT_EXIT, -1, "Failed to Transfer File"}));
    }
    EXPECT_FALSE(Exists(m_server.Root() + "/incoming/L2A.he5"));
}

TEST_F(FtpUpload, AWrongPasswordFailsClearlyAndNoPasswordIsShownOrLogged)
{
    WvParmTransfer entry = m_server.Entry("/incoming");
    // The right password is the tail of the wrong one. Both are searched for below, so a text that
    // shows the right part without the prefix is caught too.
    const std::string wrong = "Wrong-" + m_server.Password();
    entry.m_strPassword = wrong.c_str();
    WvDataParmTransfer servers;
    servers.AddParameter(entry);

    const std::vector<Notice> notices = Upload(servers, Path("product.he5"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, RESULT_CONNECTION_FAILED,
                    "Cannot Connect to Server: Login denied (user name or password)"));
    EXPECT_EQ(Outcome(notices).code, -1);
    ExpectNoSecret(notices, wrong);
    ExpectNoSecret(notices, m_server.Password());
    EXPECT_FALSE(Exists(m_server.Root() + "/incoming/L2A.he5"));
}

// Takes away only the CA file. Entry has already set m_iPlainFTP to 0 for this TLS server, so
// plain FTP is no way round: the certificate has to be judged, and it is unknown.
TEST_F(FtpUpload, TheServerMustBeTheOneTheCertificateNames)
{
    // The system's trust store does not know the test's own certificate.
    WvParmTransfer entry = m_server.Entry("/incoming");
    entry.m_strCAFile.Empty();
    WvDataParmTransfer servers;
    servers.AddParameter(entry);
    const std::vector<Notice> notices = Upload(servers, Path("product.he5"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, RESULT_CONNECTION_FAILED, "Cannot Connect to Server: "));
    EXPECT_EQ(Outcome(notices).code, -1);
    EXPECT_FALSE(Exists(m_server.Root() + "/incoming/L2A.he5"));
}

// Sends from an open file over an open connection, first from the middle and then whole, which
// shows that the job uses both without closing or rewinding them.
TEST_F(FtpUpload, AStreamGoesFromTheFilesPositionOverAnOpenConnection)
{
    WvFtpConnection connection;
    ASSERT_EQ(connection.Open(m_server.Entry("/incoming")), 1) << connection.GetErrorText().GetString();
    CFile source(Path("product.he5").c_str(), CFile::modeRead | CFile::typeBinary);
    // The upload has to begin here and not at the start, so 306205 of the 307205 bytes should
    // arrive.
    source.Seek(1000, CFile::begin);

    RecordingOwner owner;
    WvProcTransfer job(&owner, "ignored");
    job.Create("/incoming/tail.bin", &source, &connection);
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    EXPECT_EQ(Outcome(owner.Notices()), (Notice{WORK_STAT_EXIT, 1, "Success, Transfer File"}))
        << ::testing::PrintToString(owner.Notices());
    // tail counts from 1, so +1001 skips exactly the 1000 bytes passed over by the Seek. cut keeps
    // the 64 digits, the same form that Sha256 returns.
    EXPECT_EQ(Sha256(m_server.Root() + "/incoming/tail.bin"),
              talvtest::Shell("tail -c +1001 '" + Path("product.he5") + "' | sha256sum | cut -c1-64"));
    // Both stay the caller's: the connection carries the next file too.
    EXPECT_EQ(connection.IsOpen(), 1);
    // The first transfer has read the file to its end, so without this the second would have
    // nothing to send.
    source.SeekToBegin();
    WvProcTransfer again(&owner, "");
    again.Create("/incoming/whole.bin", &source, &connection);
    // Called directly instead of through Start: the result comes back as the return value and
    // there is no exit to wait for.
    EXPECT_EQ(again.Transfer(), 1);
    EXPECT_EQ(Sha256(m_server.Root() + "/incoming/whole.bin"), Sha256(Path("product.he5")));
}

// At 3 MiB a second the 12 MiB take about four seconds, long enough for several progress notices
// and short enough for a test.
TEST(FtpSlowUpload, ProgressComesAboutOnceASecondInWholePercents)
{
    // More than the loopback socket buffers hold, so the sender waits.
    VsftpdServer server(true, 3 << 20);
    if (!server.Reason().empty())
        GTEST_SKIP() << server.Reason();
    server.MakeFolder("incoming");
    talvtest::TempFolder folder;
    WriteRandomFile(folder.File("product.he5"), 12 << 20, 9);
    WvDataParmTransfer servers;
    servers.AddParameter(server.Entry("/incoming"));

    const auto started = std::chrono::steady_clock::now();
    const std::vector<Notice> notices = Upload(servers, folder.File("product.he5"));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<int> percents;
    for (const Notice& n : notices) {
        int percent = -1;
        char tail[32] = {};
        // Both fields must match: "L2A.he5, 42%... Uploading" gives 42 and "... Uploading". The
        // tail takes at most 31 characters, leaving room for the closing null. A notice marked as
        // processing in any other form, such as one with decimals, ends in the else branch and
        // fails.
        if (n.wParam == WORK_STAT_PROGRESS && n.code == RESULT_PROCESSING &&
            std::sscanf(n.message.c_str(), "L2A.he5, %d%%%31[^\n]", &percent, tail) == 2 &&
            std::string(tail) == "... Uploading")
            percents.push_back(percent);
        else
            EXPECT_NE(n.code, RESULT_PROCESSING) << n;
    }
    ASSERT_FALSE(percents.empty());
    // The measured time is cut to whole seconds: 4.2 seconds allow 4 + 1 = 5 notices. It covers
    // the login as well, so the limit is on the generous side.
    EXPECT_LE(percents.size(), static_cast<std::size_t>(seconds) + 1);
    // Equal neighbours are allowed; only a percentage that falls back fails.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.back(), 100);
    EXPECT_EQ(Outcome(notices).code, 1);
    EXPECT_EQ(Sha256(server.Root() + "/incoming/L2A.he5"), Sha256(folder.File("product.he5")));
}

// Kills an upload that is under way and then looks at the server's disk: the file already there
// must be unchanged, with nothing beside it.
TEST(FtpSlowUpload, AKilledUploadLeavesTheServersFileAsItWas)
{
    // At 2 MiB a second the 12 MiB need about six seconds, so the upload is still running when the
    // first progress notice leads to Kill.
    VsftpdServer server(true, 2 << 20);
    if (!server.Reason().empty())
        GTEST_SKIP() << server.Reason();
    server.MakeFolder("incoming");
    const std::string remote = server.Root() + "/incoming/L2A.he5";
    talvtest::WriteText(remote, "the old product");
    talvtest::TempFolder folder;
    WriteRandomFile(folder.File("product.he5"), 12 << 20, 5);
    WvDataParmTransfer servers;
    servers.AddParameter(server.Entry("/incoming"));

    RecordingOwner owner;
    WvProcFTP job(&owner, servers.GetList());
    job.Create(folder.File("product.he5").c_str(), "L2A.he5", WvProcFTP::kUpload);
    std::promise<void> flowing;
    std::once_flag once;
    // Any progress notice will do here, whatever its percentage. Only the first may set the
    // promise, as a second value would throw.
    owner.then = [&](WPARAM wParam, WvProcess*) {
        if (wParam == WORK_STAT_PROGRESS)
            std::call_once(once, [&] { flowing.set_value(); });
    };
    job.Start();
    ASSERT_EQ(flowing.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    job.Kill();
    EXPECT_EQ(job.IsAlive(), 0);
    EXPECT_EQ(talvtest::ReadText(remote), "the old product");
    // -A lists hidden names too, so a partial upload under a temporary name would appear here.
    EXPECT_EQ(talvtest::Shell("ls -A '" + server.Root() + "/incoming'"), "L2A.he5");
}

// Without TLS only where the entry says so.
class FtpPlainServer : public talvtest::TempFolderTest {
protected:
    // The counterpart of FtpUpload with a server that has no certificate and offers no TLS. Here
    // Entry allows plain FTP by itself, so a test of the refusal has to take that back.
    void SetUp() override
    {
        if (!m_server.Reason().empty())
            GTEST_SKIP() << m_server.Reason();
        m_server.MakeFolder("incoming");
        WriteRandomFile(Path("product.he5"), 10000, 3);
    }

    VsftpdServer m_server{false};
};

// Sends the same file twice to one server, with m_iPlainFTP as the only difference between the
// runs: first refused with nothing stored, then accepted.
TEST_F(FtpPlainServer, IsRefusedUnlessTheEntryAllowsPlainFtpWhichIsLogged)
{
    WvParmTransfer entry = m_server.Entry("/incoming");
    entry.m_iPlainFTP = 0;
    WvDataParmTransfer servers;
    servers.AddParameter(entry);
    std::vector<Notice> notices = Upload(servers, Path("product.he5"));
    EXPECT_TRUE(Has(notices, WORK_STAT_ERROR, RESULT_CONNECTION_FAILED,
                    "Cannot Connect to Server: The server offers no TLS"));
    EXPECT_EQ(Outcome(notices).code, -1);
    EXPECT_FALSE(Exists(m_server.Root() + "/incoming/L2A.he5"));

    // Changes the entry held by the list; the local "entry" was only used to fill it.
    servers.GetParameter(0)->m_iPlainFTP = 1;
    notices = Upload(servers, Path("product.he5"));
    EXPECT_EQ(Outcome(notices).code, 1);
    EXPECT_EQ(Sha256(m_server.Root() + "/incoming/L2A.he5"), Sha256(Path("product.he5")));
    // Permission alone is not enough: the log must also name the host and port that were reached
    // without TLS.
    EXPECT_NE(talvtest::LogText().find("warning: plain FTP to 127.0.0.1:" + std::to_string(m_server.Port())),
              std::string::npos);
    ExpectNoSecret(notices, m_server.Password());
}

}  // namespace
