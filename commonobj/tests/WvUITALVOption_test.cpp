// The system folders in the registry store: defaults created on first use
// under the program's folder, stored values taken as they are, the save of
// the four writable values and the folder check with its first message.
#include "WvCommonObj/WvUITALVOption.h"

#include "WvParm/WvRegKey.h"
#include "WvUtil/WvUtil.h"

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The stored text of a value; "<missing>" when it is not stored.
std::string Stored(const char* name)
{
    // Reads through a key of its own, not through the option object, so a test sees what really
    // reached the store.
    WvRegKey key;
    CString value = "<missing>";
    char text[4096] = {};
    DWORD size = sizeof text;
    if (key.GetValueTALV(name, text, size))
        value = text;
    return value.GetString();
}

// The tests rely on a store without earlier values: the first one expects the defaults to be
// created.
class TALVOption : public talvtest::IsolatedStore {};

TEST_F(TALVOption, FirstUseCreatesTheFiveDefaultsAndNothingElse)
{
    const std::string exe = WvUtil::GetModuleDir().GetString();
    // Constructing the object is enough to write the defaults; no save is called in this test.
    WvUITALVOption option;
    EXPECT_EQ(Stored("TALV_WORK_LOG_PATH"), exe + "/VEXA/log");
    EXPECT_EQ(Stored("PATH_AUX"), exe + "/VEXA/data/auxdata");
    EXPECT_EQ(Stored("TALV_CONF_PATH"), exe + "/VEXA/interactive/config");
    EXPECT_EQ(Stored("TALV_CONF_PATH_INTER"), exe + "/VEXA/interactive/config");
    EXPECT_EQ(Stored("TALV_HELP_PATH"), exe + "/Help");
    // These two are not created on first use. The auxiliary file name reaches the store only with
    // SaveParameter, as the next test shows.
    EXPECT_EQ(Stored("FILENAME_AUX_HDF"), "<missing>");
    EXPECT_EQ(Stored("TALV_AREA_PATH_INTER"), "<missing>");
    EXPECT_EQ(std::string(option.GetInterConfigPath().GetString()), exe + "/VEXA/interactive/config");
}

TEST_F(TALVOption, StoredValuesWinAndTheAuxFileStaysBuiltIn)
{
    // The values must be stored before the object is constructed, since that is when it reads
    // them. An empty log path counts as stored and is not replaced by the default, while the
    // stored auxiliary file name is ignored in favour of kAuxFileName.
    talvtest::SetTALVValue("TALV_CONF_PATH_INTER", "/srv/talv/inter");
    talvtest::SetTALVValue("TALV_WORK_LOG_PATH", "");
    talvtest::SetTALVValue("FILENAME_AUX_HDF", "OTHER.he5");
    WvUITALVOption option;
    EXPECT_STREQ(option.GetInterConfigPath().GetString(), "/srv/talv/inter");
    EXPECT_STREQ(option.GetLogPath().GetString(), "");
    EXPECT_STREQ(option.GetAuxFile().GetString(), WvUITALVOption::kAuxFileName);

    // Setters reach the store only through the save, the copy keeps them.
    option.SetAuxPath("/srv/talv/aux");
    option.SetConfigPath("/srv/talv/rt");
    EXPECT_NE(Stored("PATH_AUX"), "/srv/talv/aux");
    const WvUITALVOption copy = option;
    ASSERT_TRUE(copy.GetAuxPath() == "/srv/talv/aux");
    // The save runs on a copy of a copy, so the paths have to survive both copies to reach the
    // store.
    WvUITALVOption saved = copy;
    ASSERT_TRUE(saved.SaveParameter());
    EXPECT_EQ(Stored("PATH_AUX"), "/srv/talv/aux");
    EXPECT_EQ(Stored("TALV_CONF_PATH"), "/srv/talv/rt");
    // Saving also replaces the "OTHER.he5" stored above with the built-in name.
    EXPECT_EQ(Stored("FILENAME_AUX_HDF"), WvUITALVOption::kAuxFileName);
}

TEST_F(TALVOption, CheckReportsTheFirstMissingFolderOnly)
{
    namespace fs = std::filesystem;
    const std::string root = File("sys");
    fs::create_directories(root + "/aux");
    fs::create_directories(root + "/rt");
    fs::create_directories(root + "/inter");
    // Only "aux" gets the file. "rt" exists without it, so using "rt" as the auxiliary path passes
    // the folder check and fails at the file check.
    talvtest::WriteText(root + "/aux/" + WvUITALVOption::kAuxFileName, "x");

    std::vector<std::string> shown;
    platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    // The rows follow the order of the checks: auxiliary folder, auxiliary file, real-time folder,
    // interactive folder. In the second row all three folders are missing, yet only the first
    // message may appear.
    const struct {
        std::string aux, rt, inter, message;
    } cases[] = {
        {root + "/aux", root + "/rt", root + "/inter", ""},
        {root + "/none", root + "/none", root + "/none", "Check AUX  Path"},
        {root + "/rt", root + "/rt", root + "/inter", "Check AUX-HDF File Path"},
        {root + "/aux", root + "/none", root + "/inter", "Check Real-time parameter Path"},
        {root + "/aux", root + "/rt", root + "/none", "Check Interactive parameter Path"},
    };
    for (const auto& c : cases) {
        shown.clear();
        // A new object for each row starts from the stored defaults, because the setters below are
        // never followed by a save.
        WvUITALVOption option;
        option.SetAuxPath(c.aux.c_str());
        option.SetConfigPath(c.rt.c_str());
        option.SetInterConfigPath(c.inter.c_str());
        EXPECT_EQ(option.CheckParamater(), c.message.empty() ? 1 : 0) << c.message;
        EXPECT_EQ(shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
    // The hook refers to the local vector and must go before it does. The checks in the loop are
    // EXPECTs, which do not leave the function, so this line is reached after a failure too.
    platform::SetMessageBoxHook({});
}

}  // namespace
