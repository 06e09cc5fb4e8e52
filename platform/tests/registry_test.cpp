// The file-backed registry store through its Win32-style calls.
#include "platform/registry.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;

std::vector<BYTE> Bytes(std::string_view text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

class Registry : public testing::Test {
protected:
    void SetUp() override { setenv("TALV_REGISTRY_DIR", store_.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TALV_REGISTRY_DIR"); }

    HKEY Create(const char* path, DWORD* disposition = nullptr, HKEY root = HKEY_LOCAL_MACHINE)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                 disposition),
                  ERROR_SUCCESS)
            << path;
        return key;
    }

    static void Set(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data)
    {
        EXPECT_EQ(RegSetValueEx(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS)
            << name;
    }

    // The value's type and bytes, or the status of a failed query.
    static LSTATUS Get(HKEY key, const char* name, DWORD* type, std::vector<BYTE>* data)
    {
        DWORD size = 0;
        if (LSTATUS status = RegQueryValueEx(key, name, nullptr, type, nullptr, &size); status != ERROR_SUCCESS)
            return status;
        data->assign(size, 0);
        return RegQueryValueEx(key, name, nullptr, type, data->data(), &size);
    }

    std::vector<std::string> SubKeys(HKEY key)
    {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            const LSTATUS status = RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            EXPECT_EQ(status, ERROR_SUCCESS);
            EXPECT_EQ(length, std::strlen(name));
            names.emplace_back(name);
        }
        return names;
    }

    TempFolder store_;
};

TEST_F(Registry, ThreeLevelTreeIsCreatedReadEnumeratedAndDeleted)
{
    DWORD disposition = 0;
    HKEY paths = Create("Software\\TALV\\Paths", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    HKEY same = Create("SOFTWARE\\talv\\PATHS", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(same);
    RegCloseKey(Create("Software\\TALV\\logs"));
    RegCloseKey(Create("Software\\TALV\\Alpha\\Deep"));

    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } values[] = {
        {"PATH_AUX", REG_SZ, Bytes(std::string_view("/opt/talv/aux\0", 14))},
        {"NoTerminator", REG_SZ, Bytes("C:\\work")},
        {"Expand", REG_EXPAND_SZ, Bytes(std::string_view("%HOME%\0", 7))},
        {"Multi", REG_MULTI_SZ, Bytes(std::string_view("a\0b \"q\"\0\0", 9))},
        {"Check", REG_DWORD, {0x2C, 0x01, 0x00, 0x00}},
        {"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
        {"Blob", REG_BINARY, {0x00, 0xFF, 0x0A, 0x5C}},
        {"Odd", REG_DWORD, {1, 2}},
        {"Controls", REG_SZ, Bytes(std::string_view("tab\there\nline\r\x01\x7f\xce\x94", 19))},
        {"", REG_SZ, Bytes(std::string_view("default\0", 8))},
    };
    for (const auto& v : values)
        Set(paths, v.name, v.type, v.data);

    // Read back through a new handle on another spelling of the path.
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\Talv\\paths", 0, KEY_READ, &reader), ERROR_SUCCESS);
    for (const auto& v : values) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(Get(reader, v.name, &type, &data), ERROR_SUCCESS) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(data, v.data) << v.name;
    }

    char name[64];
    DWORD nameLength = sizeof name;
    DWORD type = 0;
    BYTE small[2];
    DWORD size = sizeof small;
    EXPECT_EQ(RegEnumValue(reader, 0, name, &nameLength, nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(std::string(name), "PATH_AUX");
    nameLength = 3;
    EXPECT_EQ(RegEnumValue(reader, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    nameLength = sizeof name;
    EXPECT_EQ(RegEnumValue(reader, std::size(values), name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegQueryValueEx(reader, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    DWORD subKeys = 0, values_ = 0, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKey(reader, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values_, &maxName,
                              &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values_, std::size(values));
    EXPECT_EQ(maxName, 12u);  // NoTerminator
    EXPECT_EQ(maxData, 19u);  // Controls

    HKEY talv = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\TALV", 0, KEY_READ, &talv), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(talv), (std::vector<std::string> {"Alpha", "logs", "Paths"}));
    FILETIME written {};
    EXPECT_EQ(RegEnumKeyEx(talv, 2, name, &nameLength, nullptr, nullptr, nullptr, &written), ERROR_SUCCESS);
    EXPECT_NE(written.dwHighDateTime, 0u);

    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\TALV"), ERROR_ACCESS_DENIED);  // has sub keys
    EXPECT_EQ(RegDeleteKey(talv, "Alpha\\Deep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(talv, "Alpha\\Deep"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "software\\talv"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV\\Paths", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(RegQueryValueEx(reader, "PATH_AUX", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE), (std::vector<std::string> {"Software"}));

    for (HKEY key : {paths, reader, talv})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(reader, "PATH_AUX", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create("Software\\TALV");
    Set(key, "TALV_CONF_PATH", REG_SZ, Bytes("first"));
    Set(key, "talv_conf_path", REG_SZ, Bytes("second"));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(key, "Talv_Conf_Path", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, Bytes("second"));
    char name[64];
    DWORD length = sizeof name;
    ASSERT_EQ(RegEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "TALV_CONF_PATH");
    EXPECT_EQ(RegEnumValue(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValue(key, "TALV_conf_PATH"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "TALV_CONF_PATH"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, HiveFileIsReadableTextThatReloads)
{
    HKEY key = Create("Software\\TALV");
    Set(key, "PATH_AUX", REG_SZ, Bytes("C:\\work"));
    Set(key, "Count", REG_DWORD, {0x2C, 0x01, 0, 0});
    Set(key, "Blob", REG_BINARY, {0x01, 0xAB});
    const std::string hive = store_ / "HKEY_LOCAL_MACHINE.hive";
    const std::string text = ReadText(hive);
    EXPECT_NE(text.find("\n[Software\\TALV]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\"PATH_AUX\"=sz:\"C:\\\\work\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\"Count\"=dword:0000012c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\"Blob\"=hex:01,ab\n"), std::string::npos) << text;

    // An edit by hand (another program) is seen by the open handle.
    std::string edited = text;
    edited.replace(edited.find("0000012c"), 8, "00000007");
    talvtest::WriteText(hive + ".new", edited);
    ASSERT_EQ(rename((hive + ".new").c_str(), hive.c_str()), 0);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(key, "count", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, (std::vector<BYTE> {7, 0, 0, 0}));

    // A damaged file is reported and left alone.
    talvtest::WriteText(hive, "[Software\\TALV]\n\"PATH_AUX\"=sz:\"unterminated\n");
    EXPECT_EQ(Get(key, "PATH_AUX", &type, &data), ERROR_BADDB);
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_DWORD, data.data(), 0), ERROR_BADDB);
    EXPECT_EQ(ReadText(hive), "[Software\\TALV]\n\"PATH_AUX\"=sz:\"unterminated\n");
    RegCloseKey(key);
}

// A name with a zero byte, which no call can make nor look up, marks a
// damaged hive: enumerating it would give a name that finds nothing.
TEST_F(Registry, NamesWithAZeroByteRefuseTheHive)
{
    const std::string hive = store_ / "HKEY_LOCAL_MACHINE.hive";
    using namespace std::string_literals;
    const std::string texts[] = {
        "[Software\\Old]\n\"A\\0B\"=dword:00000001\n"s,
        "[Software\\Old]\n\"A\0B\"=dword:00000001\n"s,
        "[Software\\O\0ld]\n\"A\"=dword:00000001\n"s,
    };
    for (const std::string& text : texts) {
        talvtest::WriteText(hive, text);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    }
}

// Key times a hand edit or another writer may leave: out-of-range ones are
// clamped to what a file time holds, bad fields refuse the line, and a
// write never leaves text that a later read refuses.
TEST_F(Registry, KeyTimesOutsideTheFileTimeRangeStayReadable)
{
    const std::string hive = store_ / "HKEY_LOCAL_MACHINE.hive";
    struct Case {
        const char* modified;
        LSTATUS read;
        std::int64_t ticks;  // file time of the key, when read
    };
    const Case cases[] = {
        {"1500-06-01T00:00:00.5000000Z", ERROR_SUCCESS, 0},
        {"0000-01-01T00:00:00.0000000Z", ERROR_SUCCESS, 0},
        {"-001-01-01T00:00:00.0000000Z", ERROR_SUCCESS, 0},
        {"1601-01-01T00:00:00.0000001Z", ERROR_SUCCESS, 1},
        {"9999-12-31T23:59:59.9999999Z", ERROR_SUCCESS, 2'650'467'743'999'999'999},
        {"2020-13-01T00:00:00.0000000Z", ERROR_BADDB, 0},
        {"2020-01-01T00:00:00.-000001Z", ERROR_BADDB, 0},
    };
    for (const Case& c : cases) {
        talvtest::WriteText(hive, std::string("[Software\\Old]\n@modified=") + c.modified + "\n\"A\"=dword:00000001\n");
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Old", 0, KEY_ALL_ACCESS, &key), c.read) << c.modified;
        if (c.read != ERROR_SUCCESS)
            continue;
        FILETIME time {};
        ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, &time),
                  ERROR_SUCCESS);
        EXPECT_EQ((static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime, c.ticks) << c.modified;
        // A write elsewhere in the hive keeps the old key's time as it is
        // and the file readable.
        HKEY other = Create("Software\\New");
        Set(other, "B", REG_DWORD, {2, 0, 0, 0});
        RegCloseKey(other);
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_EQ(Get(key, "A", &type, &data), ERROR_SUCCESS) << c.modified << "\n" << ReadText(hive);
        RegCloseKey(key);
    }
}

TEST_F(Registry, HivesAreSeparateFiles)
{
    RegCloseKey(Create("Software\\TALV", nullptr, HKEY_CURRENT_USER));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(store_ / "HKEY_CURRENT_USER.hive"));
    EXPECT_FALSE(std::filesystem::exists(store_ / "HKEY_LOCAL_MACHINE.hive"));
}

TEST_F(Registry, AccessRightsAreEnforced)
{
    HKEY key = Create("Software\\TALV");
    RegCloseKey(key);
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &reader), ERROR_SUCCESS);
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueEx(reader, "x", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);

    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anything";
    // A store the user may not write opens for reading only, as the
    // machine hive does on Windows for a user without rights to it.
    chmod((store_ / "HKEY_LOCAL_MACHINE.hive").c_str(), 0444);
    chmod(store_.Path().c_str(), 0555);
    HKEY full = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_ALL_ACCESS, &full), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    chmod(store_.Path().c_str(), 0755);
}

TEST_F(Registry, AStoreOthersMayWriteIsNotTrusted)
{
    const std::string hive = store_ / "HKEY_LOCAL_MACHINE.hive";
    {
        talvtest::ScopedUmask open(0);
        HKEY key = Create("Software\\TALV");
        Set(key, "PATH_AUX", REG_SZ, Bytes("/srv/aux"));
        RegCloseKey(key);
    }
    EXPECT_EQ(talvtest::FileMode(hive), 0644u) << "written for its owner only, whatever the umask";
    // The refusal names the file or folder at fault and why (what a program
    // says on stderr when the store hides where its log belongs).
    const std::string folder = store_.Path();
    struct Case {
        const char* name;
        mode_t hiveMode;
        mode_t folderMode;
        std::string fault;
    };
    const Case cases[] = {
        {"private", 0644, 0700, ""},
        {"group may write the file", 0664, 0700, hive + " is writable by other users (mode 0664)"},
        {"others may write the file", 0646, 0700, hive + " is writable by other users (mode 0646)"},
        {"everyone may write the file", 0666, 0700, hive + " is writable by other users (mode 0666)"},
        {"others may write the folder", 0644, 0777, folder + " is writable by other users (mode 0777)"},
        {"group may write the folder", 0644, 0770, folder + " is writable by other users (mode 0770)"},
        {"the folder is named before the file", 0666, 0777, folder + " is writable by other users (mode 0777)"},
        {"a shared folder with the sticky bit", 0644, 01777, ""},
    };
    const BYTE one[4] = {1, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chmod(hive.c_str(), c.hiveMode), 0);
        ASSERT_EQ(chmod(store_.Path().c_str(), c.folderMode), 0);
        const bool trusted = c.fault.empty();
        EXPECT_EQ(platform::RegistryStoreFault(HKEY_LOCAL_MACHINE), c.fault);
        HKEY reader = nullptr;
        const LSTATUS opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &reader);
        EXPECT_EQ(opened, trusted ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
        if (opened == ERROR_SUCCESS)
            RegCloseKey(reader);
        EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD, one, 4),
                  trusted ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    }
    // The other hives' files are not there: nothing to refuse.
    EXPECT_EQ(platform::RegistryStoreFault(HKEY_CURRENT_USER), "");
    ASSERT_EQ(chmod(store_.Path().c_str(), 0700), 0);
    ASSERT_EQ(chmod(hive.c_str(), 0644), 0);

    if (geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    // A file of another ordinary user is theirs to change.
    ASSERT_EQ(chown(hive.c_str(), 4321, 4321), 0);
    EXPECT_EQ(platform::RegistryStoreFault(HKEY_LOCAL_MACHINE), hive + " belongs to another user (uid 4321)");
    HKEY reader = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &reader), ERROR_ACCESS_DENIED);
    ASSERT_EQ(chown(hive.c_str(), 0, 0), 0);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, KEY_READ, &reader), ERROR_SUCCESS);
    RegCloseKey(reader);
}

TEST_F(Registry, SaveWritesTheSubTreeOnceAndRestoreIsNotOffered)
{
    HKEY key = Create("Software\\TALV\\Sub");
    Set(key, "v", REG_SZ, Bytes("x"));
    RegCloseKey(key);
    key = Create("Software\\TALV");
    const std::string saved = store_ / "saved.txt";
    EXPECT_EQ(RegSaveKey(key, saved.c_str(), nullptr), ERROR_SUCCESS);
    const std::string text = ReadText(saved);
    EXPECT_NE(text.find("\n[]\n"), std::string::npos);
    EXPECT_NE(text.find("\n[Sub]\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"v\"=sz:\"x\"\n"), std::string::npos);
    EXPECT_EQ(text.find("Software"), std::string::npos);
    EXPECT_EQ(RegSaveKey(key, saved.c_str(), nullptr), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(RegRestoreKey(key, saved.c_str(), 0), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(RegNotifyChangeKeyValue(key, TRUE, 0, nullptr, FALSE), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, BadArgumentsAreRefused)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "a\nb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, std::string(256, 'k').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(uintptr_t {12345}), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists(store_ / "HKEY_LOCAL_MACHINE.hive"));
}

TEST(RegistryStoreDir, FollowsTheEnvironment)
{
    const char* saved[] = {"TALV_REGISTRY_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::string> old;
    for (const char* name : saved)
        old.push_back(std::getenv(name) == nullptr ? "\x01" : std::getenv(name));

    setenv("HOME", "/home/op", 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("TALV_REGISTRY_DIR");
    EXPECT_EQ(platform::RegistryStoreDir(), "/home/op/.config/talv/registry");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(platform::RegistryStoreDir(), "/cfg/talv/registry");
    setenv("TALV_REGISTRY_DIR", "/srv/talv/registry", 1);
    EXPECT_EQ(platform::RegistryStoreDir(), "/srv/talv/registry");

    for (std::size_t i = 0; i < std::size(saved); ++i) {
        if (old[i] == "\x01")
            unsetenv(saved[i]);
        else
            setenv(saved[i], old[i].c_str(), 1);
    }
}

TEST_F(Registry, TwoProcessesSeeEachOthersWrites)
{
    constexpr int kValues = 30;
    HKEY key = Create("Software\\TALV\\Shared");
    const pid_t child = talvtest::ForkChild([&] {
        HKEY own = nullptr;
        if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\TALV\\SHARED", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own,
                           nullptr)
            != ERROR_SUCCESS) {
            return false;
        }
        for (DWORD i = 0; i < kValues; ++i) {
            const std::string name = "child_" + std::to_string(i);
            if (RegSetValueEx(own, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != ERROR_SUCCESS)
                return false;
        }
        return true;
    });
    for (DWORD i = 0; i < kValues; ++i) {
        const std::string name = "parent_" + std::to_string(i);
        Set(key, name.c_str(), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0});
    }
    ASSERT_EQ(talvtest::WaitChild(child), 0);

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 2u * kValues);
    for (int i = 0; i < kValues; ++i) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(Get(key, ("child_" + std::to_string(i)).c_str(), &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(data, (std::vector<BYTE> {static_cast<BYTE>(i), 0, 0, 0}));
    }
    RegCloseKey(key);
}

}  // namespace
