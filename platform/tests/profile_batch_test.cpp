/*
 * Checks that private-profile writes to one file can be held back and put on disk as one change.
 * While a ProfileBatch is in scope, WritePrivateProfileString calls from its thread for that path
 * collect in memory, and reads from the same thread see them. Commit on the outermost batch puts
 * the collected text on disk and returns 0 on success; leaving scope without it drops the writes.
 * The tests compare what the profile calls return with the raw bytes in a temporary folder.
 */
#include "platform/atomicfile.h"
#include "platform/profile.h"

#include "TalvTest/KilledWrite.h"
#include "TalvTest/TestSupport.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::WriteText;

std::string Value(const std::string& file, const char* section, const char* key)
{
    char buffer[256];
    GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

TEST(ProfileBatch, WritesReachTheFileTogetherAtCommit)
{
    TempFolder folder;
    const std::string file = folder / "record.ini";
    WriteText(file, "; kept\n[A]\nX=1\n");
    {
        platform::ProfileBatch batch(file);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(WritePrivateProfileString("B", ("K_" + std::to_string(i)).c_str(), std::to_string(i).c_str(),
                                                  file.c_str()));
        ASSERT_TRUE(WritePrivateProfileString("A", "X", "2", file.c_str()));
        // This thread reads its own writes; the file and other threads do not see them yet.
        EXPECT_EQ(Value(file, "B", "K_299"), "299");
        // Held writes follow the same case-blind lookup as the file, so "a"/"x" finds the new
        // value of [A] X.
        EXPECT_EQ(Value(file, "a", "x"), "2");
        EXPECT_EQ(ReadText(file), "; kept\n[A]\nX=1\n");
        std::string seenByOther;
        // Joining at once makes the string ready to compare, and the batch is still uncommitted
        // while the other thread reads.
        std::thread([&] { seenByOther = Value(file, "A", "X"); }).join();
        EXPECT_EQ(seenByOther, "1");
        ASSERT_EQ(batch.Commit(), 0);
    }
    const std::string text = ReadText(file);
    // Searching backwards from position 0 can match just there, so this is a prefix test: comment
    // kept, X changed in place, [B] added after a blank line.
    EXPECT_EQ(text.rfind("; kept\n[A]\nX=2\n\n[B]\nK_0=0\n", 0), 0u) << text;
    EXPECT_EQ(Value(file, "B", "K_150"), "150");
}

// A record reached through a link whose write was killed: the next whole
// write, though it changes nothing, clears the temporary the killed one
// left beside the file the link names.
TEST(ProfileBatch, AWriteThatChangesNothingClearsWhatAKilledWriteLeftBehindALink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "kept");
    const std::string file = folder / "kept/record.ini", link = folder / "record.ini";
    WriteText(file, "[A]\nX=1\n");
    std::filesystem::create_symlink(file, link);
    EXPECT_TRUE(talvtest::KillWriteMidway(link, "[A]\nX="));
    // Two entries: the record itself and the temporary of the killed write, which lies beside the
    // real file and not beside the link.
    ASSERT_EQ(talvtest::Listing(folder / "kept").size(), 2u);
    {
        platform::ProfileBatch batch(link);
        ASSERT_TRUE(WritePrivateProfileString("A", "X", "1", link.c_str()));
        ASSERT_EQ(batch.Commit(), 0);
    }
    EXPECT_EQ(talvtest::Listing(folder / "kept"), std::vector<std::string>{"record.ini"});
    EXPECT_EQ(ReadText(file), "[A]\nX=1\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(ProfileBatch, UncommittedWritesAreDropped)
{
    TempFolder folder;
    const std::string file = folder / "record.ini";
    {
        platform::ProfileBatch batch(file);
        ASSERT_TRUE(WritePrivateProfileString("A", "X", "1", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileString("A", "Y", "2", file.c_str()));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Value(file, "A", "X"), "<none>");
}

TEST(ProfileBatch, NestedBatchJoinsTheOuterOne)
{
    TempFolder folder;
    const std::string file = folder / "record.ini";
    platform::ProfileBatch outer(file);
    {
        platform::ProfileBatch inner(file);
        ASSERT_TRUE(WritePrivateProfileString("A", "X", "1", file.c_str()));
        // The inner commit reports success, yet nothing is on disk until the outer batch commits.
        EXPECT_EQ(inner.Commit(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(WritePrivateProfileString("A", "Y", "2", file.c_str()));
    ASSERT_EQ(outer.Commit(), 0);
    EXPECT_EQ(ReadText(file), "[A]\nX=1\nY=2\n");
}

TEST(ProfileBatch, OtherFilesAreWrittenAtOnce)
{
    TempFolder folder;
    const std::string batched = folder / "a.ini";
    const std::string other = folder / "b.ini";
    platform::ProfileBatch batch(batched);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", other.c_str()));
    EXPECT_EQ(ReadText(other), "[S]\nK=v\n");
}

TEST(ProfileBatch, AFileThatCannotBeReadFailsTheWritesAndTheCommit)
{
    TempFolder folder;
    const std::string file = folder / "folder.ini";
    // A directory at the path exists but cannot be read as a file, and this holds for root too,
    // unlike a permission test.
    std::filesystem::create_directory(file);
    platform::ProfileBatch batch(file);
    EXPECT_FALSE(WritePrivateProfileString("A", "X", "1", file.c_str()));
    EXPECT_NE(batch.Commit(), 0);
}

}  // namespace
