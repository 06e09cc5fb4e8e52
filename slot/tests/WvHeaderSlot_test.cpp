/*
 * Tests the parsing of a slot's text header into fields. Each test starts from a complete set of
 * key lines, changes the few it is about, writes them out as a file and reads that file. Sound
 * headers are checked field by field, short lists for the values that fill the gaps, and bad
 * headers for both the refusal and the reason kept as the last error.
 */
#include "SlotTestFiles.h"
#include "TalvTest/TestSupport.h"
#include "WvSlot/WvHeaderSlotRecord.h"
#include "WvUtil/WvLastError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace slottest;

namespace {

// One header object serves a whole test, so tests that loop also check that a new read replaces
// what the one before it left.
class HeaderSlotTest : public talvtest::TempFolderTest {
protected:
    // Writes the lines as S.hdr and reads it at level 0.
    bool Read(const std::vector<HeaderLine>& lines)
    {
        talvtest::WriteText(Path("S.hdr"), Text(lines));
        return header.ReadHeader(Path("S.hdr").c_str()) != 0;
    }
    WvHeaderSlotL0 header;
};

TEST_F(HeaderSlotTest, ReadsEveryFieldOfAFullHeader)
{
    auto lines = BaseHeader();
    // Nine gains for eight bands, with a blank after the first comma: the blank must not spoil the
    // second value, and the ninth must not be stored.
    Set(lines, "GAIN", "[1.5, 2,3,4,5,6,7,8,9]");
    ASSERT_TRUE(Read(lines));
    EXPECT_EQ(header.GetInstrument(), "VEXA");
    EXPECT_EQ(header.GetKind(), 0);
    EXPECT_EQ(header.GetPriority(), "NORMAL");
    // The text carries no zone; it is taken as UTC, so the result does not depend on the machine's
    // local time.
    EXPECT_EQ(header.GetAquisitionTime().GetTime(), talvtest::Utc(2010, 8, 20, 1, 16, 41).GetTime());
    EXPECT_EQ(header.GetImageBlockReference(), 3);
    EXPECT_FALSE(header.IsFinalBlock());
    EXPECT_EQ(header.GetDataFilename(), "p.pxl");
    EXPECT_EQ(header.GetBandCount(), 8);
    EXPECT_EQ(header.GetLineCount(), 4);
    EXPECT_EQ(header.GetColumnCount(), 5);
    EXPECT_EQ(header.GetPixelCount(), 5);
    EXPECT_EQ(header.GetBandName(7), "B8");
    // Blanks after some commas only; the ninth value is past the bands.
    EXPECT_FLOAT_EQ(header.GetGain(0), 1.5f);
    EXPECT_FLOAT_EQ(header.GetGain(1), 2.0f);
    EXPECT_FLOAT_EQ(header.GetGain(7), 8.0f);
    EXPECT_FLOAT_EQ(header.GetOffset(2), 20.0f);
    EXPECT_EQ(header.GetGainReadCount(), 8);
    // Indexes outside the bands, on either side, answer -1 instead of reading past the list.
    EXPECT_FLOAT_EQ(header.GetGain(8), -1.0f);
    EXPECT_FLOAT_EQ(header.GetGain(-1), -1.0f);
}

// Case does not matter for the words tried. An empty kind counts as 1, like calibration, and "no"
// is not taken as false, so that block is final. The three time forms differ just in their
// separators and must give the same instant.
TEST_F(HeaderSlotTest, KindAndFinalBlockWordsAndTimeForms)
{
    struct Case {
        const char* kind;
        const char* finalBlock;
        const char* time;
        int wantKind;
        int wantFinal;
    } cases[] = {
        {"image", "false", "2010-08-20.01-16-41", 0, 0},
        {"", "TRUE", "2010-08-20 01.16.41", 1, 1},
        {"CALIBRATION", "no", "2010-08-20--01-16-41", 1, 1},
    };
    for (const Case& c : cases) {
        auto lines = BaseHeader();
        Set(lines, "KIND", c.kind);
        Set(lines, "IS_FINAL_BLOCK", c.finalBlock);
        Set(lines, "ACQUISITION_TIME_START", c.time);
        ASSERT_TRUE(Read(lines)) << c.time;
        EXPECT_EQ(header.GetKind(), c.wantKind) << c.kind;
        EXPECT_EQ(header.IsFinalBlock(), c.wantFinal) << c.finalBlock;
        EXPECT_EQ(header.GetAquisitionTime().GetTime(), talvtest::Utc(2010, 8, 20, 1, 16, 41).GetTime()) << c.time;
    }
}

// A list shorter than the band count does not fail the read. The gaps get values a caller can
// recognise, and the shortage is left in the last error.
TEST_F(HeaderSlotTest, ShortListsLeaveDefinedValuesAndAreReported)
{
    EXPECT_FLOAT_EQ(header.GetGain(0), -1.0f);  // before any read
    EXPECT_FLOAT_EQ(header.GetOffset(), -1.0f);
    auto lines = BaseHeader();
    Set(lines, "LAYERS", "[B1,B2]");
    Set(lines, "GAIN", "[1.5,2,3]");
    // A bare number without brackets is read as a list of one.
    Set(lines, "OFFSET", "7");
    ASSERT_TRUE(Read(lines));
    EXPECT_EQ(header.GetBandName(1), "B2");
    // Band 2 exists but has no name, so it gives an empty string; 8 and -1 are no bands at all and
    // give "Not Available".
    EXPECT_EQ(header.GetBandName(2), "");
    EXPECT_EQ(header.GetBandName(8), "Not Available");
    EXPECT_EQ(header.GetBandName(-1), "Not Available");
    EXPECT_EQ(header.GetGainReadCount(), 3);
    EXPECT_EQ(header.GetOffsetReadCount(), 1);
    EXPECT_FLOAT_EQ(header.GetGain(2), 3.0f);
    // NaN marks a band whose gain was not given, distinct from the -1 of an index outside the
    // bands. It also carries through arithmetic, so a missing gain cannot pass for a real one.
    EXPECT_TRUE(std::isnan(header.GetGain(3)));
    EXPECT_TRUE(std::isnan(header.GetOffset(1)));
    // Read returned true, so a caller that looks at the result alone misses this message.
    const CString error = WvUtil_GetLastError();
    EXPECT_NE(error.Find(Path("S.hdr").c_str()), -1) << error.GetString();
    EXPECT_NE(error.Find("GAIN gives 3 and OFFSET 1 of 8"), -1) << error.GetString();
}

// Every required key, the band count, the sizes and the pixel file name:
// a header failing any of them is refused with a reason naming it.
TEST_F(HeaderSlotTest, RefusesMissingKeysBadSizesAndEscapingNames)
{
    // Two cases reach overflow by different routes. 2147483647 lines of 5 cells are too many for
    // one plane. 4 lines of 100000000 cells are 400000000, which fits in 32 bits; times 8 bands it
    // is 3200000000, past 2147483647, so the check must take in the bands. The names cover both
    // kinds of slash, a bare ".." and a drive prefix, whatever system the test runs on.
    struct Case {
        const char* key;
        const char* value;  // null: the key is left out
        const char* reason;
    } cases[] = {
        {"LINEHEADER32_SIZE", nullptr, "LINEHEADER32_SIZE is missing"},
        {"INSTRUMENT", "_null_", "INSTRUMENT is missing"},
        {"OFFSET", nullptr, "GAIN or OFFSET is missing"},
        {"NB_LAYERS", "0", "NB_LAYERS is below 1"},
        {"NB_LAYERS", "2000000000", "NB_LAYERS is larger"},
        {"NB_LINES", "2147483647", "overflows"},
        {"NB_CELLS_PER_LINE", "100000000", "overflows"},
        {"ACQUISITION_TIME_START", "2010-13-20.01-16-41", "not a time"},
        {"ACQUISITION_TIME_START", "2010-08-20", "not a time"},
        {"0_FILENAME", "../p.pxl", "not a plain file name"},
        {"0_FILENAME", "..", "not a plain file name"},
        {"0_FILENAME", "/etc/passwd", "not a plain file name"},
        {"0_FILENAME", "sub/p.pxl", "not a plain file name"},
        {"0_FILENAME", "..\\..\\p.pxl", "not a plain file name"},
        {"0_FILENAME", "C:p.pxl", "not a plain file name"},
    };
    for (const Case& c : cases) {
        // Starts from the full header again, so each refusal comes from one changed key.
        auto lines = BaseHeader();
        Set(lines, c.key, c.value);
        EXPECT_FALSE(Read(lines)) << c.key << "=" << (c.value ? c.value : "(none)");
        const CString error = WvUtil_GetLastError();
        // The message must hold both the header's path and the particular reason; a refusal for
        // some other fault would fail here.
        EXPECT_NE(error.Find(Path("S.hdr").c_str()), -1) << error.GetString();
        EXPECT_NE(error.Find(c.reason), -1) << c.key << ": " << error.GetString();
    }
    // A file that does not exist and an empty path both count as failed reads.
    EXPECT_FALSE(header.ReadHeader(Path("none.hdr").c_str()));
    EXPECT_FALSE(header.ReadHeader(""));
}

// The same file is accepted by one level and refused by the other, since the key naming the pixel
// file differs. This keeps a slot from being opened at the wrong level.
TEST_F(HeaderSlotTest, LevelOneAReadsItsOwnPixelFileKey)
{
    talvtest::WriteText(Path("A.hdr"), Text(BaseHeader("1A_FILENAME")));
    WvHeaderSlotL1A level1A;
    EXPECT_TRUE(level1A.ReadHeader(Path("A.hdr").c_str()));
    EXPECT_FALSE(header.ReadHeader(Path("A.hdr").c_str()));
}

}  // namespace
