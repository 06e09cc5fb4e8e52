// Damaged product files given to the unattended programs as subprocesses:
// the divider's batch form, the generator's level-3 batch run and the
// workbench's conversion. Each exits with a message naming the file (and
// why it is refused, once), never by a signal, and writes nothing.
#include "DamagedProducts.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
