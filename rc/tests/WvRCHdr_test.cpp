/*
 * Checks how level-0 and level-1A slot headers are read, refused and written. The fixture makes
 * slot files in a temporary folder and keeps the text of slot 0's header; tests change that text
 * or the files beside it, load the result and compare fields, return codes and the last log line.
 * The level-1A tests save a header first, then read it back with WvL1AHdr, a Python script or the
 * viewer's own reader.
 */
#include "RcTestFiles.h"
#include "WvRC/WvL0Hdr.h"
#include "WvRC/WvL1AHdr.h"
#include "WvRC/WvRC.h"
#include "WvSlot/WvHeaderSlotRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace rctest;

namespace {

// The form a line has in the daily log. The process id in the tag tells this run's lines from
// those of other processes.
std::string Tagged(const std::string& text) { return "WvRC(" + std::to_string(getpid()) + ")::" + text; }

class RcHeaderTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        MakeSlots(Dir().string());
        original = talvtest::ReadText(Path(Stem(0) + ".hdr"));
    }
    // Writes the text as the header and loads it at level 0.
    int LoadL0(const std::string& text, WvL0Hdr& header)
    {
        // Overwrites the same file on each call, so callers build every variant from `original`
        // and not from what the previous case left.
        talvtest::WriteText(Path(Stem(0) + ".hdr"), text);
        return header.Load(Path(Stem(0) + ".hdr").c_str());
    }
    std::string original;
};

TEST_F(RcHeaderTest, ReadsEveryFieldOfALevel0Header)
{
    WvL0Hdr header;
    ASSERT_EQ(LoadL0(original, header), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(header.GetImageRef(), kTime);
    EXPECT_EQ(header.GetImageRefBlock(), 0);
    EXPECT_EQ(header.GetImageRefBlockString(), std::string(kTime) + "_0");
    EXPECT_EQ(header.GetMaxBand(), 8);
    EXPECT_EQ(header.GetMaxLine(), 1430);
    EXPECT_EQ(header.GetMaxCell(), 1413);
    EXPECT_EQ(header.GetPxlFile(), Stem(0) + ".pxl");
    EXPECT_EQ(header.GetAuxFile(), Stem(0) + ".aux");
    EXPECT_EQ(header.GetAx2File(), Stem(0) + ".ax2");
    EXPECT_EQ(header.GetL1AFile(), std::string("VEXA_1A_") + kTime + "_0.pxl");
    ASSERT_EQ(header.GetGain().GetSize(), 8);
    ASSERT_EQ(header.GetOffset().GetSize(), 8);
    // The last of the eight gains: 1.5 + 0.25 * 7 = 3.25.
    EXPECT_DOUBLE_EQ(header.GetGain()[7], 1.5 + 0.25 * 7);
    EXPECT_DOUBLE_EQ(header.GetOffset()[2], 20.0);
    EXPECT_EQ(header.CheckSlotFiles(), 1);
}

// Each case spoils one thing in a good header. Load has to return 0 and name the section at fault
// in the last log line. The swapped dimensions keep the product of lines and cells unchanged, so
// they are caught only by checking each number by itself.
TEST_F(RcHeaderTest, BadHeadersAreRefusedInTheirSection)
{
    struct Case {
        const char* what;
        std::string text;
        // The section the log line names. A missing category is reported under the file section it
        // belongs to: without AUXDATA_FILE_1_CAT_2 the line names AUXDATA_FILE_1.
        const char* section;
    } cases[] = {
        {"lower-case instrument", SetKey(original, "INSTRUMENT", "vexa"), "GENERAL"},
        {"missing KIND", RemoveKey(original, "KIND"), "GENERAL"},
        {"KIND _null_", SetKey(original, "KIND", "_null_"), "GENERAL"},
        {"image reference with a folder", SetKey(original, "IMAGE_REFERENCE", "../../up"), "GENERAL"},
        {"missing GAIN", RemoveKey(original, "GAIN"), "RADIOMETRY"},
        {"swapped dimensions", SetKey(SetKey(original, "NB_LINES", "1413"), "NB_CELLS_PER_LINE", "1430"),
         "PIXEL_FILE_1"},
        {"nine bands", SetKey(original, "NB_LAYERS", "9"), "PIXEL_FILE_1"},
        {"missing RAW_FILENAME", RemoveKey(original, "RAW_FILENAME"), "PIXEL_FILE_1"},
        {"pixel file up a folder", SetKey(original, "0_FILENAME", "../x.pxl"), "PIXEL_FILE_1"},
        {"pixel file by absolute path", SetKey(original, "0_FILENAME", "/etc/passwd"), "PIXEL_FILE_1"},
        {"level-1A name with a folder", SetKey(original, "1A_FILENAME", "out/x.pxl"), "PIXEL_FILE_1"},
        {"auxiliary file in a sub-folder", SetKey(original, "FILENAME", "sub/x.aux"), "AUXDATA_FILE_1"},
        {"missing auxiliary category", RemoveSection(original, "AUXDATA_FILE_1_CAT_2"), "AUXDATA_FILE_1"},
        {"second auxiliary file up a folder", SetKey(original, "AUX2DATA_FILENAME", "..\\x.ax2"), "AUX2DATA_FILE"},
        {"empty second auxiliary name", SetKey(original, "AUX2DATA_FILENAME", ""), "AUX2DATA_FILE"},
        {"missing fourth category", RemoveSection(original, "AUX2DATA_FILE_CAT_4"), "AUX2DATA_FILE"},
    };
    const std::string path = Path(Stem(0) + ".hdr");
    for (const Case& c : cases) {
        // Guards the case itself: an edit that found no key to change would leave a good header,
        // and the refusal below would be tested on nothing.
        ASSERT_NE(c.text, original) << c.what;
        WvL0Hdr header;
        EXPECT_EQ(LoadL0(c.text, header), 0) << c.what;
        const std::string line = std::string("Failed to read [") + c.section + "] section. [file=" + path + "]";
        EXPECT_EQ(WvRCGetLastError(), line) << c.what;
    }
    // No window is set: every refusal is a daily-log line.
    EXPECT_EQ(talvtest::LogText().find(Tagged("Failed to read [AUX2DATA_FILE] section. [file=" + path + "]")) !=
                  std::string::npos,
              true);

    // A file that does not exist is reported like one whose GENERAL section cannot be read.
    WvL0Hdr missing;
    EXPECT_EQ(missing.Load(Path("none.hdr").c_str()), 0);
    EXPECT_EQ(WvRCGetLastError(), "Failed to read [GENERAL] section. [file=" + Path("none.hdr") + "]");
}

// A key that is present with an empty value is accepted, unlike a missing key such as GAIN in the
// cases above. Code that indexes the offsets therefore has to look at their size first.
TEST_F(RcHeaderTest, AnEmptyOffsetListIsAnEmptyArray)
{
    WvL0Hdr header;
    ASSERT_EQ(LoadL0(SetKey(original, "OFFSET", ""), header), 1);
    EXPECT_EQ(header.GetOffset().GetSize(), 0);
    EXPECT_EQ(header.GetGain().GetSize(), 8);
}

// The pixel file and the second auxiliary file may be longer than the header implies but not
// shorter. The first auxiliary file has to exist, yet a short one of 100 bytes passes.
TEST_F(RcHeaderTest, SlotFilesAreHeldAgainstTheHeader)
{
    namespace fs = std::filesystem;
    const std::string header = Path(Stem(0) + ".hdr");
    struct Case {
        const char* what;
        const char* file;
        // Signed, because it is added to the file's present size: -156 brings the auxiliary file
        // down to 100 bytes.
        int64_t sizeChange;  // 0 removes the file
        bool accepted;
    } cases[] = {
        {"pixel file a byte short", ".pxl", -1, false},
        {"second auxiliary file a byte short", ".ax2", -1, false},
        {"no auxiliary file", ".aux", 0, false},
        {"auxiliary file of 100 bytes", ".aux", -156, true},
        {"pixel file with a trailer", ".pxl", +10, true},
    };
    for (const Case& c : cases) {
        // Makes the files anew, so that a file cut or removed by the previous case does not affect
        // this one.
        MakeSlots(Dir().string());
        const std::string file = Path(Stem(0) + c.file);
        if (c.sizeChange == 0)
            fs::remove(file);
        else
            fs::resize_file(file, static_cast<uintmax_t>(static_cast<int64_t>(fs::file_size(file)) + c.sizeChange));
        WvL0Hdr hdr;
        // Load succeeds even with a file missing or short; only CheckSlotFiles looks at the files
        // themselves, so a caller needs both.
        ASSERT_EQ(hdr.Load(header.c_str()), 1) << c.what;
        EXPECT_EQ(hdr.CheckSlotFiles(), c.accepted ? 1 : 0) << c.what;
        if (!c.accepted) {
            const std::string last = WvRCGetLastError().GetString();
            // rfind with position 0 tests for a prefix. The line has to begin with the offending
            // file and name the header somewhere after it; the text between is left open.
            EXPECT_EQ(last.rfind("Failed to match slot files with header: " + file, 0), 0u) << last;
            EXPECT_NE(last.find("[file=" + header + "]"), std::string::npos) << last;
        }
    }
}

TEST_F(RcHeaderTest, Level1AHeaderIsWrittenAsTheOtherReadersExpect)
{
    const std::string path = Path("VEXA_1A_R_3.hdr");
    WvL1AHdr header;
    // The size is given as cells by lines, width first: 1413 comes back from GetMaxCell and 1430
    // from GetMaxLine.
    ASSERT_EQ(header.Save(path.c_str(), "R", 3, CSize(1413, 1430)), 1);
    EXPECT_EQ(header.GetPxlFile(), "VEXA_1A_R_3.pxl");
    EXPECT_EQ(header.GetAx2File(), "VEXA_1A_R_3.ax2");
    EXPECT_EQ(talvtest::RunPython(RC_SLOT_CHECK, {"l1a-header", path, "R", "3"}), 0);

    WvL1AHdr back;
    ASSERT_EQ(back.Load(path.c_str()), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(back.GetImageRef(), "R");
    EXPECT_EQ(back.GetImageRefBlock(), 3);
    EXPECT_EQ(back.GetMaxBand(), 8);
    EXPECT_EQ(back.GetMaxLine(), 1430);
    EXPECT_EQ(back.GetMaxCell(), 1413);
    EXPECT_EQ(back.GetPxlFile(), "VEXA_1A_R_3.pxl");
    EXPECT_EQ(back.GetAuxFile(), "VEXA_1A_R_3.aux");
    // The object that saved the header knows the second auxiliary name, but one that loaded it has
    // an empty string there.
    EXPECT_EQ(back.GetAx2File(), "");
    ASSERT_EQ(back.GetGain().GetSize(), 8);
    // The gain has been through text, so it is compared within a tolerance and not for equality.
    EXPECT_NEAR(back.GetGain()[0], WvL1AHdr::s_DefaultGain[0], 1e-12);
    ASSERT_EQ(back.GetOffset().GetSize(), 8);
    // signbit is also true for -0.0, which a comparison with 0 could not tell from 0.0.
    EXPECT_TRUE(std::signbit(back.GetOffset()[5]));
}

// The viewer has a header class of its own, so this pins the key names and number formats both
// classes must agree on. A change to what Save writes has to keep this reader working. Band names
// count from one: index 0 is "B1".
TEST_F(RcHeaderTest, TheViewersSlotReaderReadsAWrittenLevel1AHeader)
{
    const std::string path = Path(std::string("VEXA_1A_") + kTime + "_2.hdr");
    WvL1AHdr written;
    ASSERT_EQ(written.Save(path.c_str(), kTime, 2, CSize(1413, 1430)), 1);
    WvHeaderSlotL1A viewer;
    ASSERT_TRUE(viewer.ReadHeader(path.c_str()));
    EXPECT_EQ(viewer.GetDataFilename(), std::string("VEXA_1A_") + kTime + "_2.pxl");
    EXPECT_EQ(viewer.GetBandCount(), 8);
    EXPECT_EQ(viewer.GetLineCount(), 1430);
    EXPECT_EQ(viewer.GetColumnCount(), 1413);
    EXPECT_EQ(viewer.GetImageBlockReference(), 2);
    EXPECT_FLOAT_EQ(viewer.GetGain(7), static_cast<float>(3.20189e-07));
    EXPECT_EQ(viewer.GetBandName(0), "B1");
}

TEST_F(RcHeaderTest, Level1AHeaderWritesReplaceTheFileWholeAndFailLoudly)
{
    // An existing header: its own keys are replaced, other sections stay.
    const std::string path = Path("VEXA_1A_R_1.hdr");
    // Block 9 differs from the 1 saved below, so the later check shows that the key was really
    // replaced.
    talvtest::WriteText(path, "[NOTES]\nBY=hand\n[GENERAL]\nIMAGE_BLOCK_REFERENCE=9\n");
    WvL1AHdr header;
    ASSERT_EQ(header.Save(path.c_str(), "R", 1, CSize(1413, 1430)), 1);
    EXPECT_EQ(talvtest::IniValue(path, "NOTES", "BY"), "hand");
    EXPECT_EQ(talvtest::IniValue(path, "GENERAL", "IMAGE_BLOCK_REFERENCE"), "1");

    // A folder that is not there: nothing written, the failure logged.
    const std::string lost = Path("no/such/VEXA_1A_R_1.hdr");
    EXPECT_EQ(header.Save(lost.c_str(), "R", 1, CSize(1413, 1430)), 0);
    EXPECT_EQ(WvRCGetLastError(), "Failed to write hdr file. [file=" + lost + "]");

    // An image reference that would put the slot's files elsewhere.
    const std::string escape = Path("VEXA_1A_x.hdr");
    // The path itself is good here; the image reference alone causes the refusal, and it has to
    // come before any header is written.
    EXPECT_EQ(header.Save(escape.c_str(), "../../x", 1, CSize(1413, 1430)), 0);
    EXPECT_FALSE(talvtest::Exists(escape));
}

TEST_F(RcHeaderTest, Level1AHeaderRefusesAPixelFileOutsideItsFolder)
{
    const std::string path = Path("VEXA_1A_R_3.hdr");
    WvL1AHdr header;
    ASSERT_EQ(header.Save(path.c_str(), "R", 3, CSize(1413, 1430)), 1);
    // Starts from a header that loads and changes one key, so the refusal can only come from the
    // absolute path.
    talvtest::WriteText(path, SetKey(talvtest::ReadText(path), "1A_FILENAME", "/tmp/VEXA_1A_R_3.pxl"));
    WvL1AHdr back;
    EXPECT_EQ(back.Load(path.c_str()), 0);
    EXPECT_EQ(WvRCGetLastError(), "Failed to read [PIXEL_FILE_1] section. [file=" + path + "]");
}

}  // namespace
