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

// The workbench's conversion and the divider's batch form say why a file
// is refused once, in the words of the open that looked for its kind: a
// damaged file is never also called no product file of the system, which
// only a file that opened and holds no data-set kind is. Bits flipped over the metadata of a level-2A file (as
// found on damaged copies), a file cut short, text, and a level-2A file
// without its kind.
TEST_F(DamagedProductRuns, TheWorkbenchSaysWhyFromTheFileItHolds)
{
    const std::string sound = s_folder->File("scene/TRUTH_L2A_GA_20071018030000.he5");
    const std::vector<char> bytes = damaged::ReadBytes(sound);
    ASSERT_GT(bytes.size(), 65536u);
    struct Case {
        std::string path;
        bool noKind;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 24; ++i) {
        std::vector<char> flipped = bytes;
        // Spread over the first 64 KiB, where the groups, headers and heaps are.
        flipped[(i * 2731 + 97) % 65536] ^= static_cast<char>(1 << (i % 8));
        cases.push_back({Path("flip" + std::to_string(i) + ".he5"), false});
        ASSERT_TRUE(damaged::WriteBytes(cases.back().path, flipped, flipped.size()));
    }
    cases.push_back({Path("cut.he5"), false});
    ASSERT_TRUE(damaged::WriteBytes(cases.back().path, bytes, bytes.size() / 3));
    cases.push_back({Path("text.he5"), false});
    talvtest::WriteText(cases.back().path, "not a product\n");
    cases.push_back({Path("nokind.he5"), true});
    fs::copy_file(sound, cases.back().path);
    int status = -1;
    const std::string removed = talvtest::RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys, h5py\n"
         "with h5py.File(sys.argv[1], 'r+') as f: del f['HDFEOS/ADDITIONAL/FILE_ATTRIBUTES'].attrs['DataSetTypeSub']\n",
         cases.back().path},
        &status);
    ASSERT_EQ(status, 0) << removed;
    const std::string noKind = "Not a VEXA L1B/L2/L3 product file (unknown data-set type).";
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string image = Path("out.img");
        const std::string text = Run(TALV, {"-convert_envi", "-" + c.path, "-" + image, "-0"}, &status);
        if (status == 0) {  // a flip HDF5 and the reader never meet
            EXPECT_TRUE(fs::exists(image)) << text;
            fs::remove(image);
            fs::remove(Path("out.hdr"));
            continue;
        }
        ++refused;
        EXPECT_GT(status, 0) << text;
        EXPECT_EQ(Count(text, noKind), c.noKind ? 1u : 0u) << text;
        // One reason, naming the file once before the conversion's last word.
        EXPECT_EQ(Count(text, "TALV Message: "), 2u) << text;
        EXPECT_EQ(Count(text, c.path), 2u) << text;
        EXPECT_NE(text.find("Failed to open file. (file=" + c.path + ")"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(image)) << text;

        const std::string area = Path("area.he5");
        const std::string divided = Run(WV_AREA_DIVIDER, {"-batchfile", "-" + c.path, "-" + area, "-0,0,10,10"}, &status);
        EXPECT_GT(status, 0) << divided;
        EXPECT_EQ(Count(divided, noKind), c.noKind ? 1u : 0u) << divided;
        EXPECT_EQ(Count(divided, "not a level-1B or level-2 product file"), 0u) << divided;
        EXPECT_LE(Count(divided, c.path + " is damaged: "), 1u) << divided;
        EXPECT_FALSE(fs::exists(area)) << divided;
    }
    EXPECT_GE(refused, 12);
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
