// The registry wrapper over the tests' own registry store.
#include "WvUtil/WvRegistry.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kKey = "Software\\TALV\\RegistryTest";

// Stores raw bytes under the test key, bypassing the wrapper.
void SetRaw(const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class WvRegistryKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTree(HKEY_LOCAL_MACHINE, kKey);
        ASSERT_EQ(reg.CreateKey(HKEY_LOCAL_MACHINE, kKey), 1);
    }
    WvRegistry reg;
};

TEST_F(WvRegistryKey, TypedValuesRoundTrip)
{
    EXPECT_EQ(reg.Write("Text", "/srv/talv"), 1);
    EXPECT_EQ(reg.GetLastType(), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(reg.GetLastSize(), 10u);
    EXPECT_EQ(reg.Write("Number", -5), 1);
    EXPECT_EQ(reg.GetLastType(), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(reg.GetLastSize(), 4u);
    EXPECT_EQ(reg.Write("Unsigned", static_cast<DWORD>(0xFFFFFFF0u)), 1);

    // A second object sees the values in the store.
    WvRegistry other;
    ASSERT_EQ(other.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\talv\\registrytest"), 1);
    EXPECT_STREQ(other.GetSubKey(), "SOFTWARE\\talv\\registrytest");
    CString text;
    int number = 0;
    DWORD unsignedValue = 0;
    EXPECT_EQ(other.Read("text", text), 1);
    EXPECT_STREQ(text, "/srv/talv");
    EXPECT_EQ(other.Read("Number", number), 1);
    EXPECT_EQ(number, -5);
    EXPECT_EQ(other.Read("Unsigned", unsignedValue), 1);
    EXPECT_EQ(unsignedValue, 0xFFFFFFF0u);
    EXPECT_EQ(other.GetLastType(), static_cast<DWORD>(REG_DWORD));

    char buffer[16] = {};
    EXPECT_EQ(other.Read("Text", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/srv/talv");
    EXPECT_EQ(other.Read("Text", buffer, 300), 0);  // beyond the largest buffer
}

TEST_F(WvRegistryKey, StringsUpTo199Characters)
{
    const std::string fits(199, 'a');
    const std::string tooLong(200, 'b');
    ASSERT_EQ(reg.Write("Fits", fits.c_str()), 1);
    ASSERT_EQ(reg.Write("TooLong", tooLong.c_str()), 1);
    CString value = "unchanged";
    EXPECT_EQ(reg.Read("Fits", value), 1);
    EXPECT_EQ(value.str(), fits);
    value = "unchanged";
    EXPECT_EQ(reg.Read("TooLong", value), 0);
    EXPECT_STREQ(value, "unchanged");
    EXPECT_NE(reg.GetLastStatus(), ERROR_SUCCESS);
}

TEST_F(WvRegistryKey, StringWithoutTerminatorAndBinaryNumbers)
{
    SetRaw("NoEnd", REG_SZ, "abc", 3);
    const BYTE le[4] = {0x78, 0x56, 0x34, 0x12};
    SetRaw("Binary", REG_BINARY, le, 4);
    const BYTE two[2] = {0x01, 0x02};
    SetRaw("Short", REG_BINARY, two, 2);

    CString text;
    EXPECT_EQ(reg.Read("NoEnd", text), 1);
    EXPECT_STREQ(text, "abc");
    int value = 0;
    EXPECT_EQ(reg.Read("Binary", value), 1);
    EXPECT_EQ(value, 0x12345678);
    EXPECT_EQ(reg.GetLastType(), static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(reg.Read("Short", value), 1);
    EXPECT_EQ(value, 0x0201);
    value = 7;
    EXPECT_EQ(reg.Read("Missing", value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(reg.GetLastStatus(), ERROR_FILE_NOT_FOUND);
}

TEST_F(WvRegistryKey, ReadAndWriteStoresTheDefaultOfAMissingValueOnly)
{
    int count = 3;
    EXPECT_EQ(reg.ReadAndWrite("Count", count), 1);
    count = 9;
    EXPECT_EQ(reg.ReadAndWrite("Count", count), 1);
    EXPECT_EQ(count, 3);  // the next run reads what the first stored

    CString folder = "/default";
    EXPECT_EQ(reg.ReadAndWrite("Folder", folder), 1);
    folder = "";
    EXPECT_EQ(reg.ReadAndWrite("Folder", folder), 1);
    EXPECT_STREQ(folder, "/default");

    DWORD flags = 0x10;
    EXPECT_EQ(reg.ReadAndWrite("Flags", flags), 1);
    flags = 0;
    EXPECT_EQ(reg.ReadAndWrite("Flags", flags), 1);
    EXPECT_EQ(flags, 0x10u);

    // A value that exists but cannot be read is never overwritten.
    const std::string longText(300, 'z');
    ASSERT_EQ(reg.Write("Long", longText.c_str()), 1);
    CString fallback = "short";
    EXPECT_EQ(reg.ReadAndWrite("Long", fallback), 0);
    char buffer[256];
    EXPECT_EQ(reg.Read("Long", buffer, 256), 0);
    DWORD type = 0, size = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, "Long", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(size, 301u);
}

TEST_F(WvRegistryKey, OpenReplacesTheKeyAndCloseForgetsIt)
{
    ASSERT_EQ(reg.Write("Where", "first"), 1);
    {
        WvRegistry second;
        ASSERT_EQ(second.CreateKey(HKEY_LOCAL_MACHINE, "Software\\TALV\\RegistryTest\\Sub"), 1);
        ASSERT_EQ(second.Write("Where", "second"), 1);
    }
    ASSERT_EQ(reg.Open(HKEY_LOCAL_MACHINE, "Software\\TALV\\RegistryTest\\Sub"), 1);
    CString where;
    EXPECT_EQ(reg.Read("Where", where), 1);
    EXPECT_STREQ(where, "second");
    EXPECT_EQ(reg.GetLastType(), static_cast<DWORD>(REG_SZ));

    ASSERT_EQ(reg.Open(HKEY_LOCAL_MACHINE, kKey), 1);
    EXPECT_EQ(reg.GetLastType(), 0u);
    EXPECT_EQ(reg.GetLastSize(), 0u);
    EXPECT_EQ(reg.Read("Where", where), 1);
    EXPECT_STREQ(where, "first");

    reg.Close();
    EXPECT_EQ(reg.Read("Where", where), 0);
    EXPECT_EQ(reg.Open(HKEY_LOCAL_MACHINE, "Software\\TALV\\NoSuchKey"), 0);
    EXPECT_EQ(reg.GetLastStatus(), ERROR_FILE_NOT_FOUND);
}

TEST(WvRegistryRoot, FreshObjectUsesTheRootKey)
{
    WvRegistry reg(HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Write("RootValue", 42), 1);
    int v = 0;
    EXPECT_EQ(reg.Read("RootValue", v), 1);
    EXPECT_EQ(v, 42);
}

}  // namespace
