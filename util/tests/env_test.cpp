// TALVEnv and TALV_env.ini: the file it writes as configparser reads it,
// files written by hand read back, the file beside the running program.
#include "WvUtil/TALVEnv.h"
#include "WvUtil/TALVLog.h"

#include "TalvTest/TestSupport.h"
#include "platform/process.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <filesystem>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

// The position of a key is the index that SetAlgEnable() and GetAlgEnable() take. Indexes 0 to 13
// are the L2 steps and 14 to 21 the L3 steps, and the tests below rely on that split.
const char* const kKeys[22] = {
    "ALG_L2_FILECHECK", "ALG_L2_BF",    "ALG_L2_MASK",  "ALG_L2_ABR",   "ALG_L2_CDOM",
    "ALG_L2_TSS",       "ALG_L2_CHL",   "ALG_L2_IOP",   "ALG_L2_KD",    "ALG_L2_VIS",
    "ALG_L2_RI",        "ALG_L2_DUST",  "ALG_L2_LAND",  "ALG_L2_MERGE", "ALG_L3_FILECHECK",
    "ALG_L3_SST",       "ALG_L3_DAILY", "ALG_L3_FGI",   "ALG_L3_LCC",   "ALG_L3_PP",
    "ALG_L3_WQL",       "ALG_L3_WCV",
};

// The monitor read writes a daily-log line; it goes to the scratch folder.
class EnvTest : public talvtest::TempFolderTest {
protected:
    // The base class set-up runs first, before Dir() is used as the log folder.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        TALVLog::SetLogPath(Dir().c_str());
    }
};

TEST_F(EnvTest, WrittenFileHoldsBothSectionsInIndexOrder)
{
    // The direct-run flag is brought to 1 by reading it from a small file, so that the value
    // written later differs from the 0 a missing key gives.
    const std::string source = Path("source.ini");
    WriteText(source, "[WVMONITOR]\nWVMONITOR_DIRECT_RUN=1\n");
    TALVEnv env;
    env.ReadWvMonitorSection(source.c_str());
    // Every third step is on (0, 3, up to 21). A key written under a neighbouring index would
    // therefore show up as a wrong value.
    for (int i = 0; i < 22; ++i)
        env.SetAlgEnable(i, i % 3 == 0 ? 1 : 0);

    const std::string file = Path("TALV_env.ini");
    ASSERT_EQ(env.WriteAlgorismSection(file.c_str()), 1);
    // Both sections go to the same file, so the second write has to keep what the first one put
    // there.
    ASSERT_EQ(env.WriteWvMonitorSection(file.c_str()), 1);

    const std::string out = file + ".json";
    // A separate Python parser reads the file, so a mistake shared by the class's own writer and
    // reader can't hide.
    ASSERT_EQ(talvtest::RunPython(std::string(UTIL_FILES_SCRIPT_DIR) + "/ini_dump.py", {file, out}), 0);
    QJsonArray algorism;
    for (int i = 0; i < 22; ++i)
        algorism.append(QJsonArray{kKeys[i], i % 3 == 0 ? "1" : "0"});
    // Sections and keys are nested arrays rather than JSON objects because QJsonObject doesn't
    // keep insertion order, and the order is part of what is checked.
    const QJsonArray expected{QJsonArray{"ALGORISM", algorism},
                              QJsonArray{"WVMONITOR", QJsonArray{QJsonArray{"WVMONITOR_DIRECT_RUN", "1"}}}};
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(out))).array(), expected)
        << ReadText(file);

    TALVEnv back;
    EXPECT_EQ(back.ReadAlgorismSection(file.c_str()), 1);
    EXPECT_EQ(back.ReadWvMonitorSection(file.c_str()), 1);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(back.GetAlgEnable(i), env.GetAlgEnable(i)) << i;
    EXPECT_EQ(back.WvMonitor_IsDirectRun(), 1);
}

TEST_F(EnvTest, MissingKeysReadZeroAndNothingIsWritten)
{
    std::string text = "[ALGORISM]\n";
    for (int i = 0; i < 22; ++i)
        if (i != 19)  // no ALG_L3_PP
            text += std::string(kKeys[i]) + "=1\n";
    const std::string file = Path("partial.ini");
    WriteText(file, text);

    TALVEnv env;
    // Starting from 7 shows that a missing key resets the step to 0 instead of leaving the earlier
    // value.
    env.SetAlgEnable(19, 7);
    env.ReadAlgorismSection(file.c_str());
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(env.GetAlgEnable(i), i == 19 ? 0 : 1) << i;
    EXPECT_EQ(ReadText(file), text);

    // A file that doesn't exist acts like one with all keys missing: the step set to 1 falls back
    // to 0, and reading doesn't create the file.
    TALVEnv none;
    none.SetAlgEnable(0, 1);
    none.ReadAlgorismSection(Path("absent.ini").c_str());
    none.ReadWvMonitorSection(Path("absent.ini").c_str());
    EXPECT_EQ(none.GetAlgEnable(0), 0);
    EXPECT_EQ(none.WvMonitor_IsDirectRun(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("absent.ini")));
}

TEST_F(EnvTest, IndexesAndCounts)
{
    TALVEnv env;
    EXPECT_EQ(env.GetAlgEnable(0), 0);
    // Indexes outside 0 to 21 read as enabled, and setting them is ignored: 22 still reads 1 after
    // being set to 0.
    EXPECT_EQ(env.GetAlgEnable(22), 1);
    EXPECT_EQ(env.IsAlgEnable(-1), 1);
    env.SetAlgEnable(22, 0);
    env.SetAlgEnable(-1, 0);
    EXPECT_EQ(env.GetAlgEnable(22), 1);

    env.SetAlgEnable(1, 1);
    env.SetAlgEnable(3, 1);
    env.SetAlgEnable(15, 1);
    EXPECT_EQ(env.GetEnableL2WorkCount(), 2);
    EXPECT_EQ(env.GetEnableL3WorkCount(), 1);
    env.SetAlgEnable(13, 5);  // any non-zero value is one enabled step
    env.SetAlgEnable(14, -1);
    // Indexes 13 and 14 sit on either side of the L2/L3 border, so each count grows by exactly
    // one.
    EXPECT_EQ(env.GetEnableL2WorkCount(), 3);
    EXPECT_EQ(env.GetEnableL3WorkCount(), 2);

    TALVEnv copy;
    copy = env;
    // Assignment carries the stored value itself, 5, not a 0 or 1 made from it.
    EXPECT_EQ(copy.GetAlgEnable(13), 5);
}

TEST_F(EnvTest, EmptyPathWritesNothingAndReadsTheFileBesideTheProgram)
{
    TALVEnv env;
    env.SetAlgEnable(6, 1);
    EXPECT_EQ(env.WriteAlgorismSection(""), 0);
    EXPECT_EQ(env.WriteWvMonitorSection(""), 0);

    const std::string beside = platform::ModuleDir() + "/TALV_env.ini";
    // This also shows that the two writes with an empty path did not fall back to the file beside
    // the program.
    ASSERT_FALSE(std::filesystem::exists(beside)) << "left over from another run: " << beside;
    WriteText(beside, "[ALGORISM]\nALG_L2_CHL=0\nALG_L3_WCV=1\n[WVMONITOR]\nWVMONITOR_DIRECT_RUN=1\n");
    TALVEnv read;
    read.ReadAlgorismSection("");
    read.ReadWvMonitorSection("");
    // The file goes away before the values are checked, since one left behind would stop the next
    // run at the assertion above.
    std::filesystem::remove(beside);

    EXPECT_EQ(read.GetAlgEnable(6), 0);
    // Index 21 is ALG_L3_WCV. Its 1 proves the file was read, while the 0 at index 6 would also
    // come from a missing key.
    EXPECT_EQ(read.GetAlgEnable(21), 1);
    EXPECT_EQ(read.WvMonitor_IsDirectRun(), 1);

    // The monitor read leaves its line in the daily log.
    std::string log;
    // The text of the whole scratch folder is joined, so the test doesn't depend on the name of
    // the log file.
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        log += ReadText(entry.path());
    EXPECT_NE(log.find(" TALVEnv::WvMonitorDirectRun=1\n"), std::string::npos) << log;
}

}  // namespace
