// Damaged product files given to the unattended programs as subprocesses:
// the divider's batch form, the generator's level-3 batch run and the
// workbench's conversion. Each exits with a message naming the file (and
// why it is refused, once), never by a signal, and writes nothing; also
// when the damaged file was copied over one an earlier run found sound,
// keeping that file's size and times.
#include "DamagedProducts.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL3.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class DamagedProductRuns : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new talvtest::TempFolder("talv-damaged-");
        s_files = damaged::Make(s_folder->Path(), MAKE_SYNTHETIC_L1B);
        WvDataScheduleL3 schedule(Daily().c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static std::string Daily() { return s_folder->File("daily.ini"); }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    // Standard output and error together, as a user sees them; status -1
    // when a signal ended the program.
    static std::string Run(const std::string& program, std::vector<std::string> args, int* status)
    {
        args.insert(args.begin(), {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "sh", "-c",
                                   "exec \"$0\" \"$@\" 2>&1", program});
        return talvtest::RunProgram(args, status);
    }

    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    static talvtest::TempFolder* s_folder;
    static std::vector<damaged::Product> s_files;
};

talvtest::TempFolder* DamagedProductRuns::s_folder = nullptr;
std::vector<damaged::Product> DamagedProductRuns::s_files;

TEST_F(DamagedProductRuns, EachProgramExitsWithOneMessageNamingTheFile)
{
    ASSERT_EQ(s_files.size(), 3u) << "the scene's layout moved: find the damaged structures again";
    struct Program {
        const char* what;
        const char* path;
        std::vector<std::string> (*args)(const std::string& file, const std::string& out);
        const char* named;  // how the message names the file: "path" or "name"
    };
    const Program programs[] = {
        {"the divider's batch form", WV_AREA_DIVIDER,
         [](const std::string& file, const std::string& out) {
             return std::vector<std::string>{"-batchfile", "-" + file, "-" + out + "/area.he5", "-0,0,100,100"};
         },
         "path"},
        {"the generator's level-3 batch run", WV_L2GENERATOR,
         [](const std::string& file, const std::string& out) {
             std::vector<std::string> args{"-L3BAT", "-" + out + "/sst.he5", "-" + out + "/par.he5", "-" + out,
                                           "-" + Daily(), "-" + file};
             for (int h = 1; h < 8; ++h)
                 args.push_back("-" + out + "/hour" + std::to_string(h) + ".he5");
             return args;
         },
         "name"},
        {"the workbench's conversion", TALV,
         [](const std::string& file, const std::string& out) {
             return std::vector<std::string>{"-convert_binary", "-" + file, "-" + out + "/out.bin", "-0"};
         },
         "path"},
    };
    for (const Program& program : programs) {
        for (const damaged::Product& file : s_files) {
            SCOPED_TRACE(std::string(program.what) + ", " + file.what);
            const std::string out = Path(fs::path(file.path).stem().string() + "_" + fs::path(program.path).filename().string());
            fs::create_directories(out);
            int status = 0;
            const std::string text = Run(program.path, program.args(file.path, out), &status);
            EXPECT_GT(status, 0) << text;
            const std::string named =
                std::string(program.named) == "path" ? file.path : fs::path(file.path).filename().string();
            EXPECT_GE(Count(text, named), 1u) << text;
            // The reason once, with the file's path.
            EXPECT_EQ(Count(text, file.path + " is damaged: "), 1u) << text;
            EXPECT_TRUE(fs::is_empty(out)) << text;
        }
    }
}

// A sound file converted once (so the user's record keeps it as checked),
// then a damaged file of the same size copied over it with its times kept,
// as `cp --preserve=timestamps` does: the next run checks it again and
// refuses it instead of reading it on the record's word.
TEST_F(DamagedProductRuns, AFileRewrittenInPlaceUnderItsTimesIsCheckedAgain)
{
    const std::string sound = s_folder->File("scene/TRUTH_L2A_GA_20071018030000.he5");
    const std::string damagedFile = s_files.at(0).path;
    ASSERT_EQ(fs::path(damagedFile).filename(), "ARDE_VEXA_L2A_GA_20071018030000.he5");
    ASSERT_EQ(fs::file_size(sound), fs::file_size(damagedFile));
    const char* store = std::getenv("TALV_REGISTRY_DIR");
    ASSERT_NE(store, nullptr);
    const std::string record = fs::path(store).parent_path() / "checked/products";
    // The sound file at path, converted once and found in the record, then
    // the damaged one copied over it under the same times.
    const auto rewrite = [&](const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        const std::string copy = path + ".copy";
        fs::copy_file(sound, path);
        fs::copy_file(damagedFile, copy);
        int status = -1;
        talvtest::RunProgram({"touch", "-d", "2020-01-01", path, copy}, &status);
        ASSERT_EQ(status, 0);
        const std::string image = path + ".img";
        const std::string text = Run(TALV, {"-convert_envi", "-" + path, "-" + image, "-0"}, &status);
        ASSERT_EQ(status, 0) << text;
        ASSERT_TRUE(fs::exists(image)) << text;
        fs::remove(image);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        ASSERT_NE(talvtest::ReadText(record).find(" " + std::to_string(st.st_ino) + " "), std::string::npos)
            << "the first run did not record the file";
        talvtest::RunProgram({"cp", "--preserve=timestamps", copy, path}, &status);
        ASSERT_EQ(status, 0);
        fs::remove(copy);
    };

    const std::string product = Path("P.he5");
    rewrite(product);
    if (HasFatalFailure())
        return;
    int status = -1;
    const std::string again = Run(TALV, {"-convert_envi", "-" + product, "-" + Path("b.img"), "-0"}, &status);
    EXPECT_GT(status, 0) << again;  // -1: ended by a signal
    EXPECT_EQ(Count(again, product + " is damaged: "), 1u) << again;
    EXPECT_FALSE(fs::exists(Path("b.img"))) << again;

    // The generator's level-3 run with such an hour among the day's.
    const std::string hour = Path("hour/ARDE_VEXA_L2A_GA_20071018030000.he5");
    rewrite(hour);
    if (HasFatalFailure())
        return;
    const std::string out = Path("level3");
    fs::create_directories(out);
    std::vector<std::string> args{"-L3BAT", "-" + out + "/sst.he5", "-" + out + "/par.he5", "-" + out,
                                  "-" + Daily(), "-" + hour};
    for (int h = 1; h < 8; ++h)
        args.push_back("-" + out + "/hour" + std::to_string(h) + ".he5");
    const std::string level3 = Run(WV_L2GENERATOR, args, &status);
    EXPECT_GT(status, 0) << level3;
    EXPECT_EQ(Count(level3, hour + " is damaged: "), 1u) << level3;
    EXPECT_TRUE(fs::is_empty(out)) << level3;
}

}  // namespace
