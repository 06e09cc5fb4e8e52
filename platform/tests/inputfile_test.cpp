// The one door for reading: a held regular file, never a name read again.
#include "platform/inputfile.h"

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
        EXPECT_EQ(platform::ReadWholeFile(c.path, &data), c.error);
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
    ASSERT_EQ(file.ReadAll(&data), 0);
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
    EXPECT_EQ(platform::ReadWholeFile(path, &data), 0);
    EXPECT_EQ(data, "v");
    ASSERT_EQ(mkfifo((folder / "p").c_str(), 0600), 0);
    EXPECT_EQ(OpenWithin(folder / "p").Error(), EINVAL);
    EXPECT_EQ(InputFile::ForUpdate(folder / "p").Error(), EINVAL);
}

}  // namespace
