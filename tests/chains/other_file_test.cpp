// Product files whose fields read from another file, made with h5py as no
// product of the system is (HDF5 external raw storage, external links),
// with that file a pipe and a file of the user's: the product check and
// every unattended reader refuse them at once with the reason, never wait
// on the pipe, and write nothing, so no byte of the other file leaves.
#include "ScheduledDay.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "20071018030000";
constexpr const char* kLimit = "120";
// What coreutils' timeout exits with when the limit ended the program.
constexpr int kTimedOut = 124;
constexpr const char* kReason = " reads its data from another file";

class OtherFile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-other-");
        scheduled_day::Make(s_dir->Path(), MAKE_SYNTHETIC_L1B, MAKE_SYNTHETIC_GRIDS, kTime);
        if (HasFatalFailure())
            return;
        // The user's files a product may name: raw bytes, and an HDF5 file
        // whose /x covers any field.
        talvtest::WriteText(s_dir->File("secret.bin"), std::string(4 << 20, 'S'));
        int status = -1;
        const std::string made = talvtest::RunProgram(
            {"/usr/bin/python3", "-c",
             "import sys, h5py, numpy\n"
             "with h5py.File(sys.argv[1], 'w') as f: f['x'] = numpy.full((300, 96), 4321.0, 'f4')\n",
             s_dir->File("secret.h5")},
            &status);
        ASSERT_EQ(status, 0) << made;
        ASSERT_EQ(mkfifo(s_dir->File("pipe").c_str(), 0600), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string Daily() { return scheduled_day::Daily(s_dir->Path()); }
    static std::string L2A(int h) { return scheduled_day::L2A(s_dir->Path(), h); }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* OtherFile::s_dir = nullptr;

struct Reader {
    const char* what;
    const char* program;
    std::string (*product)();  // the sound file the copy is made of
    std::vector<std::string> (*args)(const std::string& file, const std::string& out);
    int status;  // the exit status of the refusal
    bool named;  // whether the reason follows "<path> is damaged: "
};

TEST_F(OtherFile, EveryReaderRefusesAProductNamingAnotherFileAtOnce)
{
    const Reader readers[] = {
        {"the product check", WV_PRODUCT_CHECK,
         [] { return s_dir->File(std::string("l1b/TRUTH_L2A_GA_") + kTime + ".he5"); },
         [](const std::string& file, const std::string&) { return std::vector<std::string>{file}; }, 1, true},
        {"the workbench's ENVI conversion", TALV,
         [] { return s_dir->File(std::string("l1b/TRUTH_L2A_GA_") + kTime + ".he5"); },
         [](const std::string& file, const std::string& out) {
             return std::vector<std::string>{"-convert_envi", "-" + file, "-" + out + "/out.img", "-0"};
         },
         -2, true},
        {"the divider's batch form", WV_AREA_DIVIDER,
         [] { return s_dir->File(std::string("l1b/TRUTH_L2A_GA_") + kTime + ".he5"); },
         [](const std::string& file, const std::string& out) {
             return std::vector<std::string>{"-batchfile", "-" + file, "-" + out + "/area.he5", "-0,0,10,10"};
         },
         -2, true},
        {"the generator's level-2 batch run", WV_L2GENERATOR,
         [] { return s_dir->File(std::string("l1b/ARDE_VEXA_L1B_GA_") + kTime + ".he5"); },
         [](const std::string& file, const std::string& out) {
             return std::vector<std::string>{"-L2BAT", "-" + file, "-" + out};
         },
         -2, true},
        {"the generator's level-3 batch run", WV_L2GENERATOR, [] { return L2A(0); },
         [](const std::string& file, const std::string& out) {
             std::vector<std::string> args{"-L3BAT", "-" + s_dir->File("SST_20071018.he5"),
                                           "-" + s_dir->File("PAR_20071018.he5"), "-" + out, "-" + Daily(),
                                           "-" + file};
             for (int h = 1; h < 8; ++h)
                 args.push_back("-" + L2A(h));
             return args;
         },
         -2, false},
    };
    const struct {
        const char* kind;
        const char* target;
    } namings[] = {{"external", "pipe"}, {"external", "secret.bin"}, {"link", "pipe"}, {"link", "secret.h5"}};
    // Each case's copy in a folder of its own, all made by one run of the
    // namer: h5py's start is most of a copy's cost.
    const auto caseFile = [&](int n, const Reader& reader) {
        return s_dir->File("case" + std::to_string(n)) + "/" + fs::path(reader.product()).filename().string();
    };
    std::vector<std::string> copies = {"/usr/bin/python3", NAME_OTHER_FILE};
    int n = 0;
    for (const auto& naming : namings) {
        for (const Reader& reader : readers) {
            const std::string file = caseFile(n++, reader);
            fs::create_directories(fs::path(file).parent_path() / "out");
            copies.insert(copies.end(), {reader.product(), file, naming.kind, s_dir->File(naming.target)});
        }
    }
    int status = -1;
    const std::string made = talvtest::RunProgram(copies, &status);
    ASSERT_EQ(status, 0) << made;
    n = 0;
    for (const auto& naming : namings) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.what) + ", " + naming.kind + " " + naming.target);
            const std::string file = caseFile(n++, reader);
            const std::string out = fs::path(file).parent_path() / "out";
            std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "timeout", "-k", "10",
                                             kLimit, "sh", "-c", "exec \"$0\" \"$@\" 2>&1", reader.program};
            for (const std::string& arg : reader.args(file, out))
                args.push_back(arg);
            const std::string text = talvtest::RunProgram(args, &status);
            EXPECT_NE(status, kTimedOut) << "it waited on the other file: " << text;
            if (reader.status > 0)
                EXPECT_EQ(status, reader.status) << text;
            else
                EXPECT_GT(status, 0) << text;
            const std::string field = "/HDFEOS/GRIDS/Image Data/Data Fields/";
            const std::string said = (reader.named ? file + " is damaged: " : std::string()) + field;
            const auto at = text.find(said);
            EXPECT_NE(at, std::string::npos) << text;
            if (at != std::string::npos) {
                EXPECT_NE(text.find(kReason, at), std::string::npos) << text;
            }
            EXPECT_TRUE(fs::is_empty(out)) << text;
        }
    }
}

}  // namespace
