#include "platform/atomicfile.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/syserror.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using platform::NamedMutex;
using platform::Process;
using platform::WorkerThread;

using talvtest::TempFolder;

namespace {

// A name no other test run shares; its lock file goes when the test ends.
class NamedMutexTest : public ::testing::Test {
protected:
    ~NamedMutexTest() override
    {
        for (const std::string& name : m_names)
            std::filesystem::remove(platform::RuntimeDir() + "/mutex-" + name + ".lock");
    }
    std::string UniqueName(const std::string& stem)
    {
        m_names.push_back("talv-test-" + stem + "-" + std::to_string(getpid()));
        return m_names.back();
    }

private:
    std::vector<std::string> m_names;
};

template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

TEST(Event, AutoResetReleasesOneWaiterPerSet)
{
    CEvent event;
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    event.SetEvent();
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);  // reset by the wait

    std::atomic<int> released = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(INFINITE) == WAIT_OBJECT_0)
                ++released;
        });
    for (int i = 1; i <= 3; ++i) {
        std::this_thread::sleep_for(20ms);
        event.SetEvent();
        EXPECT_TRUE(WaitUntil([&] { return released == i; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(released, i);  // no second waiter slipped through
    }
    for (std::thread& waiter : waiters)
        waiter.join();
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset)
{
    CEvent event(FALSE, TRUE);
    std::atomic<int> released = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (event.Lock(10000))
                ++released;
        });
    std::this_thread::sleep_for(20ms);
    event.SetEvent();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 4);
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);  // still signalled
    event.ResetEvent();
    EXPECT_EQ(event.Wait(30), WAIT_TIMEOUT);

    CEvent initiallySet(TRUE, TRUE);
    EXPECT_EQ(initiallySet.Wait(0), WAIT_OBJECT_0);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CCriticalSection section;
    section.Lock();
    section.Lock();
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = section.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);
    section.Unlock();
    section.Unlock();

    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                std::lock_guard lock(section);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST_F(NamedMutexTest, OwnerMayReenterOthersWaitAndOnlyTheOwnerUnlocks)
{
    const std::string name = UniqueName("threads");
    NamedMutex first(name);
    NamedMutex sameName(name);
    ASSERT_TRUE(first.Lock());
    EXPECT_TRUE(sameName.Lock(0));  // one mutex: the owning thread enters again

    std::atomic<bool> gotIt = false;
    std::atomic<int> unlockError = 0;
    std::thread other([&] {
        NamedMutex mine(name);
        EXPECT_FALSE(mine.Lock(50));
        EXPECT_EQ(platform::LastErrorCode(), ETIMEDOUT);
        EXPECT_FALSE(first.Unlock());  // not the owner
        unlockError = platform::LastErrorCode();
        gotIt = mine.Lock(10000);
        mine.Unlock();
    });
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(gotIt);
    EXPECT_TRUE(sameName.Unlock());
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(gotIt);  // still held once
    EXPECT_TRUE(first.Unlock());
    other.join();
    EXPECT_TRUE(gotIt);
    EXPECT_EQ(unlockError, EPERM);
    EXPECT_FALSE(first.Unlock());
}

TEST_F(NamedMutexTest, ExcludesOtherProcesses)
{
    TempFolder dir;
    const std::string name = UniqueName("processes");
    const std::string log = dir / "log";
    {
        NamedMutex mutex(name);
        ASSERT_TRUE(mutex.Lock());
        Process refused;
        ASSERT_TRUE(refused.Start({PLATFORM_SYS_CHILD, "lock", name, "100", "0", log}));
        ASSERT_EQ(refused.Wait(10000), WAIT_OBJECT_0);
        EXPECT_EQ(refused.ExitCode(), 3u);  // timed out while we hold it

        Process waiting;
        ASSERT_TRUE(waiting.Start({PLATFORM_SYS_CHILD, "lock", name, "-1", "0", log}));
        EXPECT_EQ(waiting.Wait(200), WAIT_TIMEOUT);
        EXPECT_TRUE(mutex.Unlock());
        ASSERT_EQ(waiting.Wait(10000), WAIT_OBJECT_0);
        EXPECT_EQ(waiting.ExitCode(), 0u);
    }

    // Several children at once: every hold ends before the next begins.
    std::remove(log.c_str());
    std::vector<Process> children(5);
    for (Process& child : children)
        ASSERT_TRUE(child.Start({PLATFORM_SYS_CHILD, "lock", name, "-1", "30", log}));
    for (Process& child : children) {
        ASSERT_EQ(child.Wait(30000), WAIT_OBJECT_0);
        EXPECT_EQ(child.ExitCode(), 0u);
    }
    std::istringstream lines(talvtest::ReadText(log));
    std::string begin;
    std::string end;
    int holds = 0;
    while (std::getline(lines, begin) && std::getline(lines, end)) {
        EXPECT_EQ(begin[0], 'B');
        EXPECT_EQ(end, "E" + begin.substr(1));
        ++holds;
    }
    EXPECT_EQ(holds, 5);
}

TEST_F(NamedMutexTest, IsFreedWhenTheOwningProcessDies)
{
    TempFolder dir;
    const std::string name = UniqueName("abandoned");
    Process owner;
    ASSERT_TRUE(owner.Start({PLATFORM_SYS_CHILD, "lock", name, "-1", "60000", dir / "log"}));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir / "log"); }));

    NamedMutex mutex(name);
    EXPECT_FALSE(mutex.Lock(50));
    EXPECT_TRUE(owner.Terminate(0));
    EXPECT_TRUE(mutex.Lock(10000));
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(NamedMutexTest, LockFilesStayInThePrivateRuntimeFolder)
{
    const std::string runtime = platform::RuntimeDir();
    ASSERT_FALSE(runtime.empty());
    struct stat st {};
    ASSERT_EQ(lstat(runtime.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    const std::string name = "../" + UniqueName("escape") + "/Global\\x y";
    NamedMutex mutex(name);
    ASSERT_TRUE(mutex.Lock(0));
    EXPECT_TRUE(mutex.Unlock());
    const std::string lockFile = runtime + "/mutex-..%2F" + UniqueName("escape") + "%2FGlobal%5Cx%20y.lock";
    EXPECT_TRUE(std::filesystem::exists(lockFile));
    std::filesystem::remove(lockFile);

    NamedMutex unnamed("");
    EXPECT_FALSE(unnamed.Lock(0));
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);
}

// The private lock folder: in the user's runtime folder, else under the
// user's own cache folder; a folder of that name made by another user, a
// link or a file there refuses every lock with the folder and its owner
// named; the user's own folder left open to others is made private again.
TEST(RuntimeDir, IsTheUsersOwnPrivateFolderOrIsRefusedWithItsOwner)
{
    TempFolder top;
    const std::string runtime = top / "run", cache = top / "cache";
    std::filesystem::create_directory(runtime);
    std::filesystem::create_directory(cache);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    const uid_t other = getuid() == 0 ? 65534 : 0;
    const std::string folder = runtime + "/talv";
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: the case cannot be made here
        const char* text;            // a piece of the refusal; null where it works
    };
    const Case cases[] = {
        {"missing", [] { return true; }, nullptr},
        {"the user's own at mode 0755",
         [&] { return mkdir(folder.c_str(), 0755) == 0 && chmod(folder.c_str(), 0755) == 0; }, nullptr},
        {"made by another user",
         [&] { return mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), other, other) == 0; },
         "belongs to "},
        {"a link to a folder of another user",
         [&] {
             std::filesystem::create_directory(top / "elsewhere");
             return chown((top / "elsewhere").c_str(), other, other) == 0
                 && symlink((top / "elsewhere").c_str(), folder.c_str()) == 0
                 && lchown(folder.c_str(), other, other) == 0;
         },
         " is a symbolic link"},
        {"a file of another user",
         [&] {
             talvtest::WriteText(folder, "x");
             return chown(folder.c_str(), other, other) == 0;
         },
         " is not a folder"},
    };
    const talvtest::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(top / "elsewhere");
        if (!c.make()) {
            std::printf("[ SKIPPED  ] %s: cannot be made here: %s\n", c.what, std::strerror(errno));
            continue;
        }
        const std::string dir = platform::RuntimeDir();
        const std::string why = platform::RuntimeDirRefusal();
        struct stat st {};
        if (c.text == nullptr) {
            EXPECT_EQ(dir, folder) << why;
            ASSERT_EQ(lstat(folder.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, getuid());
            continue;
        }
        EXPECT_EQ(dir, "");
        EXPECT_NE(why.find(folder), std::string::npos) << why;
        EXPECT_NE(why.find(c.text), std::string::npos) << why;
        EXPECT_NE(why.find("uid " + std::to_string(other)), std::string::npos) << why;
        // A lock says the same, and nothing was written through the folder.
        const platform::FileLock lock(top / "out.dat");
        EXPECT_FALSE(lock.Locked());
        EXPECT_EQ(lock.Reason(), why);
        if (std::filesystem::is_directory(folder)) {
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
    }
    // A runtime folder that is not the user's own is passed over for the
    // user's cache folder.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(chown(runtime.c_str(), other, other), 0);
    {
        const talvtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", cache);
        EXPECT_EQ(platform::RuntimeDir(), cache + "/talv/locks") << platform::RuntimeDirRefusal();
    }
    {
        const talvtest::ScopedEnv cacheVariable("XDG_CACHE_HOME", std::nullopt);
        const talvtest::ScopedEnv home("HOME", top.Path());
        EXPECT_EQ(platform::RuntimeDir(), top / ".cache/talv/locks") << platform::RuntimeDirRefusal();
    }
}

// Run as a user other than the folder's owner (root made it first): that
// user's locks are refused with the folder and both users named.
TEST(RuntimeDir, AnotherUsersFolderIsRefusedToAUserWhoDoesNotOwnIt)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    TempFolder top;
    const std::string runtime = top / "run";
    std::filesystem::create_directory(runtime);
    ASSERT_EQ(chmod(top.Path().c_str(), 0755), 0);
    ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((runtime + "/talv").c_str(), 0777), 0);  // root's, left open
    ASSERT_EQ(chmod((runtime + "/talv").c_str(), 0777), 0);
    const std::string said = top / "said";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = talvtest::ForkChild([&] {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return false;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const platform::FileLock lock(top / "out.dat");
        const std::string why = lock.Reason();
        return !lock.Locked() && write(fds[1], why.data(), why.size()) == static_cast<ssize_t>(why.size());
    });
    close(fds[1]);
    std::string why;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    EXPECT_EQ(talvtest::WaitChild(child), 0) << why;
    EXPECT_NE(why.find(runtime + "/talv belongs to root (uid 0), not to "), std::string::npos) << why;
    EXPECT_NE(why.find("(uid 65534)"), std::string::npos) << why;
    struct stat st {};
    ASSERT_EQ(lstat((runtime + "/talv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);  // not the user's to mend
    EXPECT_TRUE(std::filesystem::is_empty(runtime + "/talv"));
}

TEST(WorkerThread, StopsWhenAsked)
{
    WorkerThread worker;
    std::atomic<int> steps = 0;
    ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
    }));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.Start([](std::stop_token) {}));  // one thread at a time
    EXPECT_FALSE(worker.Join(20));                        // runs until asked
    EXPECT_TRUE(worker.IsRunning());

    EXPECT_TRUE(worker.StopAndJoin(10000));
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_GT(steps, 0);

    std::atomic<bool> again = false;
    ASSERT_TRUE(worker.Start([&](std::stop_token stop) { again = !stop.stop_requested(); }));
    EXPECT_TRUE(worker.Join());
    EXPECT_TRUE(again);  // a new start has a fresh stop request
}

TEST(WorkerThread, ThreadThatDoesNotStopIsLeftRunningNotKilled)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([finished](std::stop_token) {
            std::this_thread::sleep_for(300ms);
            *finished = true;
        }));
        EXPECT_FALSE(worker.StopAndJoin(20));
        EXPECT_FALSE(*finished);
    }
    EXPECT_TRUE(WaitUntil([&] { return finished->load(); }));
}

TEST(WorkerThread, OwnerMayDeleteItFromTheThreadItself)
{
    std::atomic<bool> started = false;
    std::atomic<bool> done = false;
    auto* worker = new WorkerThread;
    ASSERT_TRUE(worker->Start([&](std::stop_token) {
        WaitUntil([&] { return started.load(); });
        delete worker;  // as an owner handling the last notification does
        done = true;
    }));
    started = true;
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
}
