/*
 * Tests that load slots, a text header plus a binary pixel file, and check the counts, flags and
 * state that come back. One group has a separate program build whole folders and compares the
 * loaded slots, as text, with what a Python script reads from the same files. The other group
 * writes one small header and pixel file by hand, so that each sample value or fault is known.
 * Slots are driven in the order the code needs: the header first, then a band, with -1 standing
 * for the whole set of bands. Refusals are checked together with the state they leave behind.
 */
#include "SlotTestFiles.h"
#include "TalvTest/TestSupport.h"
#include "WvSlot/WvDataSetSlot.h"
#include "WvSlot/WvHeaderSlotRecord.h"
#include "WvUtil/WvLastError.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace slottest;

namespace {

const char kTime[] = "2010-08-20.01-16-41";

// Puts the comma before each item but the first, so n = 0 gives an empty string and {1,16383,0}
// gives "1,16383,0".
std::string Join(const unsigned int* counts, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + std::to_string(counts[i]);
    return text;
}

// std::to_string takes the promoted int, so flag 3 prints as the digit "3" and not as the
// character with code 3.
std::string Join(const BYTE* flags, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + std::to_string(flags[i]);
    return text;
}

std::string JoinFloats(float (WvHeaderSlotRecord::*get)(int) const, const WvHeaderSlotRecord& h)
{
    std::string text;
    for (int b = 0; b < h.GetBandCount(); ++b) {
        char item[32];
        std::snprintf(item, sizeof item, "%g", static_cast<double>((h.*get)(b)));
        text += (b ? "," : "") + std::string(item);
    }
    return text;
}

// What the reader says of a loaded slot, in the independent reader's lines.
template <class Slot>
std::string Describe(Slot& slot, int count)
{
    // Headers of both levels are read through this one type, so the lines below are written once.
    const auto& h = *static_cast<const WvHeaderSlotRecord*>(slot.GetHeader());
    std::string names;
    for (int b = 0; b < h.GetBandCount(); ++b)
        names += (b ? "," : "") + std::string(h.GetBandName(b).GetString());
    // The names, order and line ends form a contract with the script: the whole text is compared,
    // so a line added here needs its twin there.
    std::string text;
    text += "instrument=" + std::string(h.GetInstrument().GetString()) + "\n";
    text += "kind=" + std::to_string(h.GetKind()) + "\n";
    text += "block=" + std::to_string(h.GetImageBlockReference()) + "\n";
    text += "final=" + std::to_string(h.IsFinalBlock()) + "\n";
    text += "file=" + std::string(h.GetDataFilename().GetString()) + "\n";
    text += "bands=" + std::to_string(h.GetBandCount()) + "\n";
    text += "lines=" + std::to_string(h.GetLineCount()) + "\n";
    text += "cells=" + std::to_string(h.GetColumnCount()) + "\n";
    text += "gain=" + JoinFloats(&WvHeaderSlotRecord::GetGain, h) + "\n";
    text += "offset=" + JoinFloats(&WvHeaderSlotRecord::GetOffset, h) + "\n";
    text += "names=" + names + "\n";
    // The caller chooses count, and it may cover just the start of a larger load. It must not
    // exceed the loaded samples, since nothing here checks it.
    text += "counts=" + Join(slot.GetData(), count) + "\n";
    text += "flags=" + Join(slot.GetFlag(), count) + "\n";
    return text;
}

// Builds slot folders with an outside program and reads them back with an outside script, so the
// loader is not checked against its own idea of the format.
class SlotFolderTest : public talvtest::TempFolderTest {
protected:
    std::string Make(const char* level, const std::string& folder)
    {
        // Starts at -1 so that a run which never sets the code fails the check below. EXPECT is
        // used because ASSERT returns void and cannot stand in a function with a result; the path
        // is therefore returned even after a failed run.
        int code = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", Path(folder), "--level", level, "--lines", "6",
                              "--cells", "7"},
                             &code);
        EXPECT_EQ(code, 0);
        return Path(folder);
    }

    // Runs the script on one slot's header and returns what it wrote. Each call uses the same
    // check.txt, so the text is read back before another call can replace it.
    std::string Independent(const std::string& folder, const std::string& prefix, int slot, const char* level,
                            int band, int count)
    {
        const std::string out = Path("check.txt");
        const std::string header = folder + "/" + prefix + std::to_string(slot) + ".hdr";
        EXPECT_EQ(talvtest::RunPython(SLOT_CHECK, {out, header, level, std::to_string(band), std::to_string(count)}),
                  0);
        return talvtest::ReadText(out);
    }
};

// Header fields, counts and flags of the fixture maker's folders equal what
// configparser and struct read from the same bytes.
TEST_F(SlotFolderTest, FixtureSlotsMatchAnIndependentReader)
{
    // The name goes to the maker and the script, slotType to the set; both must mean the same
    // level, or the casts in describe below would be wrong.
    struct Level {
        const char* name;
        int slotType;
        std::string prefix;
    } levels[] = {{"0", 0, std::string("VEXA_LV0_") + kTime + "_"}, {"1A", 1, std::string("VEXA_1A_") + kTime + "_"}};
    for (const Level& level : levels) {
        const std::string folder = Make(level.name, std::string("obs") + level.name);
        WvDataSetSlot set;
        // The last argument selects band 2, the band the script is asked for in the first
        // comparison.
        ASSERT_TRUE(set.Initialize(folder.c_str(), level.prefix.c_str(), level.slotType, 0, 2)) << WvUtil_GetLastError();
        ASSERT_EQ(set.GetSlotList()->GetCount(), 16);
        ASSERT_NE(set.LoadData(3), nullptr) << WvUtil_GetLastError();
        // One plane is 6 lines of 7 cells, the sizes Make passes: 42 samples.
        EXPECT_EQ(set.GetDataCount(3), 42);
        // The set hands out base pointers. The cast follows the slotType given to Initialize,
        // which is what makes it valid.
        auto describe = [&](WvDataSlot* slot, int count) {
            if (level.slotType == 0)
                return Describe(*static_cast<WvDataSlotL0*>(slot), count);
            return Describe(*static_cast<WvDataSlotL1A*>(slot), count);
        };
        EXPECT_EQ(describe(set.GetSlotData(3), 42), Independent(folder, level.prefix, 3, level.name, 2, 42));

        // All bands from the start of the file: planes 0 and 1 of the last slot.
        set.SetBandIndex(-1);
        ASSERT_NE(set.LoadData(15), nullptr);
        EXPECT_EQ(set.GetBandCount(15), 8);
        // Eight planes of 42 make 336 samples. The text comparison below covers the first 84,
        // enough to cross from plane 0 into plane 1.
        EXPECT_EQ(set.GetDataCount(15), 8 * 42);
        EXPECT_EQ(describe(set.GetSlotData(15), 84), Independent(folder, level.prefix, 15, level.name, -1, 84));
    }
}

// Works on one hand-made slot, S.hdr with p.pxl, in the test's own folder.
class DataSlotTest : public talvtest::TempFolderTest {
protected:
    // The pixel name must stay the one BaseHeader gives. A second call replaces both files, so a
    // test can go through several slots in turn.
    void WriteSlot(const std::vector<HeaderLine>& header, const std::string& pixels)
    {
        talvtest::WriteText(Path("S.hdr"), Text(header));
        talvtest::WriteText(Path("p.pxl"), pixels);
    }
    // Set while the fixture is constructed, after its base class, so Dir() has to be valid before
    // SetUp runs.
    const CString folder = Dir().c_str();
};

// The top two bits of a sample are its flag and the rest is its count: 14 count bits at level 0,
// 30 at level 1A.
TEST_F(DataSlotTest, SplitsFlagsFromCountsAtBothLevels)
{
    auto header = BaseHeader();
    Set(header, "NB_LAYERS", "1");
    Set(header, "NB_LINES", "1");
    Set(header, "NB_CELLS_PER_LINE", "3");
    // 0xC001 has both top bits set, giving flag 3 and count 1; 0x3FFF has neither, giving flag 0
    // and the largest count, 16383; 0x4000 gives flag 1 and count 0.
    WriteSlot(header, Bytes<uint16_t>({0xC001, 0x3FFF, 0x4000}));
    WvDataSlotL0 l0;
    const unsigned int* counts = l0.LoadData(folder, "S", 0);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(Join(counts, 3), "1,16383,0");
    EXPECT_EQ(Join(l0.GetFlag(), 3), "3,0,1");

    header = BaseHeader("1A_FILENAME");
    Set(header, "NB_LAYERS", "1");
    Set(header, "NB_LINES", "1");
    Set(header, "NB_CELLS_PER_LINE", "3");
    // The same split in 32 bits: 0x40000005 gives flag 1 and count 5, 0xFFFFFFFF flag 3 and
    // 1073741823 (2^30 - 1), 0x80000000 flag 2 and 0.
    WriteSlot(header, Bytes<uint32_t>({0x40000005u, 0xFFFFFFFFu, 0x80000000u}));
    WvDataSlotL1A l1a;
    counts = l1a.LoadData(folder, "S", 0);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(Join(counts, 3), "5,1073741823,0");
    EXPECT_EQ(Join(l1a.GetFlag(), 3), "1,3,2");
}

// Follows one slot through repeated, failed and replacing loads. Because sample i holds i, the
// first count of band b is 20 * b, which shows which plane was read.
TEST_F(DataSlotTest, LoadsABandOnceAndReplacesItForAnother)
{
    // 8 planes of 20 samples; sample i of the file holds count i.
    std::vector<uint32_t> samples(160);
    for (uint32_t i = 0; i < samples.size(); ++i)
        samples[i] = i;
    WriteSlot(BaseHeader("1A_FILENAME"), Bytes(samples));
    WvDataSlotL1A slot;
    ASSERT_TRUE(slot.ReadHeader(folder, "S"));
    unsigned int* first = slot.LoadData(0);
    ASSERT_NE(first, nullptr);
    // The held band comes back without reading: the file is gone by now.
    std::filesystem::rename(Path("p.pxl"), Path("q.pxl"));
    // The same pointer, not merely equal data: callers may keep it while the band stays loaded.
    EXPECT_EQ(slot.LoadData(0), first);
    EXPECT_EQ(slot.LoadData(1), nullptr);  // cannot open: the state is kept
    EXPECT_EQ(slot.GetData(), first);
    EXPECT_EQ(slot.GetCurrentBand(), 0);
    std::filesystem::rename(Path("q.pxl"), Path("p.pxl"));

    ASSERT_NE(slot.LoadData(1), nullptr);
    EXPECT_EQ(slot.GetData()[0], 20u);
    EXPECT_EQ(slot.GetBandCount(), 1);
    // Bands run from 0 to 7, so 8 is the first one refused. Band 1 stays loaded and current.
    EXPECT_EQ(slot.LoadData(8), nullptr);  // past the bands: nothing changes
    EXPECT_EQ(slot.GetCurrentBand(), 1);
    EXPECT_TRUE(slot.IsLoaded());
    // Going from one band to the full set grows the data from 20 to 160 samples, and the load of
    // band 2 afterwards shrinks the band count back to 1.
    ASSERT_NE(slot.LoadData(-1), nullptr);
    EXPECT_EQ(slot.GetBandCount(), 8);
    EXPECT_EQ(slot.GetDataSize(), 160);
    EXPECT_EQ(slot.GetData()[159], 159u);
    ASSERT_NE(slot.LoadData(2), nullptr);
    EXPECT_EQ(slot.GetBandCount(), 1);
    EXPECT_EQ(slot.GetData()[0], 40u);
    EXPECT_TRUE(slot.UnLoadData());
    EXPECT_FALSE(slot.IsLoaded());
    // -1 is also the band number of a full load, so IsLoaded is what tells an empty slot from one
    // holding every band.
    EXPECT_EQ(slot.GetCurrentBand(), -1);
}

// A pixel file shorter than its header says is refused before anything is
// allocated; the slot is left unloaded with the requested band, and the
// reason names the header.
TEST_F(DataSlotTest, RefusesAHeaderLargerThanItsPixelFile)
{
    // Band 0 at level 1A needs 20 samples, 80 bytes, and the file has 76. Band 7 at level 0 ends
    // at sample 160, byte 320, and the file has 318. With -1 the need is again 320 bytes, against
    // none.
    struct Case {
        const char* name;
        bool level1A;
        int band;
        size_t samples;
    } cases[] = {
        {"level 1A one sample short of band 0", true, 0, 19},
        {"level 0 one sample short of band 7", false, 7, 159},
        {"level 0 all bands of an empty file", false, -1, 0},
    };
    for (const Case& c : cases) {
        if (c.level1A)
            WriteSlot(BaseHeader("1A_FILENAME"), Bytes(std::vector<uint32_t>(c.samples, 1)));
        else
            WriteSlot(BaseHeader(), Bytes(std::vector<uint16_t>(c.samples, 1)));
        std::unique_ptr<WvDataSlot> slot;
        if (c.level1A)
            slot = std::make_unique<WvDataSlotL1A>();
        else
            slot = std::make_unique<WvDataSlotL0>();
        // The header alone is sound, so this read succeeds; the shortage shows up when the band is
        // loaded.
        ASSERT_TRUE(slot->ReadHeader(folder, "S")) << c.name;
        EXPECT_EQ(slot->LoadData(c.band), nullptr) << c.name;
        EXPECT_FALSE(slot->IsLoaded()) << c.name;
        EXPECT_EQ(slot->GetCurrentBand(), c.band) << c.name;
        const CString error = WvUtil_GetLastError();
        EXPECT_NE(error.Find(Path("S.hdr").c_str()), -1) << c.name << ": " << error.GetString();
        EXPECT_NE(error.Find("the header needs"), -1) << c.name << ": " << error.GetString();
    }
}

// A header of sizes that overflow is refused at the header, so no slot of
// it ever reaches a pixel read.
TEST_F(DataSlotTest, RefusesOverflowingSizesAndEscapingNames)
{
    // The cell count is 65536 in both cases. With the base header's 4 lines that is 262144 samples
    // a plane, which is no overflow, so in the second case it is the name that is refused.
    const char* changes[][2] = {
        {"NB_LINES", "65536"},  // with 65536 cells: 2^32 samples a plane
        {"0_FILENAME", "../p.pxl"},
    };
    for (const auto& change : changes) {
        auto header = BaseHeader();
        Set(header, "NB_CELLS_PER_LINE", "65536");
        Set(header, change[0], change[1]);
        WriteSlot(header, Bytes(std::vector<uint16_t>(160, 1)));
        WvDataSlotL0 slot;
        EXPECT_EQ(slot.LoadData(folder, "S", -1), nullptr) << change[0];
        EXPECT_FALSE(slot.IsHeader());
        // 0 and not 65536: a refused header leaves none of its sizes behind for a caller to use.
        EXPECT_EQ(slot.GetColumnCount(), 0);
    }
}

// Checks how many slots a set expects against how many it has read, and how its calls answer for a
// slot in either gap.
TEST_F(DataSlotTest, SetReadsHeadersInOrderAndStopsAtTheFirstFailure)
{
    int code = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", Path("obs")}, &code);
    ASSERT_EQ(code, 0);
    const std::string prefix = std::string("VEXA_LV0_") + kTime + "_";
    const CString obs = Path("obs").c_str();
    WvDataSetSlot set;
    ASSERT_TRUE(set.Initialize(obs, prefix.c_str(), 0, 1, -1));
    // The fourth argument decides the expected count: 1 gives one slot here, 0 gives 16 below.
    EXPECT_EQ(set.GetSlotCount(), 1);
    EXPECT_EQ(set.GetSlotList()->GetCount(), 1);
    // A refused kind leaves the set as it was, with its slot count still 1.
    EXPECT_FALSE(set.SetKind(2));
    EXPECT_EQ(set.GetSlotCount(), 1);
    EXPECT_FALSE(set.Initialize(obs, prefix.c_str(), 2, 1, -1));

    // With header 5 gone, slots 0 to 4 are read and the sixth fails. The set still expects 16 but
    // lists 5.
    std::filesystem::remove(Path("obs/" + prefix + "5.hdr"));
    EXPECT_FALSE(set.Initialize(obs, prefix.c_str(), 0, 0, -1));
    EXPECT_EQ(set.GetSlotCount(), 16);
    EXPECT_EQ(set.GetSlotList()->GetCount(), 5);
    EXPECT_EQ(set.GetColumnCount(4), 5);
    // Slot 5 is within the expected 16 but was never read; 16 is past the end. Both must give
    // null, 0 or false instead of reaching outside the list.
    EXPECT_EQ(set.GetSlotData(5), nullptr);
    EXPECT_EQ(set.GetColumnCount(16), 0);
    EXPECT_EQ(set.LoadData(16), nullptr);
    EXPECT_FALSE(set.UnLoadData(16));
    // Slots read before the failure stay usable, pixels included.
    ASSERT_NE(set.LoadData(4), nullptr);
    EXPECT_TRUE(set.IsLoaded(4));
    EXPECT_EQ(set.GetBandCount(4), 8);
}

}  // namespace
