// Downloads with the interactive job: files and a folder from a real vsftpd
// over TLS (sha256sum of each copy against its source), and a raw-bytes
// peer that serves what a real server will not: a listing entry "../x" and
// a file that breaks off. Nothing may land outside the local folder, and a
// broken file must not replace the one already there.
#include "ftp/RawFtpPeer.h"
#include "ftp/VsftpdServer.h"

#include "WvProc/WvProcFTP.h"
#include "WvProc/WvProcFTPMulti.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <mutex>

namespace {

using talvtest::Exists;
using talvtest::ReadText;

// One row of a download request: the remote folder, a name inside it, and whether that name is a
// file or a folder (WvProcFTPMulti::kFile or kFolder).
struct Item {
    const char* folder;
    const char* name;
    int kind;
};

// Runs the job; *index gets its item number at the end.
std::vector<Notice> Download(WvParmTransfer& server, const std::string& local, const std::vector<Item>& items,
                             int* index = nullptr)
{
    // The job takes three parallel arrays: position i in each of them describes the same item, so
    // they must be filled together.
    CArray<CString> folders;
    CArray<CString> names;
    CArray<int> kinds;
    for (const Item& item : items) {
        folders.Add(item.folder);
        names.Add(item.name);
        kinds.Add(item.kind);
    }
    // Declared before the job, so it is destroyed after it and the job's pointer stays valid to
    // the end.
    RecordingOwner owner;
    WvProcFTPMulti job(&owner);
    job.SetData(&server, local.c_str(), folders, names, kinds);
    job.Start();
    // The job works on its own after Start; its index and the collected notices are read only
    // after this wait.
    EXPECT_TRUE(owner.WaitForExit());
    if (index != nullptr)
        *index = job.GetCurrentIndex();
    return owner.Notices();
}

// Reduces the notices to the errors, in order of arrival, as "code message", for example "4 Can't
// file file[/data/empty]". A test can then compare the whole list at once, which also catches an
// error too many.
std::vector<std::string> Errors(const std::vector<Notice>& notices)
{
    std::vector<std::string> errors;
    for (const Notice& n : notices) {
        if (n.wParam == WORK_STAT_ERROR)
            errors.push_back(std::to_string(n.code) + " " + n.message);
    }
    return errors;
}

// Gives each test a TLS server of its own with a small tree under /data, and an empty folder
// "local" to download into. The server starts while the fixture is constructed, so SetUp can
// already ask for its reason and skip.
class FtpDownload : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        if (!m_server.Reason().empty())
            GTEST_SKIP() << m_server.Reason();
        m_server.MakeFolder("data");
        m_server.MakeFolder("data/set");
        m_server.MakeFolder("data/set/sub");
        m_server.MakeFolder("data/empty");
        const std::string data = m_server.Root() + "/data/";
        // The size is 204817 bytes, fifty blocks of 4096 and a tail of 17, so a lost last piece
        // changes the digest. The other files cover an empty one, a name with a space and one a
        // level deeper; each has its own seed, so swapped contents would show.
        WriteRandomFile(data + "a.bin", 4096 * 50 + 17, 1);
        WriteRandomFile(data + "set/x.bin", 70000, 2);
        WriteRandomFile(data + "set/y name.bin", 0, 3);
        WriteRandomFile(data + "set/sub/deep.bin", 10, 4);
        std::filesystem::create_directory(Path("local"));
    }

    VsftpdServer m_server{true};
};

// Asks for one file and one folder in a single job and compares each copy with its source, then
// checks the final notices.
TEST_F(FtpDownload, FilesAndAFolderArriveWhole)
{
    WvParmTransfer server = m_server.Entry("");
    int index = 0;
    const std::vector<Notice> notices = Download(
        server, Path("local"), {{"/data", "a.bin", WvProcFTPMulti::kFile}, {"/data", "set", WvProcFTPMulti::kFolder}},
        &index);
    // Two rows go in and 3 comes out, so the index is not the number of requested rows. Three
    // files are fetched: a.bin and the two directly in "set".
    EXPECT_EQ(index, 3);

    EXPECT_TRUE(Errors(notices).empty()) << ::testing::PrintToString(Errors(notices));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "FTP for GUI: Products Generated"}));
    const std::string data = m_server.Root() + "/data/";
    EXPECT_EQ(Sha256(Path("local/a.bin")), Sha256(data + "a.bin"));
    EXPECT_EQ(Sha256(Path("local/set/x.bin")), Sha256(data + "set/x.bin"));
    EXPECT_EQ(Sha256(Path("local/set/y name.bin")), Sha256(data + "set/y name.bin"));
    // One level only: the sub-folder is left out, not fetched as a file.
    EXPECT_FALSE(Exists(Path("local/set/sub")));
    // 50 chunks and a bit: every chunk reports, then 100 % and the news.
    int percents = 0;
    // The conditional binds more loosely than the && before it, so each matching notice adds 1 and
    // any other adds 0. The limit of 10 is far below the number of blocks and does not tie the
    // test to an exact count.
    for (const Notice& n : notices)
        percents += n.wParam == WORK_STAT_PROGRESS && n.code == RESULT_PROCESSING ? 1 : 0;
    EXPECT_GE(percents, 10);
    const std::string done = "FTP for GUI: Sending File to " + m_server.User() + "@127.0.0.1";
    EXPECT_NE(std::find(notices.begin(), notices.end(), Notice{WORK_STAT_PROGRESS, RESULT_NO_ERROR, done}),
              notices.end());
}

// Five items that fail for different reasons are followed by a good one. As the good one comes
// last, its arrival shows that no failure stops the job, while the exit code still reports the job
// as failed.
TEST_F(FtpDownload, EveryFailedItemIsReportedAndFailsTheJob)
{
    // A local file with the name of a remote file that does not exist: the failed fetch must not
    // empty or remove it.
    talvtest::WriteText(Path("local/gone.bin"), "kept");
    WvParmTransfer server = m_server.Entry("");
    const std::vector<Notice> notices = Download(server, Path("local"),
                                                 {{"/data", "gone.bin", WvProcFTPMulti::kFile},
                                                  {"/data", "empty", WvProcFTPMulti::kFolder},
                                                  {"/nowhere", "a.bin", WvProcFTPMulti::kFile},
                                                  {"/data", "../a.bin", WvProcFTPMulti::kFile},
                                                  {"/data", "/etc", WvProcFTPMulti::kFolder},
                                                  {"/data", "a.bin", WvProcFTPMulti::kFile}});
    // The errors come in the order of the items. Code 4 stands for nothing to fetch, which covers
    // an empty folder as well as an absent file; 10 is a remote folder that is not there, and -1 a
    // name that is refused.
    EXPECT_EQ(Errors(notices), (std::vector<std::string>{
                                   "4 FTP for GUI: Can't file file[/data/gone.bin]",
                                   "4 FTP for GUI: Can't file file[/data/empty]",
                                   "10 FTP for GUI: Path not Found: /nowhere",
                                   "-1 FTP for GUI: Refused File Name: ../a.bin",
                                   "-1 FTP for GUI: Refused Folder Name: /etc",
                               }));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "FTP for GUI: None Products Generated"}));
    EXPECT_EQ(ReadText(Path("local/gone.bin")), "kept");
    EXPECT_EQ(Sha256(Path("local/a.bin")), Sha256(m_server.Root() + "/data/a.bin"));
    // Where "../a.bin" would have landed, one level above "local".
    EXPECT_FALSE(Exists(Path("a.bin")));
}

// Changes only the password of a working entry, so the login is the one thing that can fail.
TEST_F(FtpDownload, TheEntrysPortIsUsedAndAWrongPasswordIsNotShown)
{
    WvParmTransfer server = m_server.Entry("");
    // Built on the random password of this run, so a hit in the log can only come from this job
    // and not from an earlier one.
    const std::string wrong = "Not-" + m_server.Password();
    server.m_strPassword = wrong.c_str();
    const std::vector<Notice> notices = Download(server, Path("local"), {{"/data", "a.bin", WvProcFTPMulti::kFile}});
    // An ASSERT, because the next check reads element 0.
    ASSERT_EQ(Errors(notices).size(), 1u);
    EXPECT_TRUE(Errors(notices)[0].starts_with("10 FTP for GUI: Cannot Connect to Server: Login denied"))
        << Errors(notices)[0];
    for (const Notice& n : notices)
        EXPECT_EQ(n.message.find(wrong), std::string::npos);
    EXPECT_EQ(talvtest::LogText().find(wrong), std::string::npos);
    EXPECT_FALSE(Exists(Path("local/a.bin")));
}

// Runs the same download twice while the server list grows. First the only entry points at a
// folder without a.bin; then a second entry with the right folder follows it. The first entry's
// error is reported again in the second run, yet the job exits with 1: one server that has the
// file is enough.
TEST_F(FtpDownload, TheListWorkerFetchesFromTheFirstServerThatHasTheFile)
{
    const std::string local = Path("local/copy.bin");
    talvtest::WriteText(local, "old");
    WvDataParmTransfer servers;
    servers.AddParameter(m_server.Entry("/data/set"));
    // Builds a new owner and job for each call and asks the list for its entries again, so the
    // second call works with the entry added in between.
    const auto run = [&] {
        RecordingOwner owner;
        WvProcFTP job(&owner, servers.GetList());
        job.Create(local.c_str(), "a.bin", WvProcFTP::kDownload);
        job.Start();
        EXPECT_TRUE(owner.WaitForExit());
        return owner.Notices();
    };
    std::vector<Notice> notices = run();
    EXPECT_EQ(Errors(notices), (std::vector<std::string>{"4 Can't file file[/data/set/a.bin]"}));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, -1, "Failed to Transfer File"}));
    EXPECT_EQ(ReadText(local), "old");

    servers.AddParameter(m_server.Entry("/data"));
    notices = run();
    EXPECT_EQ(Errors(notices), (std::vector<std::string>{"4 Can't file file[/data/set/a.bin]"}));
    EXPECT_EQ(notices.back(), (Notice{WORK_STAT_EXIT, 1, "Success, Transfer File"}));
    EXPECT_EQ(Sha256(local), Sha256(m_server.Root() + "/data/a.bin"));
}

// What only a hostile or broken server sends.
TEST(FtpHostileListing, NamesThatClimbOutAreRefusedAndABrokenFileKeepsTheOldOne)
{
    talvtest::TempFolder top;
    // The target lies several levels below the temporary folder, so a name that climbs out of "in"
    // would still land inside the tree that is searched at the end.
    const std::string local = top.File("deep/local");
    std::filesystem::create_directories(local + "/in");
    talvtest::WriteText(local + "/in/cut.bin", "old content");
    // Two names that climb, one with each kind of slash, then a good file and one that will break
    // off. The bad names come first, so the good file also shows that the job goes on after
    // refusing them.
    const std::string listing = "total 3\r\n"
                                "-rw-r--r--   1 ftp ftp    5 Jan 01 00:00 ../x\r\n"
                                "-rw-r--r--   1 ftp ftp    5 Jan 01 00:00 ..\\y\r\n"
                                "-rw-r--r--   1 ftp ftp    4 Jan 01 00:00 good.bin\r\n"
                                "-rw-r--r--   1 ftp ftp 9000 Jan 01 00:00 cut.bin\r\n";
    // The peer has an "x" to serve, so a fetch of it would leave "evil" on disk. For cut.bin it
    // claims 9000 bytes, sends 1000 and ends with 451.
    RawFtpPeer peer(listing, {{"x", {"evil", 4, false}},
                              {"good.bin", {"good", 4, false}},
                              {"cut.bin", {std::string(1000, 'c'), 9000, true}}});
    WvParmTransfer server;
    server.Set("raw", "127.0.0.1", peer.Port(), "u", "secret-pw", "");
    // The peer speaks no TLS, so the entry has to allow plain FTP.
    server.m_iPlainFTP = 1;

    const std::vector<Notice> notices = Download(server, top.File("deep/local"), {{"/out", "in", WvProcFTPMulti::kFolder}});
    const std::vector<std::string> errors = Errors(notices);
    // Two refused names and the broken file; good.bin must add none.
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "-1 FTP for GUI: Refused Entry Name: ../x");
    EXPECT_EQ(errors[1], "-1 FTP for GUI: Refused Entry Name: ..\\y");
    EXPECT_TRUE(errors[2].starts_with("10 FTP for GUI: Cannot Save to server: ")) << errors[2];
    EXPECT_EQ(notices.back().code, -1);
    EXPECT_EQ(ReadText(local + "/in/good.bin"), "good");
    EXPECT_EQ(ReadText(local + "/in/cut.bin"), "old content");
    // Nothing beside or above the folder, no temporary left behind.
    std::vector<std::string> found;
    // The walk starts at the top and not at "local", so stray files above the target count too.
    // Directory order is unspecified, hence the sort before comparing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top.Path()))
        found.push_back(std::filesystem::relative(entry.path(), top.Path()).string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"deep", "deep/local", "deep/local/in", "deep/local/in/cut.bin",
                                               "deep/local/in/good.bin"}));
}

}  // namespace

namespace {

// Kills a download while the peer is silent: the job must end without waiting for more data, and
// the unfinished copy must neither replace the old file nor stay behind.
TEST(FtpStop, AStalledDownloadEndsAtOnceWhenKilledAndLeavesTheOldFile)
{
    talvtest::TempFolder local;
    talvtest::WriteText(local.File("big.bin"), "old content");
    // 50000 of the claimed 1000000 bytes arrive, which is 5 %, then the connection stays open and
    // silent. The download cannot finish on its own before Kill.
    RawFtpPeer peer("", {{"big.bin", {std::string(50000, 'b'), 1000000, false, true}}});
    WvParmTransfer server;
    server.Set("raw", "127.0.0.1", peer.Port(), "u", "p", "");
    server.m_iPlainFTP = 1;
    CArray<CString> folders;
    CArray<CString> names;
    CArray<int> kinds;
    folders.Add("/out");
    names.Add("big.bin");
    kinds.Add(WvProcFTPMulti::kFile);

    RecordingOwner owner;
    WvProcFTPMulti job(&owner);
    job.SetData(&server, local.Path().c_str(), folders, names, kinds);
    // A promise accepts one value and throws on a second, while progress may be reported
    // repeatedly; the once_flag lets only the first report through.
    std::promise<void> flowing;
    std::once_flag once;
    // Set before Start, so no early notice is missed. A text without "0.00%" means that data has
    // arrived. "10.00%" would contain it too, but this transfer stops at 5 %.
    owner.then = [&](WPARAM wParam, WvProcess* p) {
        if (wParam == WORK_STAT_PROGRESS && p->GetErrorMessage().Find("0.00%") < 0)
            std::call_once(once, [&] { flowing.set_value(); });
    };
    job.Start();
    // The limit turns a job that never reports data into a failed test instead of a hanging one.
    ASSERT_EQ(flowing.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Only Kill and the check after it are timed. IsAlive is asked at once, so the job must
    // already be over when Kill returns.
    const auto asked = std::chrono::steady_clock::now();
    job.Kill();
    EXPECT_EQ(job.IsAlive(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_EQ(ReadText(local.File("big.bin")), "old content");
    // Exactly one entry is left, the old file, so no temporary copy remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.Path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
