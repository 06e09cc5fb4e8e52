// The registry key wrapper over a private store: the system-key helpers the
// programs rely on, typed values, enumeration, and whole sub trees.
#include "WvParm/WvRegKey.h"

#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"
#include "WvUtil/WvRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

using RegKey = talvtest::IsolatedStore;

// Reads one value through a key object of its own, so each call starts with no key open and
// nothing carried over from the call before. The text comes back whether or not the read
// succeeded; a caller that must tell the two apart passes ok.
CString ReadTALV(const char* name, const char* defaultText, bool* ok = nullptr)
{
    WvRegKey key;
    // ReadValueTALV uses this argument both ways: it goes in holding the default and comes back
    // holding the stored text, or still the default when there is none.
    CString value = defaultText;
    const bool done = key.ReadValueTALV(name, value);
    if (ok != nullptr)
        *ok = done;
    return value;
}

TEST_F(RegKey, ReadValueTALVStoresTheDefaultOnlyWhenTheValueIsMissing)
{
    bool ok = false;
    EXPECT_EQ(ReadTALV("TALV_CONF_PATH", "C:\\work", &ok), "C:\\work");
    EXPECT_TRUE(ok);
    // The second default differs from the first, so getting the old text back shows that the first
    // read stored its default.
    EXPECT_EQ(ReadTALV("TALV_CONF_PATH", "other", &ok), "C:\\work");
    EXPECT_TRUE(ok);

    // Stored without a terminating zero, as the programs store settings; and
    // an empty setting is a setting, not a missing one.
    WvRegKey key;
    ASSERT_TRUE(key.SetValueTALV("PATH_OUTPUT", "/data/log", 9));
    // The size is 9, the characters of /data/log alone, so neither the write nor the size query
    // adds a zero. Readers have to end the text themselves.
    EXPECT_EQ(key.GetSizeOfValue("SOFTWARE\\TALV", "PATH_OUTPUT"), 9u);
    EXPECT_EQ(ReadTALV("PATH_OUTPUT", "default"), "/data/log");
    ASSERT_TRUE(key.SetValueTALV("EMPTY", "", 0));
    EXPECT_EQ(ReadTALV("EMPTY", "default"), "");

    // The other registry wrapper spells the key differently: one key.
    WvRegistry other;
    ASSERT_TRUE(other.Open(HKEY_LOCAL_MACHINE, "Software\\TALV"));
    CString seen;
    // This value entered the store only as the default of the first read, so finding it through
    // the other wrapper proves that it was written there and not merely returned.
    ASSERT_TRUE(other.Read("TALV_CONF_PATH", seen));
    EXPECT_EQ(seen, "C:\\work");
}

TEST_F(RegKey, ReadValueTALVReadsValuesOfAnyLength)
{
    // One slash and 4000 letters make 4001 characters, which a reader with a small fixed buffer
    // would cut or refuse. Falling back to the default would show as well, since the texts differ.
    const std::string longPath = "/" + std::string(4000, 'd');
    WvRegKey key;
    ASSERT_TRUE(key.SetValueTALV("PATH_AUX", longPath.c_str(),
                                 static_cast<DWORD>(longPath.size())));
    EXPECT_EQ(ReadTALV("PATH_AUX", "default"), longPath.c_str());
    EXPECT_EQ(key.GetSizeOfValue("SOFTWARE\\TALV", "PATH_AUX"), longPath.size());
}

// A store that cannot be read is not overwritten with the caller's default.
TEST_F(RegKey, ReadValueTALVNeverWritesOverWhatItCouldNotRead)
{
    WvRegKey key;
    ASSERT_TRUE(key.SetValueTALV("TALV_CONF_PATH", "/kept", 5));
    const std::string hive = File("registry/HKEY_LOCAL_MACHINE.hive");
    // The bad line goes behind the valid content, so the kept value is still in the file. The read
    // has to report a failure here and not a missing value, because a missing value is what makes
    // it store the default.
    const std::string damaged = ReadText(hive) + "\n\x01garbage[[[\n";
    WriteText(hive, damaged);
    bool ok = true;
    EXPECT_EQ(ReadTALV("TALV_CONF_PATH", "default", &ok), "default");
    EXPECT_FALSE(ok);
    // Comparing the whole text also catches a rewrite that saves the readable part and drops the
    // damaged line.
    EXPECT_EQ(ReadText(hive), damaged);
}

TEST_F(RegKey, TypedValuesOfTheOpenKey)
{
    WvRegKey key;
    ASSERT_TRUE(key.OpenKey("Software\\Test", true));
    // The first byte is zero and the last two are above 0x7F, so a store that handled the bytes as
    // text would cut or change them.
    const unsigned char blob[] = {0, 1, 2, 0xFE, 0xFF};
    ASSERT_TRUE(key.SetValue("Blob", blob, sizeof blob));
    ASSERT_TRUE(key.SetValue("Text", "hello", 5));
    ASSERT_TRUE(key.SetValueEx("Expand", "%HOME%/x", 8));
    ASSERT_TRUE(key.SetValue("Number", DWORD {0xA1B2C3D4}));

    struct Expect {
        const char* name;
        DWORD type;
        DWORD size;
    };
    // The sizes are those of the stored data without a terminating zero: 5 for hello, and 8 for
    // %HOME%/x, which is kept unexpanded.
    for (const Expect& e : {Expect {"Blob", REG_BINARY, 5}, Expect {"Text", REG_SZ, 5},
                            Expect {"Expand", REG_EXPAND_SZ, 8}, Expect {"Number", REG_DWORD, 4}}) {
        // Both are reset on each turn, so an answer left from the value before cannot pass for
        // this one.
        DWORD size = 0, type = 0;
        ASSERT_TRUE(key.QueryValue(e.name, size, type)) << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(size, e.size) << e.name;
    }

    unsigned char bytes[8] = {};
    // The size goes in as the room in the buffer and comes back as the length of the data: 8 in, 5
    // out.
    DWORD size = sizeof bytes;
    ASSERT_TRUE(key.GetValue("Blob", bytes, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(bytes, blob, sizeof blob), 0);
    DWORD number = 0;
    ASSERT_TRUE(key.GetValue("Number", number));
    EXPECT_EQ(number, 0xA1B2C3D4u);

    // A text always ends with a zero inside the caller's buffer.
    char text[6];
    // With the buffer full of x, the zero behind hello can only come from the call. Five letters
    // and the zero fill the six bytes exactly.
    std::memset(text, 'x', sizeof text);
    size = sizeof text;
    ASSERT_TRUE(key.GetValue("Text", text, size));
    EXPECT_STREQ(text, "hello");
    char small[5];
    size = sizeof small;
    // Five bytes would hold the letters but not the zero, so the read fails. The size then tells
    // the room needed, 6, and not the stored length, 5.
    EXPECT_FALSE(key.GetValue("Text", small, size));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 6u);

    // A size past the text's zero stores the text and its zero only.
    ASSERT_TRUE(key.SetValue("Short", "ab", 100));
    EXPECT_EQ(key.GetSizeOfValue("Software\\Test", "Short", HKEY_LOCAL_MACHINE), 3u);

    // Opens the key again in lower case and without the second argument, which works because the
    // key exists and names ignore case.
    ASSERT_TRUE(key.OpenKey("software\\test"));
    ASSERT_TRUE(key.DeleteValue("Blob"));
    EXPECT_EQ(key.GetSizeOfValue("Software\\Test", "Blob"), 0u);
    // The value does exist under HKEY_LOCAL_MACHINE, so the failure shows that the root passed in
    // is respected.
    EXPECT_FALSE(key.GetKeyValue("Software\\Test", "Number", number, false, HKEY_CURRENT_USER));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegKey, EnumeratesValuesAndKeys)
{
    WvRegKey key;
    ASSERT_TRUE(key.SetKeyValue("Software\\Enum", "First", DWORD {1}));
    ASSERT_TRUE(key.SetKeyValue("Software\\Enum", "Second", "two", 3));
    // Beta is made before Alpha, so Alpha coming back at index 0 below shows that sub keys are
    // listed by name and not by age.
    ASSERT_TRUE(key.CreateKey("Software\\Enum\\Beta"));
    ASSERT_TRUE(key.CreateKey("Software\\Enum\\Alpha"));
    ASSERT_TRUE(key.OpenKey("Software\\Enum"));

    DWORD subKeys = 0, maxKey = 0, values = 0, maxName = 0, maxValue = 0;
    FILETIME written {};
    ASSERT_TRUE(key.QueryKey(subKeys, maxKey, values, maxName, maxValue, written));
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(values, 2u);
    // The longest value name is Second, six letters; the zero is not counted, so a buffer needs
    // one more.
    EXPECT_EQ(maxName, 6u);

    char name[WvRegKey::kValueNameSize];
    unsigned char data[16];
    DWORD dataSize = sizeof data, type = 0;
    ASSERT_TRUE(key.EnumerateValues(name, data, dataSize, type, 1));
    EXPECT_STREQ(name, "Second");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(dataSize, 3u);
    // The call before left 3 here, the length of two, so the capacity has to be set again before
    // each call.
    dataSize = sizeof data;
    EXPECT_FALSE(key.EnumerateValues(name, data, dataSize, type, 2));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    // A failed call empties the name, so a caller cannot take the entry before for a new one.
    EXPECT_STREQ(name, "");

    ASSERT_TRUE(key.EnumerateKeys(name, 0));
    EXPECT_STREQ(name, "Alpha");
    const FILETIME t = key.GetLastWriteTime();
    EXPECT_NE(t.dwLowDateTime | t.dwHighDateTime, 0u);
    EXPECT_FALSE(key.EnumerateKeys(name, 2));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    char tiny[3];
    // Alpha needs six bytes with its zero. A name that does not fit is refused and not cut to a
    // wrong one.
    EXPECT_FALSE(key.EnumerateKeys(tiny, 0, sizeof tiny));
}

// The codes of calls that lack a key, an argument, or a facility.
TEST_F(RegKey, FailuresLeaveTheirCode)
{
    WvRegKey key;
    EXPECT_TRUE(key.Flush());
    // Replaces whatever message an earlier call left, so the text checked below must come from
    // DeleteKey.
    WvUtil_SetLastError("%s", "");
    EXPECT_FALSE(key.DeleteKey("Any"));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WvUtil_GetLastError().str(), "WvRegKey: no key is open");
    DWORD value = 0;
    EXPECT_FALSE(key.GetValue("x", value));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // No key is open here either, yet a null path gives its own code and not the one for a missing
    // key.
    EXPECT_FALSE(key.QuickDeleteKey(nullptr));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    EXPECT_FALSE(key.MoveKey("a", nullptr));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    EXPECT_EQ(key.GetSizeOfValue("Software\\TALV", "missing"), 0u);

    // The key is made first so that the two failures below come from the lacking facility and not
    // from a missing key.
    ASSERT_TRUE(key.CreateKey("Software\\Watch"));
    EXPECT_FALSE(key.NotifyChange("Software\\Watch", 0, true, nullptr));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_FALSE(key.RestoreRegistry(File("saved.reg").c_str(), "Software\\Watch"));
    EXPECT_EQ(key.GetLastErrorCode(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));

    // Paths that name no key would empty a key or a whole hive.
    ASSERT_TRUE(key.SetKeyValue("Software\\Watch", "v", DWORD {7}, true, true));
    EXPECT_FALSE(key.DeleteKey("\\"));
    EXPECT_FALSE(key.QuickDeleteKey(""));
    // A failed read counts as 0, so a lost key fails the comparison instead of passing on an old
    // number.
    EXPECT_EQ(key.GetKeyValue("Software\\Watch", "v", value) ? value : 0u, 7u);
}

// Adds a known tree and its check to the private store. Every helper works through the one m_key
// and so changes which key is open; ExpectTree and Exists close it when they succeed. A test that
// needs an open key must open it after calling them.
class RegKeyTree : public RegKey {
protected:
    // A\B\C, a value at every level and a second branch A\D.
    void MakeTree(const char* root)
    {
        const std::string a = root;
        const unsigned char blob[] = {9, 8, 7};
        // Each node gets another type (number, text, binary, expandable text), so a copy that
        // loses a type or a level shows up in ExpectTree.
        ASSERT_TRUE(m_key.SetKeyValue(a.c_str(), "level", DWORD {1}));
        ASSERT_TRUE(m_key.SetKeyValue((a + "\\B").c_str(), "level", "two", 3));
        ASSERT_TRUE(m_key.SetKeyValue((a + "\\B\\C").c_str(), "level", blob, sizeof blob));
        ASSERT_TRUE(m_key.SetKeyValueEx((a + "\\D").c_str(), "other", "%x%", 3));
    }
    // Checks a tree made by MakeTree under any root. A failed ASSERT here leaves only this helper,
    // and the calling test goes on.
    void ExpectTree(const char* root)
    {
        const std::string a = root;
        DWORD number = 0;
        ASSERT_TRUE(m_key.GetKeyValue(a.c_str(), "level", number));
        EXPECT_EQ(number, 1u);
        char text[8];
        ASSERT_TRUE(m_key.GetKeyValue((a + "\\B").c_str(), "level", text, sizeof text));
        EXPECT_STREQ(text, "two");
        unsigned char bytes[3] = {};
        ASSERT_TRUE(m_key.GetKeyValue((a + "\\B\\C").c_str(), "level", bytes, sizeof bytes));
        EXPECT_EQ(bytes[2], 7);
        ASSERT_TRUE(m_key.OpenKey((a + "\\D").c_str()));
        DWORD size = 0, type = 0;
        ASSERT_TRUE(m_key.QueryValue("other", size, type));
        EXPECT_EQ(type, REG_EXPAND_SZ);
        m_key.CloseKey();
    }
    bool Exists(const char* path) { return m_key.OpenKey(path) && m_key.CloseKey(); }

    WvRegKey m_key;
};

TEST_F(RegKeyTree, AThreeLevelTreeIsMovedSavedAndDeleted)
{
    MakeTree("Software\\From");
    ASSERT_TRUE(m_key.MoveKey("Software\\From", "Software\\To"));
    // Read before Exists is called, because its failing open may leave a code of its own.
    EXPECT_EQ(m_key.GetLastErrorCode(), 0u);
    EXPECT_FALSE(Exists("Software\\From"));
    ExpectTree("Software\\To");

    const std::string saved = File("saved.reg");
    ASSERT_TRUE(m_key.SaveRegistry(saved.c_str(), "Software\\To"));
    const std::string text = ReadText(saved);
    for (const char* name : {"B", "C", "D", "level", "other"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Octal 0600 means that only the owner may read or write the saved file.
    EXPECT_EQ(talvtest::FileMode(saved), 0600u);
    // An existing file is never replaced: the second save fails and the text stays as it was.
    EXPECT_FALSE(m_key.SaveRegistry(saved.c_str(), "Software\\To"));
    EXPECT_EQ(m_key.GetLastErrorCode(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadText(saved), text);

    // Below the open key, the last part of a path only.
    ASSERT_TRUE(m_key.OpenKey("Software\\To"));
    // The path is relative to the open key, and only C goes; B, named on the way, stays.
    ASSERT_TRUE(m_key.DeleteKey("B\\C"));
    EXPECT_TRUE(Exists("Software\\To\\B"));
    EXPECT_FALSE(Exists("Software\\To\\B\\C"));

    // Unlike DeleteKey above, this takes a path from the root and removes the key with everything
    // below it, while the parent Software remains.
    ASSERT_TRUE(m_key.QuickDeleteKey("Software\\To"));
    EXPECT_FALSE(Exists("Software\\To"));
    EXPECT_FALSE(Exists("Software\\To\\D"));
    EXPECT_TRUE(Exists("Software"));

    // Without a backslash: directly below the root.
    MakeTree("Top");
    ASSERT_TRUE(m_key.QuickDeleteKey("Top"));
    EXPECT_FALSE(Exists("Top"));
}

// A move that cannot complete keeps its source whole and makes no target.
TEST_F(RegKeyTree, AFailedMoveKeepsTheSource)
{
    MakeTree("Software\\From");
    // The target lies inside the source, so the copy would feed on itself. The different case
    // makes sure that the check compares names the way the registry does.
    EXPECT_FALSE(m_key.MoveKey("Software\\From", "software\\from\\B\\Inner"));
    // Here the target is the parent that holds the source, and in the next call it is the source
    // itself, spelled with outer backslashes.
    EXPECT_FALSE(m_key.MoveKey("Software\\From\\B", "Software\\FROM"));
    EXPECT_FALSE(m_key.MoveKey("Software\\From", "\\Software\\From\\"));
    ExpectTree("Software\\From");
    EXPECT_FALSE(Exists("Software\\From\\B\\Inner"));

    EXPECT_FALSE(m_key.MoveKey("Software\\Missing", "Software\\Target"));
    EXPECT_EQ(m_key.GetLastErrorCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Exists("Software\\Target"));

    // A sub key that cannot be copied, after two that can: a hive from
    // elsewhere holding a name longer than keys may have.
    const std::string hive = File("registry/HKEY_LOCAL_MACHINE.hive");
    // The name has 301 characters and goes straight into the hive file. Sub keys are listed by
    // name, so B and D are copied before the one starting with Z fails.
    WriteText(hive, ReadText(hive) + "[Software\\From\\Z" + std::string(300, 'z') + "]\n");
    EXPECT_FALSE(m_key.MoveKey("Software\\From", "Software\\Target"));
    EXPECT_NE(m_key.GetLastErrorCode(), 0u);
    ExpectTree("Software\\From");
    // The parts already copied must be removed again, or a failed move would leave half a tree
    // behind.
    EXPECT_FALSE(Exists("Software\\Target"));
}

}  // namespace
