/*
 * Opens folders of synthetic slot files through a raw data header and checks the level chosen, the
 * slots found and the counts loaded. Files come from a generator program run into the folder
 * "obs", where a later run adds to what an earlier one left. The remaining tests need no files:
 * they cover the names built from slot and band, and the handing over of items and headers to
 * their holders.
 */
#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvUIRawDataHeader.h"

#include <gtest/gtest.h>

namespace {

class RawDataHeaderTest : public talvtest::TempFolderTest {
protected:
    // The assertion leaves only this helper, not the calling test. The code starts at -1, so a
    // program that never reports an exit code counts as failed.
    void Make(const char* level, const char* slots = "16")
    {
        int code = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", Path("obs"), "--level", level, "--slots", slots}, &code);
        ASSERT_EQ(code, 0);
    }
    // Initialised while the fixture is constructed, before SetUp, so Path() has to work as soon as
    // the base class exists.
    const CString folder = Path("obs").c_str();
};

TEST_F(RawDataHeaderTest, OpensLevelZeroAndSwitchesToOneAWhenBothArePresent)
{
    Make("0");
    WvUIRawDataHeader header;
    ASSERT_TRUE(header.ReadFile(folder));
    EXPECT_EQ(header.GetFileName(), "VEXA_LV0_2010-08-20.01-16-41_");
    EXPECT_EQ(header.GetFilePath(), folder);
    EXPECT_EQ(header.GetDataSet()->GetSlotType(), 0);
    EXPECT_EQ(header.GetDataSet()->GetSlotList()->GetCount(), 16);
    EXPECT_EQ(header.GetDataSet()->GetBandIndex(), -1);

    int columns = -1;
    int lines = -1;
    const unsigned int* counts = header.LoadData(3, 1, columns, lines);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(lines, 4);
    // Band 1 of slot 3 starts with 1 * 1000 + 3 * 101 = 1303.
    EXPECT_EQ(counts[0], 1u * 1000 + 3 * 101);  // the maker's planted count
    header.UnLoadData(3, 0);
    EXPECT_FALSE(header.GetDataSet()->IsLoaded(3));
    // Sixteen slots end at index 15. A refused load sets both sizes to 0 instead of leaving the 5
    // and 4 of the earlier load.
    EXPECT_EQ(header.LoadData(16, 0, columns, lines), nullptr);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(lines, 0);

    // One level-1A slot is enough to open the folder at level 1A, which then
    // fails at the missing slot 1 with slot 0 read.
    Make("1A", "1");
    WvUIRawDataHeader mixed;
    EXPECT_FALSE(mixed.ReadFile(folder));
    EXPECT_EQ(mixed.GetFileName(), "VEXA_1A_2010-08-20.01-16-41_");
    EXPECT_EQ(mixed.GetDataSet()->GetSlotType(), 1);
    EXPECT_EQ(mixed.GetDataSet()->GetSlotList()->GetCount(), 1);
    Make("1A");
    // Reading again with the same header starts over: the list ends at 16 slots, not 17 with the
    // one kept from the failed read.
    EXPECT_TRUE(mixed.ReadFile(folder));
    EXPECT_EQ(mixed.GetDataSet()->GetSlotList()->GetCount(), 16);
}

TEST_F(RawDataHeaderTest, FolderWithoutPixelFilesDoesNotOpen)
{
    talvtest::WriteText(Path("VEXA_LV0_2010-08-20.01-16-41_0.hdr"), "[GENERAL]\n");
    WvUIRawDataHeader header;
    EXPECT_FALSE(header.ReadFile(Dir().c_str()));
    EXPECT_EQ(header.GetFileName(), "");
    EXPECT_EQ(header.GetDataSet(), nullptr);
    int columns = -1;
    int lines = -1;
    EXPECT_EQ(header.LoadData(0, 0, columns, lines), nullptr);
    EXPECT_EQ(columns, 0);
}

TEST(RawDataHeader, DataNames)
{
    WvUIRawDataHeader header;
    // Slots are written as they are but bands count from 1, so slot 3 with band 7 is
    // "Slot3_Band8". An index of -1 drops its part together with the underscore.
    struct Case {
        int slot;
        int band;
        const char* name;
    } cases[] = {{3, 7, "Slot3_Band8"}, {-1, 0, "Band1"}, {2, -1, "Slot2"}, {-1, -1, ""}, {0, 0, "Slot0_Band1"}};
    for (const Case& c : cases)
        EXPECT_EQ(header.GetDataName(c.slot, c.band), c.name) << c.slot << "," << c.band;
}

TEST(RawDataHeader, ItemsAndHeaderListOwnWhatTheyAreGiven)
{
    auto* header = new WvUIRawDataHeader;
    auto* item = new WvRawDataTreeItem;
    EXPECT_EQ(item->GetSlotIndex(), -1);
    EXPECT_EQ(item->GetBandIndex(), -1);
    // No view shows a new folder or item.
    EXPECT_EQ(item->GetWindowPointer(), nullptr);
    EXPECT_EQ(header->GetWindowPointer(), nullptr);
    item->SetData(2, 3, 7);
    EXPECT_EQ(header->AddTreeItem(item), 1);
    EXPECT_EQ(header->GetItem(0)->GetFileIndex(), 2);
    EXPECT_EQ(header->GetItem(1), nullptr);

    WvUIRawDataHeaderManager manager;
    // The manager takes over the header, which is why it comes from the heap and the test never
    // deletes it.
    EXPECT_EQ(manager.AddHeader(header), 0);
    EXPECT_EQ(manager.AddHeader(new WvUIRawDataHeader), 1);
    EXPECT_FALSE(manager.RemoveHeader(5));
    // This one lives on the stack and never enters the list, so removal must refuse it and leave
    // both entries in place.
    WvUIRawDataHeader stranger;
    EXPECT_FALSE(manager.RemoveHeader(&stranger));
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_TRUE(manager.RemoveHeader(header));
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetHeader(1), nullptr);
    // The entry left has never read a folder, so its name is empty although the index is valid.
    EXPECT_EQ(manager.GetHeaderName(0), "");
}

}  // namespace
