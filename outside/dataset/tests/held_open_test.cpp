// A product file is opened once and everything after reads that file:
// the check's verdict is keyed by the file the checker read, and HDF5 is
// handed the held file, never the path again. A child process switches
// the path (or a folder link on it) between files while programs open it
// through that path, as a downloader switching a "current" link does; and
// files written through the door still read in h5dump.
#include "WvDataSet/WvDataSetL2.h"
#include "../src/CheckRecord.h"

#include "DamagedProducts.h"
#include "PathSwitcher.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using switcher::PathSwitcher;
using switcher::Turn;

class HeldOpen : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new talvtest::TempFolder("talv-held-");
        s_damaged = damaged::Make(s_folder->Path(), MAKE_SYNTHETIC_L1B);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string Sound() { return s_folder->File("scene/TRUTH_L2A_GA_20071018030000.he5"); }

    // Opens path as the programs do, in a process of its own killed after
    // 20 s: its exit code (1 opened, 0 refused, -1 ended by a signal, 137
    // killed), and what it said in said.
    static int OpenInChild(const std::string& path, std::string& said)
    {
        int code = -2;
        said = talvtest::RunProgram({"timeout", "-s", "KILL", "20", PRODUCT_OPEN_CHILD, path}, &code);
        return code;
    }

    static talvtest::TempFolder* s_folder;
    static std::vector<damaged::Product> s_damaged;
};

talvtest::TempFolder* HeldOpen::s_folder = nullptr;
std::vector<damaged::Product> HeldOpen::s_damaged;

// A "current" link switched between the folder of a damaged file and that
// of a sound one of the same name while programs open the file through
// it: each gets one of the two files whole (the sound one opened, the
// damaged one refused), and afterwards the damaged file, opened by its own
// path, is still refused and was never recorded as sound.
TEST_F(HeldOpen, AVerdictIsKeyedByTheFileTheCheckerRead)
{
    const talvtest::ScopedEnv store("TALV_REGISTRY_DIR", Path("settings/registry"));
    ASSERT_FALSE(s_damaged.empty());
    const std::string name = "ARDE_VEXA_L2A_GA_20071018030000.he5";
    fs::create_directories(Path("a"));
    fs::create_directories(Path("s"));
    fs::copy_file(s_damaged.at(0).path, Path("a/" + name));
    fs::copy_file(Sound(), Path("s/" + name));
    const std::string damagedFile = Path("a/" + name);
    {
        PathSwitcher swaps(Path("cur"), {{Turn::kFolderLink, "a"}, {Turn::kFolderLink, "s"}});
        for (int run = 0; run < 40; ++run) {
            std::string said;
            const int code = OpenInChild(Path("cur/" + name), said);
            ASSERT_TRUE(code == 0 || code == 1) << "run " << run << " ended with " << code << ": " << said;
            if (code == 0) {
                EXPECT_NE(said.find(" is damaged: "), std::string::npos) << said;
            }
        }
        ASSERT_TRUE(swaps.Stop()) << "the switch stopped early";
    }
    std::string said;
    EXPECT_EQ(OpenInChild(damagedFile, said), 0) << said;
    EXPECT_EQ(said.rfind(damagedFile + " is damaged: ", 0), 0u) << said;
    struct stat st {};
    ASSERT_EQ(stat(damagedFile.c_str(), &st), 0);
    EXPECT_FALSE(dataset::RecordedSound(dataset::KeyOf(st)));
}

// A pipe and the product put at the path by turns while programs open it:
// each opens the product or refuses the pipe at once, never waiting for a
// writer the pipe will never have.
TEST_F(HeldOpen, APipeSwappedInNeverHangsTheOpen)
{
    const talvtest::ScopedEnv store("TALV_REGISTRY_DIR", Path("settings/registry"));
    const std::string product = Path("product.he5");
    fs::copy_file(Sound(), product);
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    PathSwitcher swaps(path, {{Turn::kHardLink, product}, {Turn::kPipe, {}}});
    for (int run = 0; run < 20; ++run) {
        std::string said;
        const int code = OpenInChild(path, said);
        ASSERT_TRUE(code == 0 || code == 1) << "run " << run << " ended with " << code << ": " << said;
        if (code == 0) {
            EXPECT_EQ(said, path + " is not a regular file\n");
        }
    }
    EXPECT_TRUE(swaps.Stop()) << "the switch stopped early";
}

// What the library writes into a file it created, then added a field to
// and filled through the held file, reads whole in h5dump.
TEST_F(HeldOpen, FilesWrittenThroughTheDoorReadInH5dump)
{
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    constexpr int kWidth = 6, kHeight = 4;
    std::vector<float> values(kWidth * kHeight);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.25f * static_cast<float>(i);
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(path.c_str());
        const int ids[] = {26};
        ASSERT_TRUE(set.CreateDataSet(4, 1, ids, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr));
        ASSERT_TRUE(set.CloseFile());
    }
    {
        WvDataSetL2 set(WvDataSet::kModeUpdate, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4)) << set.GetLastError().GetString();
        ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, values.data())) << set.GetLastError().GetString();
    }
    int status = -1;
    const std::string header = talvtest::RunProgram({H5DUMP, "-H", path}, &status);
    EXPECT_EQ(status, 0) << header;
    const std::string raw = Path("chl.bin");
    talvtest::RunProgram(
        {H5DUMP, "-b", "LE", "-o", raw, "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/CHL Image Pixel Values", path},
        &status);
    ASSERT_EQ(status, 0);
    const std::string bytes = talvtest::ReadText(raw);
    ASSERT_EQ(bytes.size(), values.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(bytes.data(), values.data(), bytes.size()), 0);
}

}  // namespace
