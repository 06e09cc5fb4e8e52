// A run's inputs taken once: a name held reaches the file taken, in this
// process and in a forked child, however the path changes meanwhile; a held
// file written in place is refused with its reason.
#include "platform/inputfile.h"
#include "platform/runinputs.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace runinputs_test {

using platform::InputFile;
using platform::RunInputs;
using talvtest::TempFolder;

void Write(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string ReadName(const std::string& path)
{
    std::string text;
    EXPECT_EQ(InputFile(path).ReadAll(&text, platform::limits::kTableBytes), 0) << path;
    return text;
}

// The other observation put at the name as a downloader does: written
// beside it, then renamed over it.
void Refetch(const std::string& path, const std::string& text)
{
    Write(path + ".part", text);
    ASSERT_EQ(std::rename((path + ".part").c_str(), path.c_str()), 0);
}

TEST(RunInputs, EverySpellingOfAHeldNameReachesTheFileTaken)
{
    TempFolder folder;
    const std::string path = folder / "scene.he5";
    Write(path, "first");
    RunInputs held({path});
    Refetch(path, "second one");
    const std::string relative = std::filesystem::relative(path).string();
    for (const std::string& name : {path, folder.Path() + "//./scene.he5", relative})
        EXPECT_EQ(ReadName(name), "first") << name;
    // Its own description: a stream reads from the start.
    const InputFile file(path);
    const platform::InputStream stream = platform::OpenStream(file);
    ASSERT_NE(stream, nullptr);
    char text[6] = {};
    EXPECT_EQ(std::fread(text, 1, 5, stream.get()), 5u);
    EXPECT_STREQ(text, "first");
    EXPECT_EQ(file.Path(), path);
    held.Release();
    EXPECT_EQ(ReadName(path), "second one");
}

TEST(RunInputs, AForkedChildReachesTheFileTaken)
{
    TempFolder folder;
    const std::string path = folder / "scene.he5";
    Write(path, "first");
    const RunInputs held({path});
    Refetch(path, "second one");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string text;
        _exit(InputFile(path).ReadAll(&text, platform::limits::kTableBytes) == 0 && text == "first" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RunInputs, AHeldFileWrittenInPlaceIsRefused)
{
    TempFolder folder;
    const std::string grown = folder / "grown.he5";
    const std::string rewritten = folder / "rewritten.he5";
    Write(grown, "first");
    Write(rewritten, "first");
    const RunInputs held({grown, rewritten});
    std::FILE* append = std::fopen(grown.c_str(), "ab");
    ASSERT_NE(append, nullptr);
    std::fputs(" and more", append);
    std::fclose(append);
    // Same size, later time.
    const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, rewritten.c_str(), later, 0), 0);
    for (const std::string& path : {grown, rewritten}) {
        const InputFile file(path);
        EXPECT_FALSE(file.Open()) << path;
        EXPECT_EQ(file.Error(), ESTALE) << path;
        EXPECT_EQ(file.Message(), path + ": the input changed during the run");
    }
}

TEST(RunInputs, AnEnclosingRunKeepsItsFileAndNamesNotHeldOpenAsBefore)
{
    TempFolder folder;
    const std::string path = folder / "scene.he5";
    const std::string other = folder / "other.he5";
    Write(path, "first");
    Write(other, "free");
    RunInputs outer({path, folder / "missing.he5"});
    Refetch(path, "second one");
    {
        const RunInputs inner({path});
        EXPECT_EQ(ReadName(path), "first");
    }
    EXPECT_EQ(ReadName(path), "first");
    Refetch(other, "free again");
    EXPECT_EQ(ReadName(other), "free again");
    EXPECT_EQ(InputFile(folder / "missing.he5").Error(), ENOENT);
    // Held for writing is no input: opened by its name.
    EXPECT_EQ(InputFile::ForUpdate(path).Size(), 10);
}

// A table of held inputs that is full refuses the next name by its reason
// instead of leaving it unheld; letting go makes room again.
TEST(RunInputs, ANameBeyondAFullTableIsRefusedWithItsReason)
{
    TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i <= 64; ++i) {
        names.push_back(folder / ("hour" + std::to_string(i) + ".he5"));
        Write(names.back(), "hour " + std::to_string(i));
    }
    RunInputs day;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(day.Hold(names[static_cast<size_t>(i)])) << day.Refusal();
    EXPECT_TRUE(day.Refusal().empty());
    // A name held already takes no room.
    EXPECT_TRUE(day.Hold(names[0]));
    EXPECT_FALSE(day.Hold(names[64]));
    EXPECT_EQ(day.Refusal(), "Cannot hold " + names[64] + ": 64 inputs are held already");
    const RunInputs other({names[64]});
    EXPECT_EQ(other.Refusal(), day.Refusal());
    day.Release();
    EXPECT_TRUE(day.Refusal().empty());
    RunInputs next({names[64]});
    EXPECT_TRUE(next.Refusal().empty());
    Refetch(names[64], "fetched again");
    EXPECT_EQ(ReadName(names[64]), "hour 64");
}

}  // namespace runinputs_test
