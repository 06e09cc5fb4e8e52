// Every reader of parameter and table files given a pipe (mkfifo) where its
// file should be, under a time limit: each refuses it at once and says why
// ("<path> is not a regular file") where its user reads it. And the writers
// of a user's settings leave nothing beside the file they write.
#include "WvDataParmBatch.h"

#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvDustArrayFile.h"
#include "WvProc/WvFileWCV.h"
#include "WvProc/WvProcL2GenACAerosol.h"
#include "WvProc/WvShapeFile.h"
#include "WvProc/cL2Gen_Rayleigh.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AGain.h"
#include "WvRC/WvLVCSlot.h"
#include "WvRC/WvRC.h"
#include "WvRC/WvSolarPosFile.h"
#include "WvSlot/SlotPixelFile.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvProfile.h"
#include "WvUtil/WvQRTSData.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Far beyond what a refusal takes; a reader that waits for a writer never
// gets one.
constexpr auto kLimit = std::chrono::seconds(20);

// Everything the daily log holds so far.
std::string DailyLog()
{
    // The test uses the length of this text as a mark and later takes what lies past it, so the
    // log has to grow at its end only. The log folder must exist, because directory_iterator
    // throws when it does not.
    std::string text;
    for (const auto& entry : fs::directory_iterator(talvtest::ProgramFolder() + "/log"))
        if (entry.is_regular_file())
            text += talvtest::ReadText(entry.path().string());
    return text;
}

struct Reader {
    const char* what;
    // The name may hold a subfolder, as the aerosol row's "m/..." does.
    const char* pipe;  // where the reader looks for its file, in the folder
    // Runs the reader on the folder holding the pipe; its result.
    std::function<int(const std::string& folder, const std::string& pipe)> read;
};

const Reader kReaders[] = {
    {"a parameter record's Load", "chl.ini",
     [](const std::string&, const std::string& pipe) {
         WvDataParmCHL record(pipe.c_str(), 1);
         return record.ReadParameters();
     }},
    {"a settings file through WvProfile", "settings.ini",
     [](const std::string&, const std::string& pipe) {
         WvProfile profile;
         return profile.Create(pipe.c_str(), 1);
     }},
    {"the colour-scale import", "colors.ini",
     [](const std::string&, const std::string& pipe) {
         WvDataParmColorTable tables(1);
         return tables.Import(pipe.c_str());
     }},
    {"the divider's batch list", "list.ini",
     [](const std::string&, const std::string& pipe) {
         WvDataParmBatch list(pipe.c_str(), 0);
         return list.ReadParameters();
     }},
    {"the QRTS gain table", "g.qrts",
     [](const std::string&, const std::string& pipe) {
         WvL1AGain gain;
         return gain.Load(pipe.c_str(), 8, 4, 4);
     }},
    {"the QRTS conversion table", "conv.qrts",
     [](const std::string&, const std::string& pipe) {
         WvL1AConvTable table;
         return table.Load(pipe.c_str());
     }},
    {"the QRTS aging table", "aging.qrts",
     [](const std::string&, const std::string& pipe) {
         float aging[16] = {};
         WvQRTSData reader;
         // The size is passed in bytes, not elements: 16 floats of 4 bytes make 64.
         return reader.ReadQRTS(WvQRTSData::QRTSID_INR, pipe.c_str(), aging, sizeof aging);
     }},
    {"an L0C acquisition", "solar.l0c",
     [](const std::string& folder, const std::string& pipe) {
         // The acquisition also needs a TM path, so an ordinary empty file is given for it. It
         // lies beside the row's folder, not in it (folder "7" gets "7.tm"), because the listing
         // check at the end allows nothing but the pipe inside.
         talvtest::WriteText(folder + ".tm", "");
         WvLVCSlot slot;
         return slot.Create(0, pipe.c_str(), (folder + ".tm").c_str(), 10, 4, 4);
     }},
    {"a TM file of sun positions", "solar.tm",
     [](const std::string&, const std::string& pipe) {
         WvSolarPosFile positions;
         return positions.Create(pipe.c_str());
     }},
    {"a slot's pixel file", "slot.pxl",
     [](const std::string&, const std::string& pipe) {
         SlotPixelFile file;
         return file.Open(pipe.c_str()) ? 1 : 0;
     }},
    {"the BF table", WvDataBFTable::kFileName,
     [](const std::string& folder, const std::string&) {
         WvDataBFTable table;
         // Only the folder is passed and the table adds its file name itself, so the pipe has to
         // be called kFileName to be met at all.
         return table.ReadTable(folder.c_str());
     }},
    {"the BF source table", "412_00.1_00",
     [](const std::string& folder, const std::string&) {
         WvDataBFTable table;
         return table.ReadSourceTxt(folder.c_str());
     }},
    {"the TCos table", WvDataTCosTHS::kFileName,
     [](const std::string& folder, const std::string&) {
         WvDataTCosTHS table;
         return table.ReadTable(folder.c_str());
     }},
    {"the TCos source table", "taua_0.03",
     [](const std::string& folder, const std::string&) {
         WvDataTCosTHS table;
         return table.ReadSourceTxt(folder.c_str());
     }},
    {"an aerosol model's table", "m/Aerosol_SS_to_MS_Coef_LUT_m.lut",
     [](const std::string& folder, const std::string&) {
         WvProcL2GenACAerosol aerosol;
         // The model's name occurs twice in the path: root "<folder>/" and model "m" lead to
         // "<folder>/m/Aerosol_SS_to_MS_Coef_LUT_m.lut", which is where the pipe is put.
         aerosol.SetRootDirectory((folder + "/").c_str());
         return aerosol.AddAerosolModel("m") ? 1 : 0;
     }},
    {"the Rayleigh table", "rayleigh.lut",
     [](const std::string&, const std::string& pipe) {
         cL2Gen_Rayleigh rayleigh;
         return rayleigh.SetRayleighReflectanceLUTPath(pipe.c_str()) ? 1 : 0;
     }},
    {"a dust table", "dust.bin",
     [](const std::string&, const std::string& pipe) {
         WvArrayIDL<float> array;
         const int dims[2] = {4, 4};
         return ArrayCreateReadBin(&array, 2, dims, pipe.c_str());
     }},
    {"a current-vector file", "vectors.wcv",
     [](const std::string&, const std::string& pipe) {
         WvFileWCV file;
         return file.Open(pipe.c_str(), WvFileWCV::kText);
     }},
    {"a shape file", "coast.shp",
     [](const std::string& folder, const std::string&) {
         WvShapeFile shapes;
         // The path is given without its extension, while the pipe is coast.shp.
         return shapes.Open((folder + "/coast").c_str(), "rb");
     }},
};

TEST(ReaderDoor, EveryReaderRefusesAPipeAtOnceAndSaysWhy)
{
    talvtest::TempFolder top("talv-reader-pipe-");
    int n = 0;
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.what);
        const std::string folder = top / std::to_string(n++);
        const std::string pipe = folder + "/" + reader.pipe;
        // The pipe's parent is made rather than folder, since for the aerosol row the two differ.
        fs::create_directories(fs::path(pipe).parent_path());
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Taken before the reader starts, so that only log text added by this row is searched
        // below.
        const std::size_t logged = DailyLog().size();
        testing::internal::CaptureStdout();
        // The last error is the reading thread's own.
        auto run = std::async(std::launch::async, [&] {
            // Clearing first keeps an older message from being taken for this row's. The error is
            // also fetched inside the lambda, because the test's own thread would not see it.
            WvUtil_SetLastError("%s", "");
            const int result = reader.read(folder, pipe);
            return std::make_pair(result, WvUtil_GetLastError().str());
        });
        // A thread stuck on the pipe cannot be cancelled, and the future's destructor would wait
        // for it for ever, so an ordinary test failure would hang here. _exit ends the process
        // without running destructors. The message goes to stderr because stdout is being
        // captured.
        if (run.wait_for(kLimit) != std::future_status::ready) {
            std::fprintf(stderr, "%s waited on the pipe\n", reader.what);
            _exit(1);
        }
        const auto [result, lastError] = run.get();
        // The reason may turn up in any of four places: the thread's last error, the WvRC last
        // error, standard output or the new log text. The WvRC error is not cleared between rows,
        // but a leftover cannot match, since the search includes the full pipe path with the row's
        // number in it. GetCapturedStdout also ends the capture, which the next row needs before
        // it starts another.
        const std::string said = lastError + "\n" + WvRCGetLastError().str() + "\n" +
                                 testing::internal::GetCapturedStdout() + DailyLog().substr(logged);
        EXPECT_EQ(result, 0);
        EXPECT_NE(said.find(pipe + " is not a regular file"), std::string::npos) << said;
        struct stat st {};
        // lstat looks at the entry without opening it, so it cannot wait on the pipe. A reader
        // that replaced the pipe with an ordinary file would fail the S_ISFIFO check.
        ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was written over";
        EXPECT_EQ(talvtest::Listing(fs::path(pipe).parent_path().string()),
                  std::vector<std::string>{fs::path(pipe).filename().string()});
    }
}

// A user's folder after each writer of settings: the file written, and
// nothing beside it (no lock file, no temporary).
TEST(ReaderDoor, WritersOfSettingsLeaveOnlyTheirFile)
{
    struct Writer {
        const char* what;
        const char* name;
        std::function<bool(const std::string& path)> write;
    } const writers[] = {
        {"an INI write", "app.ini",
         [](const std::string& path) { return WritePrivateProfileString("A", "k", "v", path.c_str()) != 0; }},
        {"a profile write", "settings.ini",
         [](const std::string& path) {
             WvProfile profile;
             // The file does not exist yet, so Create has to succeed on a missing path here,
             // though it must return 0 for a pipe. WriteInt runs only if it did.
             return profile.Create(path.c_str(), 1) && profile.WriteInt("A", "k", 1);
         }},
        {"a colour-table export", "ct.ini",
         [](const std::string& path) {
             WvDataParmColorTable tables(1);
             return tables.Export(path.c_str()) != 0;
         }},
        {"a batch-list write", "list.ini",
         [](const std::string& path) {
             WvDataParmBatch list(path.c_str(), 0);
             WvParmBatch entry;
             entry.m_strOpenFile = "/data/in.he5";
             entry.m_strSaveFile = "/data/out.he5";
             entry.m_nRight = entry.m_nBottom = 10;
             list.SetEntry(entry);
             return list.WriteParameters() != 0;
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        // A new folder for each writer, so the listing cannot show what an earlier one left.
        talvtest::TempFolder folder("talv-user-folder-");
        ASSERT_TRUE(writer.write(folder / writer.name));
        // The whole listing is compared, so a missing file fails as surely as an extra one.
        EXPECT_EQ(talvtest::Listing(folder.Path()), std::vector<std::string>{writer.name});
    }
}

}  // namespace
