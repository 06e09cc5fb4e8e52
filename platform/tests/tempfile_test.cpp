#include "platform/syserror.h"
#include "platform/tempfile.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using talvtest::ScopedEnv;
using talvtest::TempFolder;

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

}  // namespace

TEST(TempFile, CreatesNewPrivateFilesWithThePrefixInTheFolder)
{
    TempFolder dir;
    std::set<std::string> names;
    for (const std::string& folder : {dir.Path(), dir.Path() + "/"}) {
        for (int i = 0; i < 20; ++i) {
            const std::string name = platform::MakeTempFile("L2_", folder);
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(name.starts_with(dir.Path() + "/L2_")) << name;
            EXPECT_TRUE(S_ISREG(ModeOf(name)));
            EXPECT_EQ(ModeOf(name) & 0777, 0600u);
            EXPECT_EQ(std::filesystem::file_size(name), 0u);
            names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 40u);

    // Separators in the prefix cannot move the file out of the folder.
    const std::string escaped = platform::MakeTempFile("../x/", dir.Path());
    EXPECT_EQ(std::filesystem::path(escaped).parent_path(), std::filesystem::path(dir.Path()));

    const std::string folder = platform::MakeTempDir("work", dir.Path());
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST(TempFile, DefaultFolderIsTmpdirOrTmp)
{
    TempFolder dir;
    {
        ScopedEnv tmpdir("TMPDIR", dir.Path());
        EXPECT_EQ(platform::TempDir(), dir.Path());
        const std::string name = platform::MakeTempFile("tmp");
        EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(dir.Path()));
    }
    for (const char* unusable : {"", "relative/dir", "/nonexistent/talv"}) {
        ScopedEnv tmpdir("TMPDIR", unusable);
        EXPECT_EQ(platform::TempDir(), "/tmp") << unusable;
    }
}

TEST(TempFile, FailureLeavesTheSystemErrorText)
{
    TempFolder dir;
    EXPECT_EQ(platform::MakeTempFile("x", dir / "missing"), "");
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    EXPECT_EQ(platform::SystemErrorText(platform::LastErrorCode()), "No such file or directory");
    EXPECT_EQ(platform::MakeTempDir("x", dir / "missing"), "");
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

TEST(SystemError, TextsComeFromTheSystemAndTheLastCodeIsPerThread)
{
    EXPECT_EQ(platform::SystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(platform::SystemErrorText(ETIMEDOUT), "Connection timed out");
    EXPECT_FALSE(platform::SystemErrorText(987654).empty());

    platform::SetLastErrorCode(EACCES);
    int seenByOther = -1;
    std::thread([&] {
        seenByOther = platform::LastErrorCode();
        platform::SetLastErrorCode(ENOENT);
    }).join();
    EXPECT_EQ(seenByOther, 0);
    EXPECT_EQ(platform::LastErrorCode(), EACCES);
}

// Only a fault of the disk is added to a library's message.
TEST(SystemError, DiskErrorSuffixNamesOnlyFaultsOfTheDisk)
{
    const struct {
        int code;
        const char* suffix;
    } cases[] = {
        {ENOSPC, ": No space left on device"}, {EDQUOT, ": Disk quota exceeded"}, {EFBIG, ": File too large"},
        {EIO, ": Input/output error"}, {EROFS, ": Read-only file system"}, {0, ""}, {ENOENT, ""}, {EINTR, ""},
    };
    for (const auto& c : cases) {
        errno = c.code;
        EXPECT_EQ(platform::DiskErrorSuffix(), c.suffix) << c.code;
    }
}

// A scratch file MakeTempFile made opens for reading and writing; a link, a
// second name, a pipe or a missing file does not, and nothing is made or
// truncated on the way.
TEST(TempFile, OpensOnlyItsOwnScratchFileAsAStream)
{
    TempFolder dir;
    const std::string made = platform::MakeTempFile("IOP", dir.Path());
    ASSERT_FALSE(made.empty());
    FILE* stream = platform::OpenTempStream(made, "wb+");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fwrite("scratch", 1, 7, stream), 7u);
    std::rewind(stream);
    char back[8] = {};
    ASSERT_EQ(std::fread(back, 1, 7, stream), 7u);
    EXPECT_STREQ(back, "scratch");
    std::fclose(stream);

    const std::string other = dir.File("other");
    talvtest::WriteText(other, "kept");
    const std::string link = dir.File("link");
    ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
    const std::string second = dir.File("second");
    const std::string twice = platform::MakeTempFile("IOP", dir.Path());
    ASSERT_EQ(::link(twice.c_str(), second.c_str()), 0);
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {link, twice, pipe, dir.File("missing")}) {
        errno = 0;
        EXPECT_EQ(platform::OpenTempStream(path, "wb+"), nullptr) << path;
        EXPECT_NE(errno, 0) << path;
    }
    EXPECT_EQ(talvtest::ReadText(other), "kept");
    EXPECT_FALSE(talvtest::Exists(dir.File("missing")));
    EXPECT_EQ(platform::OpenTempStream(made, "x"), nullptr);
}
