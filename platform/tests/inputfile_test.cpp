// The one door for reading: a held regular file, never a name read again.
#include "platform/inputfile.h"
#include "platform/profile.h"
#include "platform/syserror.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::InputFile;
using talvtest::TempFolder;

void Put(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Runs open on a thread of its own: a FIFO that made it wait would leave
// the test hanging, so a wait past the limit ends the process as a failure.
InputFile OpenWithin(const std::string& path)
{
    auto opened = std::async(std::launch::async, [path] { return InputFile(path); });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "opening %s waited for a writer\n", path.c_str());
        _exit(1);
    }
    return opened.get();
}

TEST(InputFile, RefusesWhatIsNoRegularFileAtOnce)
{
    TempFolder folder;
    const std::string fifo = folder / "g.qrts";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
        std::string message;
    } const cases[] = {
        {fifo, EINVAL, fifo + " is not a regular file"},
        {folder.Path(), EISDIR, folder.Path() + " is a folder"},
        {"/dev/null", EINVAL, "/dev/null is not a regular file"},
        {folder / "missing", ENOENT, folder / "missing" + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const InputFile file = OpenWithin(c.path);
        EXPECT_FALSE(file.Open()) << c.path;
        EXPECT_EQ(file.Error(), c.error) << c.path;
        EXPECT_EQ(file.Message(), c.message);
        EXPECT_EQ(file.Descriptor(), -1);
        std::string data = "old";
        EXPECT_EQ(platform::ReadWholeFile(c.path, &data, platform::limits::kTableBytes), c.error);
        EXPECT_TRUE(data.empty());
    }
}

TEST(InputFile, ReadsTheHeldFileWhateverTheNameNamesLater)
{
    TempFolder folder;
    const std::string path = folder / "x.he5";
    Put(path, "sound product");
    const InputFile file(path);
    ASSERT_TRUE(file.Open()) << file.Message();
    EXPECT_EQ(file.Size(), 13);

    // The name now names a FIFO, then another file.
    ASSERT_EQ(std::rename(path.c_str(), (folder / "kept").c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string data;
    ASSERT_EQ(file.ReadAll(&data, platform::limits::kTableBytes), 0);
    EXPECT_EQ(data, "sound product");

    // A library that takes a name reaches the held file through HeldName.
    const InputFile again = OpenWithin(file.HeldName());
    ASSERT_TRUE(again.Open()) << again.Message();
    EXPECT_EQ(again.Stat().st_ino, file.Stat().st_ino);

    char part[5] = {};
    EXPECT_EQ(file.ReadAt(6, part, 4), 0);
    EXPECT_EQ(std::string(part), "prod");
    EXPECT_EQ(file.ReadAt(10, part, 4), EIO);
}

TEST(InputFile, MovesAndClosesItsDescriptorOnce)
{
    TempFolder folder;
    const std::string path = folder / "a";
    Put(path, "a");
    InputFile first(path);
    const int fd = first.Descriptor();
    InputFile second(std::move(first));
    EXPECT_FALSE(first.Open());
    EXPECT_EQ(second.Descriptor(), fd);
    second = InputFile(folder / "missing");
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(second.Error(), ENOENT);
}

TEST(InputFile, OpensForUpdateWithTheSameChecks)
{
    TempFolder folder;
    const std::string path = folder / "u";
    Put(path, "u");
    const InputFile update = InputFile::ForUpdate(path);
    ASSERT_TRUE(update.Open());
    EXPECT_EQ(pwrite(update.Descriptor(), "v", 1, 0), 1);
    std::string data;
    EXPECT_EQ(platform::ReadWholeFile(path, &data, platform::limits::kTableBytes), 0);
    EXPECT_EQ(data, "v");
    ASSERT_EQ(mkfifo((folder / "p").c_str(), 0600), 0);
    EXPECT_EQ(OpenWithin(folder / "p").Error(), EINVAL);
    EXPECT_EQ(InputFile::ForUpdate(folder / "p").Error(), EINVAL);
}

}  // namespace

// A file read whole larger than the limit of its kind (sparse here: a few
// blocks on disk, gigabytes long) is refused with its size before a byte is
// read, by ReadWholeFile, by ReadAll and by the settings reader.
TEST(InputFile, AFileAboveItsKindsLimitIsRefusedWithItsSize)
{
    TempFolder folder;
    const struct {
        const char* kind;
        std::int64_t limit;
    } cases[] = {
        {"profile", platform::limits::kProfileBytes}, {"journal", platform::limits::kJournalBytes},
        {"table", platform::limits::kTableBytes},     {"log", platform::limits::kLogBytes},
        {"image", platform::limits::kImageBytes},     {"system", platform::limits::kSystemBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = folder / c.kind;
        const std::int64_t size = c.limit + 1;
        Put(path, "[A]\nkey=value\n");
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        const std::string said =
            path + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(c.limit) +
            " a file of its kind may hold";
        std::string data = "old", why;
        EXPECT_EQ(platform::ReadWholeFile(path, &data, c.limit, &why), EFBIG);
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(why, said);
        const InputFile file(path);
        ASSERT_TRUE(file.Open());
        data = "old";
        EXPECT_EQ(file.ReadAll(&data, c.limit), EFBIG);
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(file.TooLargeMessage(c.limit), said);
        EXPECT_EQ(file.ReadFailure(EFBIG, c.limit), said);
        // At its size as the limit it is read whole (the small ones only).
        if (c.limit <= platform::limits::kProfileBytes) {
            EXPECT_EQ(file.ReadAll(&data, size), 0);
            EXPECT_EQ(static_cast<std::int64_t>(data.size()), size);
            EXPECT_EQ(data.rfind("[A]\nkey=value\n", 0), 0u);
        }
    }
    // The settings reader gives the default and says why.
    const std::string ini = folder / "settings.ini";
    Put(ini, "[A]\nkey=value\n");
    ASSERT_EQ(truncate(ini.c_str(), platform::limits::kProfileBytes + 1), 0);
    char value[32] = {};
    EXPECT_EQ(GetPrivateProfileString("A", "key", "default", value, sizeof value, ini.c_str()), 7u);
    EXPECT_STREQ(value, "default");
    EXPECT_EQ(platform::LastErrorCode(), EFBIG);
}

// Why a file was not read whole, whatever stopped it: its size, its open,
// or the read.
TEST(InputFile, AReadFailureSaysWhyWithTheName)
{
    TempFolder folder;
    const std::string path = folder / "table.txt", missing = folder / "missing.txt";
    Put(path, "1 2 3\n");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    const InputFile held(path), absent(missing), pipe(folder / "pipe");
    ASSERT_TRUE(held.Open());
    EXPECT_EQ(held.ReadFailure(EIO, 4), path + ": " + platform::SystemErrorText(EIO));
    EXPECT_EQ(held.ReadFailure(EFBIG, 4), path + " is 6 bytes, more than the 4 a file of its kind may hold");
    EXPECT_EQ(absent.ReadFailure(absent.Error(), 4), missing + ": " + platform::SystemErrorText(ENOENT));
    EXPECT_EQ(pipe.ReadFailure(pipe.Error(), 4), folder / "pipe" + " is not a regular file");
}
