/*
 * Checks the header object of an opened product file, the list that keeps such headers, and the
 * print option that takes its texts from a file's metadata. The fixture writes two L2A files into
 * a temporary folder, and the tests open them by folder and name. A header is read alone against a
 * set of colour tables, then headers are added to a list, looked up by index or metadata and
 * removed again. The print option is tried first as constructed, with no file, and then filled
 * from the metadata of the first file.
 */
#include "ProductFiles.h"

#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUIPrinterOption.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmColorTable.h"

#include <platform/messagebox.h>

#include <gtest/gtest.h>

namespace {

// The two files differ only in the day of their names, so a list entry can be recognised by its
// file name after others are removed.
class OpenedFiles : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Answers at once with IDOK, so a message box raised by a failing open cannot stop the
        // run. The hook is set before the files are made because TearDown runs even after a failed
        // assertion here, and m_hook must hold the earlier handler by then.
        m_hook = platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
        for (const char* name : {"ARDE_VEXA_L2A_GA_20200601030000.he5", "ARDE_VEXA_L2A_GA_20200602030000.he5"})
            ASSERT_EQ(producttest::MakeL2A(Path(name)), "");
        m_dir = Dir().string().c_str();
    }
    void TearDown() override { platform::SetMessageBoxHook(m_hook); }

    platform::MessageBoxHandler m_hook;
    CString m_dir;
};

TEST_F(OpenedFiles, HeaderHoldsOneItemPerImageWithItsTable)
{
    WvDataParmColorTable tables(1);
    WvUIDataHeader header;
    EXPECT_EQ(header.GetFileName(), CString());
    EXPECT_EQ(header.GetLoadedItemCount(), 0);
    ASSERT_EQ(header.ReadFile(m_dir, "ARDE_VEXA_L2A_GA_20200601030000.he5", CString(), &tables), 1);
    ASSERT_EQ(header.GetItemCount(), 2);
    for (int k = 0; k < 2; ++k) {
        WvObjectTreeItem* item = header.GetItem(k);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetIndex(), k);
        EXPECT_EQ(item->GetMeta(), header.GetMeta());
        // The expected table is looked up by the item's own name. Log scale and maximum are
        // compared by value, so the item need not hold the same table object.
        const WvParmColorTable* expected = tables.GetProductTable(header.GetItemName(k));
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(item->IsLogScale(), expected->IsLogScale());
        EXPECT_EQ(item->GetColorTable()->GetMax(0), expected->GetMax(0));
    }
    EXPECT_EQ(header.GetItem(2), nullptr);
    EXPECT_EQ(header.GetItem(-1), nullptr);
    // Only item 1 is marked, so a count of 1 also shows that reading the file did not count item 0
    // as loaded.
    header.GetItem(1)->SetLoad(1);
    EXPECT_EQ(header.GetLoadedItemCount(), 1);
}

TEST_F(OpenedFiles, ListAddsFindsAndRemoves)
{
    WvUIDataHeaderManager list;
    EXPECT_EQ(list.RemoveAllHeader(), 0);
    // AddHeader returns the index of the new entry, 0 and then 1, or -1 when the file does not
    // open; the count of 2 below shows that a failure adds nothing.
    EXPECT_EQ(list.AddHeader(m_dir, "ARDE_VEXA_L2A_GA_20200601030000.he5", CString()), 0);
    EXPECT_EQ(list.AddHeader(m_dir, "ARDE_VEXA_L2A_GA_20200602030000.he5", nullptr), 1);
    EXPECT_EQ(list.AddHeader(m_dir, "missing.he5", CString()), -1);
    EXPECT_EQ(list.GetCount(), 2);

    WvObjectHDFMeta stranger;
    EXPECT_EQ(list.GetHeader(&stranger), nullptr);
    EXPECT_EQ(list.RemoveHeader(&stranger), 0);
    WvObjectHDFMeta* second = list.GetHeader(1)->GetMeta();
    EXPECT_EQ(list.GetHeader(second), list.GetHeader(1));

    // Removing index 0 closes the gap: the second file moves from 1 to 0, and index 1 then gives
    // an empty name.
    EXPECT_EQ(list.RemoveHeader(0), 1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHeaderName(0), CString("ARDE_VEXA_L2A_GA_20200602030000.he5"));
    EXPECT_EQ(list.GetHeaderName(1), CString());

    // A failed open takes the given data set with it (run under ASan/valgrind
    // this shows neither a leak nor a double delete).
    EXPECT_EQ(list.AddHeader(new WvDataSetL2(WvDataSet::kModeRead, ""), m_dir, "missing.he5", nullptr), -1);
    // The first file was removed above, so it is opened anew and lands at index 1, behind the
    // second file.
    EXPECT_EQ(list.AddHeader(new WvDataSetL2(WvDataSet::kModeRead, ""), m_dir,
                             "ARDE_VEXA_L2A_GA_20200601030000.he5", nullptr),
              1);
    EXPECT_EQ(list.RemoveAllHeader(), 2);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PrinterOption, NewObjectAndBadIndexes)
{
    WvUIPrinterOption option;
    EXPECT_EQ(option.GetPrintItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(option.IsPrint(i), 1);
        EXPECT_EQ(option.GetPrintItem(i), i);
    }
    EXPECT_EQ(option.GetPrintItemName(7), CString("Central Longitude/Latitude"));
    // The margins are weighted into one number: 10, 15, 10 and 15 give 10000 + 1500 + 100 + 15 =
    // 11615.
    EXPECT_EQ(option.GetMarginLeft() * 1000 + option.GetMarginTop() * 100 + option.GetMarginRight() * 10 +
                  option.GetMarginBottom(),
              10 * 1000 + 15 * 100 + 10 * 10 + 15);
    EXPECT_EQ(option.IsPrintLogo(), 0);
    // With eight items the last index is 7. A bad index changes nothing that is reported here:
    // flags give 0, the item number -1 and texts are empty.
    EXPECT_EQ(option.SetPrint(8, 0), 0);
    EXPECT_EQ(option.IsPrint(8), 0);
    EXPECT_EQ(option.GetPrintItem(-1), -1);
    EXPECT_EQ(option.GetPrintItemName(9), CString());
    EXPECT_EQ(option.GetPrintItemValue(-1), CString());
}

TEST_F(OpenedFiles, PrinterValuesComeFromTheFile)
{
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(m_dir, "ARDE_VEXA_L2A_GA_20200601030000.he5"), 1);
    WvUIPrinterOption option;
    option.SetItemValues(&meta, 0);
    EXPECT_EQ(option.GetPrintItemValue(0), CString("ARDE_VEXA_L2A_GA_20200601030000.he5"));
    EXPECT_EQ(option.GetPrintItemValue(1), CString("CHL Image Pixel Values"));
    EXPECT_EQ(option.GetPrintItemValue(5), CString("40, 30"));
    EXPECT_EQ(option.GetPrintItemValue(3), meta.GetScanCenterTime());
    float lon = 0, lat = 0;
    meta.GetCenterCoordinate(lon, lat);
    CString centre;
    // Value 7 is longitude, one space, latitude, each with the six decimals of %f, so the expected
    // text is built with the same format.
    centre.Format("%f %f", lon, lat);
    EXPECT_EQ(option.GetPrintItemValue(7), centre);

    // The copy keeps the values of image 0 while the original is refilled for image 1. Value 1,
    // the image name, is the one that may differ.
    WvUIPrinterOption copy = option;
    option.SetItemValues(&meta, 1);
    for (int i = 0; i < 8; ++i) {
        if (i != 1) {
            EXPECT_EQ(option.GetPrintItemValue(i), copy.GetPrintItemValue(i)) << i;
        }
    }
    EXPECT_EQ(option.GetPrintItemValue(1), CString("Mask Image Pixel Values"));
}

}  // namespace
