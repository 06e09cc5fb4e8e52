// The process-wide colour-table list: created from TALV_color.ini, edits
// written back and read by Python's configparser, replaced and destroyed.
#include "WvCommonCtrl/WvDlgColorTable.h"

#include "TalvTest/TestSupport.h"
#include "WvParm/WvDataParmColorTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PaletteEntry(const talvtest::TempFolder& folder, const std::string& ini, const char* section, int index)
{
    std::string out;
    EXPECT_EQ(talvtest::RunPythonText(folder, R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None)
p.read(sys.argv[2])
open(sys.argv[1], "w").write(p[sys.argv[3]]["COLOR"].split(",")[int(sys.argv[4])].strip())
)", {ini, section, std::to_string(index)}, &out), 0);
    return out;
}

TEST(ColorTableList, CreateEditSaveAndReplace)
{
    talvtest::TempFolder folder;
    const std::string ini = folder.File("TALV_color.ini");
    WvDlgColorTable::DestroyColorTable();
    ASSERT_EQ(WvDlgColorTable::GetColorTable(), nullptr);

    // A missing file is made from the built-in tables.
    ASSERT_EQ(WvDlgColorTable::CreateColorTable(ini.c_str()), 1);
    WvDataParmColorTable* list = WvDlgColorTable::GetColorTable();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 107);
    EXPECT_TRUE(talvtest::Exists(ini));

    list->GetColorTable(3)->SetColor(10, RGB(1, 2, 3));
    list->GetColorTable(70)->SetColor(255, RGB(200, 100, 50));
    ASSERT_EQ(list->WriteParameters(), 1);
    EXPECT_EQ(PaletteEntry(folder, ini, "PRODUCT_3", 10), std::to_string(RGB(1, 2, 3)));
    EXPECT_EQ(PaletteEntry(folder, ini, "PRODUCT_1004", 255), std::to_string(RGB(200, 100, 50)));

    // A second start reads the saved edits into a new list.
    ASSERT_EQ(WvDlgColorTable::CreateColorTable(ini.c_str()), 1);
    EXPECT_EQ(WvDlgColorTable::GetColorTable()->GetColorTable(3)->GetColor(10), RGB(1, 2, 3));

    WvDlgColorTable::DestroyColorTable();
    EXPECT_EQ(WvDlgColorTable::GetColorTable(), nullptr);
    WvDlgColorTable::DestroyColorTable();
    EXPECT_EQ(WvDlgColorTable::GetColorTable(), nullptr);
}

}  // namespace
