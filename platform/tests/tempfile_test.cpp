#include "platform/syserror.h"
#include "platform/tempfile.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <thread>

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
