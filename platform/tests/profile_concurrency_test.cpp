// Private-profile writes from several threads and processes at once.
#include "platform/atomicfile.h"
#include "platform/profile.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using talvtest::TempFolder;

// Gives "<missing>" for a key that is not there, a text no test here writes, so a lost key cannot
// pass for a value.
std::string ConcurrentRead(const std::string& file, const std::string& section, const std::string& key)
{
    char buffer[256];
    GetPrivateProfileString(section.c_str(), key.c_str(), "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

TEST(ProfileConcurrency, ThreadsAndProcessesLoseNoKeys)
{
    constexpr int kKeys = 40;
    constexpr int kThreads = 4;
    TempFolder folder;
    const std::string file = folder / "shared.ini";

    // The fork comes before any thread starts: a child of a process with running threads would get
    // just the forking thread, and locks held by the others would stay locked in it.
    const pid_t child = talvtest::ForkChild([&] {
        bool ok = true;
        for (int j = 0; j < kKeys; ++j) {
            const std::string key = "P_" + std::to_string(j);
            // The write stands left of && so that it still runs after an earlier failure; the
            // other order would skip the remaining keys.
            ok = WritePrivateProfileString("Shared", key.c_str(), ("p" + std::to_string(j)).c_str(), file.c_str())
                && ok;
        }
        return ok;
    });

    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it; the rest is borrowed by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int j = 0; j < kKeys; ++j) {
                const std::string key = "T" + std::to_string(t) + "_" + std::to_string(j);
                const std::string value = "t" + std::to_string(j);
                // Reading back at once catches a key dropped by another writer that rewrote the
                // file from an older copy.
                if (!WritePrivateProfileString("Shared", key.c_str(), value.c_str(), file.c_str())
                    || ConcurrentRead(file, "Shared", key) != value) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The child must have ended before the final check, or its last keys might not be in the file
    // yet.
    EXPECT_EQ(talvtest::WaitChild(child), 0);
    EXPECT_EQ(failures.load(), 0);

    for (int j = 0; j < kKeys; ++j) {
        EXPECT_EQ(ConcurrentRead(file, "Shared", "P_" + std::to_string(j)), "p" + std::to_string(j));
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(ConcurrentRead(file, "Shared", "T" + std::to_string(t) + "_" + std::to_string(j)), "t" + std::to_string(j));
    }
    // One line per key and the header: nothing doubled.
    const std::string text = talvtest::ReadText(file);
    // With 40 keys from each of 4 threads and the child, 1 + 40 * 5 = 201 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + kKeys * (kThreads + 1));
}

// The pair A and B is always rewritten in one call; a reader that ever sees
// them differ, or a file without its last line, has seen a torn file.
TEST(ProfileConcurrency, ReadersNeverSeeATornFile)
{
    constexpr int kRounds = 120;
    TempFolder folder;
    const std::string file = folder / "torn.ini";
    std::string text = "[Pair]\nA=0\nB=0\n[Filler]\n";
    // The filler brings the file to about 149,000 bytes, so a rewrite takes long enough for a
    // reader to meet it halfway.
    for (int i = 0; i < 3000; ++i)
        text += "key_" + std::to_string(i) + "=" + std::string(40, 'f') + "\n";
    text += "[End]\nlast=1\n";
    talvtest::WriteText(file, text);

    const pid_t child = talvtest::ForkChild([&] {
        for (int n = 1; n <= kRounds; ++n) {
            // The added zeros end both entries, and the zero that c_str() supplies closes the
            // list.
            const std::string lines = "A=" + std::to_string(n) + '\0' + "B=" + std::to_string(n) + '\0';
            if (!WritePrivateProfileSection("Pair", lines.c_str(), file.c_str()))
                return false;
        }
        return true;
    });

    std::set<std::string> seen;
    int torn = 0;
    int reads = 0;
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so reading goes on until the
    // writer exits. An error gives -1, which also ends the loop and fails the check on done.
    for (; (done = waitpid(child, &status, WNOHANG)) == 0; ++reads) {
        std::string raw;
        ASSERT_EQ(platform::ReadWholeFile(file, &raw, platform::limits::kProfileBytes), 0);
        const std::size_t a = raw.find("A=");
        const std::size_t b = raw.find("\nB=");
        // The closing text is 13 bytes long and must sit at the very end. For
        // "[Pair]\nA=12\nB=12\n", a is 7 and b is 11: the first number is 2 characters from 9, the
        // second runs from 14 to the line end at 16. That search starts at b + 1 to pass the line
        // end that b itself points to.
        if (a == std::string::npos || b == std::string::npos || raw.find("[End]\nlast=1\n") != raw.size() - 13
            || raw.substr(a + 2, b - a - 2) != raw.substr(b + 3, raw.find('\n', b + 1) - b - 3)) {
            ++torn;
        }
        char lines[64];
        const DWORD n = GetPrivateProfileSection("Pair", lines, sizeof lines, file.c_str());
        const std::string first(lines);
        // The second entry begins one past the zero that ends the first; substr(2) then drops "A="
        // and "B=" to leave the numbers.
        const std::string second(lines + first.size() + 1);
        if (n == 0 || first.substr(2) != second.substr(2))
            ++torn;
        seen.insert(first);
    }
    ASSERT_EQ(done, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(reads, 0);
    // If one value alone had been seen, a torn count of 0 would prove nothing.
    EXPECT_GE(seen.size(), 2u) << "the reader never overlapped the writer";
    EXPECT_EQ(ConcurrentRead(file, "Pair", "A"), std::to_string(kRounds));
}

}  // namespace
