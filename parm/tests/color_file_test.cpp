// The colour-table file: creation from the built-in set (checked by an
// independent INI reader), round trips, damaged sections, import, export and
// single tables read by product description.
#include "WvParm/WvDataParmColorTable.h"
#include "TalvTest/TestSupport.h"

#include "ColorTestSupport.h"

#include "WvUtil/WvRegistry.h"
#include "platform/profile.h"

#include <string>
#include <sys/stat.h>

namespace {

// Each test gets its own folder and colour file path. The helpers read and write single keys
// through the profile functions, so the file can be checked or altered without going through the
// class under test.
class ColorFile : public talvtest::TempFolderTest {
protected:
    std::string m_ini;
    void SetUp() override
    {
        talvtest::TempFolderTest::SetUp();
        m_ini = Path("TALV_color.ini");
    }
    // The built-in set written to m_ini.
    void CreateFile()
    {
        // The file must not exist yet, which IsFile confirms. Reading with the second argument set
        // to 1 is what creates it. A failing ASSERT ends only this helper, not the test that
        // called it.
        WvDataParmColorTable set(m_ini.c_str(), 1);
        ASSERT_EQ(set.IsFile(), 0);
        ASSERT_EQ(set.ReadParameters(), 1);
    }
    std::string Key(const char* section, const char* key)
    {
        // The palette text is the longest value: 256 numbers of at most eight digits with commas
        // stay below 2400 characters. The "<missing>" default tells an absent key from an empty
        // one.
        char buffer[8192] = {};
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof(buffer), m_ini.c_str());
        return buffer;
    }
    void SetKey(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, m_ini.c_str()));
    }
};

// Builds comma-separated consecutive numbers: JoinedNumbers(3, 5) gives "5,6,7".
std::string JoinedNumbers(int count, int first)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(first + i);
    return text;
}

TEST_F(ColorFile, MissingFileIsCreatedWithEveryTable)
{
    CreateFile();
    EXPECT_EQ(RunChecker("check_color_ini.py", {m_ini}), 0);
    EXPECT_EQ(Key("FILE_INFO", "TITLE"), "L2 Parameters");
    // Section numbers differ from list positions for the extra palettes: PRODUCT_1000 is table 66,
    // so PRODUCT_1040 is table 106, the last one. Lower tables such as 35 use their position
    // directly.
    EXPECT_EQ(Key("PRODUCT_1040", "NAME"), "extra rainbow black");

    // The record now has its file: a second read keeps what others wrote.
    WvDataParmColorTable set(m_ini.c_str(), 1);
    EXPECT_EQ(set.IsFile(), 1);
    // The key is changed after the set was constructed but before it reads, so the value can only
    // arrive through ReadParameters.
    SetKey("PRODUCT_35", "MAX_VALUE", "30.5");
    ASSERT_EQ(set.ReadParameters(), 1);
    EXPECT_EQ(set.GetColorTable(35)->GetMax(0), 30.5f);
    // The text must still be "30.5". Had the set written the file again, its number format would
    // have left "30.500000".
    EXPECT_EQ(Key("PRODUCT_35", "MAX_VALUE"), "30.5");
}

TEST_F(ColorFile, EditedSetRoundTrips)
{
    CreateFile();
    WvDataParmColorTable set(m_ini.c_str(), 1);
    ASSERT_EQ(set.ReadParameters(), 1);
    // The returned pointer refers to the table inside the set, so the edits below are what
    // WriteParameters stores.
    WvParmColorTable* chl = set.GetProductTable("CHL Image Pixel Values");
    ASSERT_NE(chl, nullptr);
    chl->m_strName = "CHL log";
    chl->SetLogScaleFlg(1);
    chl->SetAutoRangeFlag(1);
    chl->SetMin(-2.0f);
    chl->SetMax(1.5f);
    chl->SetFillInfo(-1.0f, RGB(10, 20, 30));
    chl->ReverseRGB();
    // A single changed entry in an extra table checks that palettes are stored entry by entry and
    // under the right section.
    set.GetColorTable(106)->SetColor(7, RGB(1, 2, 3));
    ASSERT_EQ(set.WriteParameters(), 1);

    // A second object is used so that the values compared have passed through the file and not
    // merely stayed in memory.
    WvDataParmColorTable reread(m_ini.c_str(), 1);
    ASSERT_EQ(reread.ReadParameters(), 1);
    for (int i = 0; i < set.GetCount(); ++i) {
        const WvParmColorTable& a = *set.GetColorTable(i);
        const WvParmColorTable& b = *reread.GetColorTable(i);
        EXPECT_EQ(CString(a.m_strName), CString(b.m_strName)) << i;
        EXPECT_EQ(a.IsLogScale(), b.IsLogScale()) << i;
        EXPECT_EQ(a.IsAutoRange(), b.IsAutoRange()) << i;
        // Exact comparison of floats works here only because the stored text reads back to the
        // same value, also for limits such as 0.039106f.
        EXPECT_EQ(a.GetMin(0), b.GetMin(0)) << i;
        EXPECT_EQ(a.GetMax(0), b.GetMax(0)) << i;
        EXPECT_EQ(a.GetFillValue(), b.GetFillValue()) << i;
        EXPECT_EQ(a.GetFillColor(), b.GetFillColor()) << i;
        for (DWORD k = 0; k < 256; ++k)
            ASSERT_EQ(a.GetColor(k), b.GetColor(k)) << i << " entry " << k;
    }
    // Colours are stored as one decimal number with red in the lowest byte: 10 + 20 * 256 + 30 *
    // 65536 = 1971210.
    EXPECT_EQ(Key("PRODUCT_35", "FILL_COLOR"), std::to_string(RGB(10, 20, 30)));
}

TEST_F(ColorFile, MissingSectionIsRestoredFromTheBuiltInTable)
{
    for (int writeDefault : {1, 0}) {
        CreateFile();
        // A null key name removes the whole section, not just one entry.
        ASSERT_TRUE(WritePrivateProfileString("PRODUCT_37", nullptr, nullptr, m_ini.c_str()));
        // The snapshot is taken after the section was removed, so the comparison below covers just
        // what the read does.
        const std::string before = talvtest::ReadText(m_ini);
        WvDataParmColorTable set(m_ini.c_str(), writeDefault);
        ASSERT_EQ(set.ReadParameters(), 1);
        const WvParmColorTable* tss = set.GetColorTable(37);
        // In both modes the set in memory is completed from the built-in table; the flag decides
        // only whether the file is repaired too.
        EXPECT_EQ(CString(tss->m_strName), CString("TSS"));
        EXPECT_EQ(tss->GetMax(0), 10.0f);
        EXPECT_EQ(tss->GetColor(0), RGB(0, 0, 147));
        // Written back only by a set that writes defaults; a read alone
        // leaves the file as it was.
        if (writeDefault) {
            EXPECT_EQ(Key("PRODUCT_37", "NAME"), "TSS");
            EXPECT_EQ(Key("PRODUCT_37", "MAX_VALUE"), "10.000000");
            EXPECT_NE(Key("PRODUCT_37", "COLOR"), "<missing>");
        } else {
            EXPECT_EQ(talvtest::ReadText(m_ini), before);
        }
        // The next round starts with CreateFile, which expects that no file exists.
        std::remove(m_ini.c_str());
    }
}

TEST_F(ColorFile, PaletteTextLongerOrShorterThan256)
{
    CreateFile();
    // Of the 300 numbers, the first 256 fill the palette and the rest are dropped, so the last
    // entry is 1255.
    SetKey("PRODUCT_1000", "COLOR", JoinedNumbers(300, 1000).c_str());
    // Ten numbers replace entries 0 to 9 only. Entry 9 becomes 509, and entry 10 keeps its
    // built-in colour.
    SetKey("PRODUCT_1001", "COLOR", JoinedNumbers(10, 500).c_str());
    SetKey("PRODUCT_1002", "COLOR", "7,,8");
    WvDataParmColorTable set(m_ini.c_str(), 1);
    ASSERT_EQ(set.ReadParameters(), 1);
    // An untouched set without a file supplies the expected colours for the entries that the short
    // text does not reach.
    WvDataParmColorTable builtIn(1);
    for (DWORD i = 0; i < 256; ++i) {
        EXPECT_EQ(set.GetColorTable(66)->GetColor(i), 1000 + i);
        EXPECT_EQ(set.GetColorTable(67)->GetColor(i),
                  i < 10 ? 500 + i : builtIn.GetColorTable(67)->GetColor(i));
    }
    // Empty items are skipped.
    EXPECT_EQ(set.GetColorTable(68)->GetColor(0), 7u);
    EXPECT_EQ(set.GetColorTable(68)->GetColor(1), 8u);
}

TEST_F(ColorFile, ExportAndImport)
{
    WvDataParmColorTable set(1);
    // The changed maximum marks this set, so that the import below can be told from the built-in
    // values.
    set.GetColorTable(0)->SetMax(42.0f);
    const std::string exported = Path("exported.ini");
    ASSERT_EQ(set.Export(exported.c_str()), 1);
    // A successful export also makes the new file the set's own path.
    EXPECT_EQ(CString(set.GetPathname()), CString(exported.c_str()));
    EXPECT_EQ(RunChecker("check_color_ini.py", {exported}), 0);

    WvDataParmColorTable other(m_ini.c_str(), 1);
    // The value 7 matches neither the built-in maximum of 0 nor the exported 42, so both a reset
    // and an import would show.
    other.GetColorTable(0)->SetMax(7.0f);
    // A failed import must leave the set as it was, both its path and its tables.
    EXPECT_EQ(other.Import(Path("absent.ini").c_str()), 0);
    EXPECT_EQ(CString(other.GetPathname()), CString(m_ini.c_str()));
    EXPECT_EQ(other.GetColorTable(0)->GetMax(0), 7.0f);

    ASSERT_EQ(other.Import(exported.c_str()), 1);
    EXPECT_EQ(CString(other.GetPathname()), CString(exported.c_str()));
    EXPECT_EQ(other.GetColorTable(0)->GetMax(0), 42.0f);

    // A set that cannot be written reports it.
    EXPECT_EQ(set.Export(Path("no/such/folder/x.ini").c_str()), 0);
}

TEST_F(ColorFile, OneTableByDescription)
{
    WvParmColorTable table;
    table.SetMax(3.0f);
    // Without a file, neither reading nor writing succeeds, writing does not create one, and the
    // table keeps its maximum of 3.
    EXPECT_EQ(table.ReadColorTable(m_ini.c_str(), "CHL Image Pixel Values"), 0);
    EXPECT_EQ(table.WriteColorTable(m_ini.c_str(), "CHL Image Pixel Values"), 0);
    EXPECT_EQ(table.GetMax(0), 3.0f);

    CreateFile();
    ASSERT_EQ(table.ReadColorTable(m_ini.c_str(), "CHL Image Pixel Values"), 1);
    EXPECT_EQ(CString(table.m_strName), CString("CHL"));
    EXPECT_EQ(table.GetMax(0), 5.0f);
    EXPECT_EQ(table.IsAutoRange(), 0);

    table.SetMax(9.0f);
    // The description picks the section, while the whole table is stored, including its name. That
    // is why the TSS section is called CHL afterwards.
    ASSERT_EQ(table.WriteColorTable(m_ini.c_str(), "TSS Image Pixel Values"), 1);
    EXPECT_EQ(Key("PRODUCT_37", "NAME"), "CHL");
    EXPECT_EQ(Key("PRODUCT_37", "MAX_VALUE"), "9.000000");

    // An unknown description stands for the default table.
    WvParmColorTable fallback;
    // Descriptions are matched with regard to case, so the lower-case text falls back to table 0,
    // and the call still reports success.
    ASSERT_EQ(fallback.ReadColorTable(m_ini.c_str(), "chl image pixel values"), 1);
    EXPECT_EQ(CString(fallback.m_strName), CString("default"));
}

TEST_F(ColorFile, EmptyPathReadsTheInteractiveConfigurationFolder)
{
    // The tests' own registry store (see ColorTestSupport.cpp).
    WvRegistry registry;
    // The key exists but holds no folder value yet, so the read has to fail without a path.
    ASSERT_EQ(registry.CreateKey(HKEY_LOCAL_MACHINE, "Software\\TALV"), 1);
    registry.Close();
    WvParmColorTable table;
    EXPECT_EQ(table.ReadColorTable("", "VIS Image Pixel Values"), 0) << "no folder set";

    ASSERT_EQ(registry.CreateKey(HKEY_LOCAL_MACHINE, "Software\\TALV"), 1);
    // Naming the folder is not enough: until the colour file is there, the read still returns 0.
    ASSERT_EQ(registry.Write("TALV_CONF_PATH_INTER", Dir().string().c_str()), 1);
    registry.Close();
    EXPECT_EQ(table.ReadColorTable("", "VIS Image Pixel Values"), 0) << "no colour file yet";

    // The file goes to the folder just registered, under the name that an empty path looks for.
    CreateFile();
    // The built-in VIS minimum is 6, so 4.5 can only come from this file.
    SetKey("PRODUCT_38", "MIN_VALUE", "4.5");
    ASSERT_EQ(table.ReadColorTable("", "VIS Image Pixel Values"), 1);
    EXPECT_EQ(table.GetMin(0), 4.5f);
}

}  // namespace
