// The correction tables, the level-1A pixel codec and the whole correction
// of level-0 slots into level-1A files, checked against rc_l1a_check.py,
// which writes the tables and recomputes the files with NumPy float32.
#include "RcTables.h"
#include "RcTestFiles.h"

#include "WvRC/WvL0Slot.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AGain.h"
#include "WvRC/WvL1ASlot.h"
#include "WvRC/WvRC.h"
#include "platform/atomicfile.h"

#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Runs the library on generated files and compares the outcome with hand-worked numbers, or hands
// the result files back to the Python script, whose exit status 0 means they agree. The small
// tests take the conversion table, the gain planes, the pixel words and the dark model one at a
// time. The conversion test then chains them: a level-0 slot is created, sizes a level-1A slot, is
// calculated into it with the gain planes, and is saved with the conversion table. Fixtures on
// L1ATables share one folder of tables and only read from it; what a test writes goes to a folder
// of its own.
int RunCheck(const std::vector<std::string>& args) { return talvtest::RunPython(RC_L1A_CHECK, args); }

// Writes the elements as they lie in memory, with no header, so the reader must know the type and
// count. The temporary stream closes at the end of the statement, which puts the bytes in the file
// before the script is started.
template <typename T>
void WriteRaw(const std::string& path, const std::vector<T>& values)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
}

template <typename T>
std::vector<T> ReadRaw(const std::string& path)
{
    const std::string bytes = talvtest::ReadText(path);
    // Whole elements only: a tail shorter than one element is dropped, so 10 bytes read as
    // uint32_t give 2 values.
    std::vector<T> values(bytes.size() / sizeof(T));
    // Copied rather than cast in place, because a string's buffer is not bound to the alignment of
    // T.
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The tables every process of the build shares (RcTables.h).
class L1ATables : public talvtest::TempFolderTest {
protected:
    // Runs once per suite. A failure here leaves the string empty, and SetUp then fails each test
    // before its body can use a bad path.
    static void SetUpTestSuite() { s_tables = rctest::Tables(); }
    void SetUp() override { ASSERT_FALSE(s_tables.empty()) << "the tables could not be made"; }
    static CString File(const char* name) { return CString(Table(name).c_str()); }
    static std::string Table(const char* name) { return s_tables + "/" + name; }
    static inline std::string s_tables;
};

TEST_F(L1ATables, ConversionTableReadsItsPairsAndRefusesBrokenFiles)
{
    // Linked into the test's folder, where the dump goes.
    std::filesystem::create_symlink(Table("conv.qrts"), Path("conv.qrts"));
    WvL1AConvTable table;
    ASSERT_EQ(table.Load(Path("conv.qrts").c_str()), 1);
    EXPECT_EQ(table.GetGain(0), 100.0);
    EXPECT_EQ(table.GetOffset(0), 1000.5);
    EXPECT_EQ(table.GetGain(7), 170.0);
    EXPECT_EQ(table.GetOffset(7), 1007.5);
    // Bands outside 0 to 7 answer 0.0 instead of reading beyond the table. This differs from a
    // table that was never loaded, which answers gain 1 and offset 0 for band 0.
    EXPECT_EQ(table.GetGain(8), 0.0);
    EXPECT_EQ(table.GetOffset(-1), 0.0);
    ASSERT_EQ(table.Dump(), 1);
    const std::string dump = talvtest::ReadText(Path("conv.qrts_dump.txt"));
    // Eight bands with a gain line and an offset line each make 16.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 16);
    EXPECT_EQ(dump.substr(0, 27), "band(0)=100\nband(0)=1000.5\n");

    // The list mixes damaged tables, a gain file in place of a conversion table and a file that
    // does not exist; they share one message.
    for (const char* broken : {"conv_checksum.qrts", "conv_kind.qrts", "conv_short.qrts", "conv_zero_gain.qrts",
                               "gain.qrts", "missing.qrts"}) {
        SCOPED_TRACE(broken);
        // A new table for each file, so that the values below are the defaults and not left over
        // from an earlier load.
        WvL1AConvTable fresh;
        EXPECT_EQ(fresh.Load(File(broken)), 0);
        EXPECT_EQ(fresh.GetGain(0), 1.0);
        EXPECT_EQ(fresh.GetOffset(0), 0.0);
        EXPECT_EQ(std::string(WvRCGetLastError().GetString()),
                  std::string("Failed to read conversion table file. [file=") + File(broken).GetString() + "]");
    }
}

TEST_F(L1ATables, GainFileGivesItsPlanesAndRefusesBrokenFiles)
{
    WvL1AGain gain;
    ASSERT_EQ(gain.Load(File("gain.qrts"), 8, 1430, 1413), 1);
    // Band 7 is the last plane. Indexes on either side of the range give a null pointer, so
    // callers can test the pointer instead of the index.
    ASSERT_NE(gain.GetG(7), nullptr);
    EXPECT_EQ(gain.GetG(8), nullptr);
    EXPECT_EQ(gain.Getb(-1), nullptr);
    EXPECT_EQ(gain.GetG(0)[5], 0.0f);
    EXPECT_EQ(gain.Getb(1)[12345], 0.0f);
    EXPECT_GE(gain.GetG(3)[1413 * 700], 0.5f);
    // Kept as a value, not as a pointer, since a later load might replace the plane it points
    // into.
    const float kept = gain.GetG(2)[99];

    // The file holds eight bands, so asking for seven is refused: the dimensions must match the
    // file, not merely fit inside it.
    EXPECT_EQ(gain.Load(File("gain.qrts"), 7, 1430, 1413), 0);
    // The same object is reused here on purpose, because the check after the loop is about what
    // failed loads leave behind.
    for (const char* broken : {"gain_short.qrts", "gain_truncated.qrts", "conv.qrts", "missing.qrts"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(gain.Load(File(broken), 8, 1430, 1413), 0);
        EXPECT_EQ(std::string(WvRCGetLastError().GetString()),
                  std::string("Failed to read G,b file. [file=") + File(broken).GetString() + "]");
    }
    // Refusals leave the planes loaded before.
    ASSERT_NE(gain.GetG(2), nullptr);
    EXPECT_EQ(gain.GetG(2)[99], kept);
}

TEST(L1ATableDumps, GainDumpIsTheTextOfItsPlanes)
{
    talvtest::TempFolder folder;
    const std::string path = folder.File("small.qrts");
    ASSERT_EQ(RunCheck({"small-gain", path, "3", "5", "4"}), 0);
    WvL1AGain gain;
    EXPECT_EQ(gain.Dump(), 0);  // nothing loaded
    ASSERT_EQ(gain.Load(path.c_str(), 8, 3, 5), 1);
    ASSERT_EQ(gain.Dump(), 1);
    EXPECT_EQ(RunCheck({"gain-dump", path, "3", "5"}), 0);

    // A folder that is gone takes neither file.
    ASSERT_EQ(platform::MakeDirectories(folder.File("gone")), 0);
    // Dump takes its target from the path given to Load, so the file is loaded from the folder
    // first and the folder removed afterwards.
    const std::string moved = folder.File("gone/small.qrts");
    ASSERT_EQ(platform::WriteFileAtomically(moved, talvtest::ReadText(path)), 0);
    ASSERT_EQ(gain.Load(moved.c_str(), 8, 3, 5), 1);
    std::filesystem::remove_all(folder.File("gone"));
    EXPECT_EQ(gain.Dump(), 0);
    EXPECT_EQ(std::string(WvRCGetLastError().GetString()),
              "Failed to write dump file. [file=" + moved + "_dump_b.txt]");
    // Dump must not bring the folder back in order to write into it.
    EXPECT_FALSE(talvtest::Exists(folder.File("gone")));
}

// The two dumps of a gain file are put in place together: a disk that fills
// while either is written, or while they are put in place, leaves neither
// and no temporary beside the gain file.
TEST(L1ATableDumps, FullDiskLeavesNeitherGainDump)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "run on a small disk of its own";
    const std::string path = disk + "/small.qrts";
    ASSERT_EQ(RunCheck({"small-gain", path, "3", "5", "4"}), 0);
    WvL1AGain gain;
    ASSERT_EQ(gain.Load(path.c_str(), 8, 3, 5), 1);
    // Each dump takes one page.
    const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
    // The number is the space left free. With 4096-byte pages, 0 stops the first dump, 4096 lets G
    // fit but not b, and 8192 holds both texts with nothing to spare for the last step.
    const std::pair<const char*, uintmax_t> sweep[] = {
        {"while writing G", 0}, {"while writing b", page}, {"while putting them in place", 2 * page}};
    for (const auto& [when, free] : sweep) {
        SCOPED_TRACE(when);
        struct statvfs room {};
        ASSERT_EQ(::statvfs(disk.c_str(), &room), 0);
        // Measured anew on each turn. f_bavail counts blocks of f_frsize bytes that an
        // unprivileged process may use.
        const uintmax_t left = static_cast<uintmax_t>(room.f_bavail) * room.f_frsize;
        // Must be strictly greater: the difference is unsigned, and posix_fallocate rejects a
        // length of zero.
        ASSERT_GT(left, free);
        const int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Reserves real blocks, where merely setting the file size could leave a sparse file and
        // the disk still empty. The call returns its error number directly, hence the comparison
        // with 0.
        ASSERT_EQ(::posix_fallocate(fd, 0, static_cast<off_t>(left - free)), 0);
        ::close(fd);
        EXPECT_EQ(gain.Dump(), 0);
        EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"filler", "small.qrts"}));
        // The filler has to go before the next turn, which would otherwise find too little room to
        // measure.
        std::filesystem::remove(disk + "/filler");
    }
    // With room again the same object succeeds, so the failed attempts did not spoil the loaded
    // planes.
    ASSERT_EQ(gain.Dump(), 1);
    EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"small.qrts", "small.qrts_dump_G.txt",
                                                                  "small.qrts_dump_b.txt"}));
    // Empties the disk, which is not a temporary folder that cleans up after itself.
    for (const std::string& name : talvtest::Listing(disk))
        std::filesystem::remove(disk + "/" + name);
}

TEST(L1APixelCodec, EdgesMatchAnIndependentEncoder)
{
    talvtest::TempFolder folder;
    const double gain = 1000.0;
    const double offset = 0.5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1073741823 is 2^30 - 1. The quotient is 1073741.8225, but floats of this size are 0.125
    // apart, so it becomes 1073741.875 and encodes above the limit.
    const float top = static_cast<float>((1073741823.0 - offset) / gain);
    // zero, the documented 1.0, the largest code, past it, negatives and non-numbers
    std::vector<float> radiance = {0.0f, 1.0f, 1.0f, top, top, 1.1e6f, -1.0f, -0.0004f, nan, inf, -inf, 123.456f};
    // Paired with the radiances by index. A sample of 4096 or more has the high-gain bit set, so
    // both flagged and unflagged words meet the clipped values.
    std::vector<uint16_t> samples = {0, 4095, 4096, 100, 8191, 4096, 4100, 7, 4096, 0, 4096, 5000};
    const int n = static_cast<int>(radiance.size());
    WriteRaw(folder.File("in.bin"), radiance);
    WriteRaw(folder.File("samples.bin"), samples);
    ASSERT_EQ(RunCheck({"codec", folder.File("in.bin"), folder.File("samples.bin"), "1000", "0.5",
                        folder.File("words.bin"), folder.File("decoded.bin")}),
              0);
    const auto wantWords = ReadRaw<uint32_t>(folder.File("words.bin"));
    const auto wantDecoded = ReadRaw<float>(folder.File("decoded.bin"));
    ASSERT_EQ(static_cast<int>(wantWords.size()), n);

    std::vector<DWORD> words(radiance.size());
    // Counts clipped values only. -0.0004 is not among them: -0.4 + 0.5 is 0.1, which is still a
    // valid code 0.
    const int clipped = WvL1APxl::ConvertGainOffsetForSave(gain, offset, radiance.data(), words.data(), n,
                                                           samples.data());
    // The float nearest the top code lies past it; then past the top, -1,
    // NaN and both infinities.
    EXPECT_EQ(clipped, 7);
    std::vector<float> decoded(radiance.size());
    WvL1APxl::ConvertGainOffsetForLoad(gain, offset, words.data(), decoded.data(), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(words[i], wantWords[i]);
        // Exact comparison works even for the NaN input, because it was stored as an ordinary code
        // and decodes to a finite number.
        EXPECT_EQ(decoded[i], wantDecoded[i]);
        EXPECT_EQ(words[i] >> 31, 0u);
        EXPECT_EQ((words[i] & kL1AHighGainBit) != 0, samples[i] >= 4096);
    }
    // 1.0 becomes 1000 * 1.0 + 0.5 = 1000.5 and is stored as 1000. Decoding gives (1000 - 0.5) /
    // 1000 = 0.9995, so a round trip is not exact.
    EXPECT_EQ(words[1], 1000u);
    EXPECT_EQ(words[2], 1000u + (1u << 30));
    EXPECT_EQ(decoded[1], 0.9995f);
    EXPECT_EQ(words[3], kL1ACodeMax);
    EXPECT_EQ(words[5], kL1ACodeMax | kL1AHighGainBit);
    EXPECT_EQ(words[6], kL1AHighGainBit);
    // NaN takes code 0 like a negative, while positive infinity takes the largest code. The
    // high-gain bit survives clipping in either case.
    EXPECT_EQ(words[8], kL1AHighGainBit);
    EXPECT_EQ(words[9], kL1ACodeMax);
}

// The documented dark estimation, and records that cannot scale their
// high-gain samples.
TEST(L0SlotCorrection, DarkSignalAndRecordsWithoutScale)
{
    WvL0Slot slot;
    ASSERT_EQ(slot.Create(10, 1430, 1413), 1);
    ASSERT_EQ(slot.CreateOffsetFixed(1430, 1413), 1);
    const int count = 1430 * 1413;
    for (int band : {8, 9}) {
        tagL0HDR_S* r = slot.GetBand(band)->GetL0Hdr();
        r->AccImageNumber = 4;
        // memset fills bytes, so each of the four bytes becomes 2.
        std::memset(r->AvgCoeff, 2, 4);
        r->HighTime = band == 8 ? 2.0 : 1.0;
        // 4096 is the high-gain bit and the number added to it is the reading itself.
        std::fill_n(slot.GetBand(band)->GetPxlData(), count, static_cast<WORD>(band == 8 ? 4096 + 100 : 4096 + 60));
    }
    tagL0HDR_S* r0 = slot.GetBand(0)->GetL0Hdr();
    // With no accumulated images the high-gain samples of band 0 have no finite scale.
    r0->AccImageNumber = 0;
    r0->HighTime = 1.0;
    std::fill_n(slot.GetBand(0)->GetPxlData(), count, static_cast<WORD>(4096 + 50));
    ASSERT_EQ(slot.CalcOffsetFixed(), 1);
    // The values are those of a straight line through the two dark bands. Scaled by 128, the
    // readings are 12800 at time 2.0 and 7680 at time 1.0: the slope is 5120 per unit of time, and
    // 7680 - 5120 leaves 2560 at time zero.
    EXPECT_EQ(slot.GetOffset()[0], 5120.0f);
    EXPECT_EQ(slot.GetFixed()[count - 1], 2560.0f);
    // Cells 0 to 357 form zone 0, so 358 is the first cell of the next.
    EXPECT_EQ(WvL0Slot::CalcZone(357), 0u);
    EXPECT_EQ(WvL0Slot::CalcZone(358), 1u);

    // Still returns 1: cells without a scale are set to zero and reported as a warning in the
    // last-error text, not treated as a failure.
    ASSERT_EQ(slot.CalcOffsetCorrect(), 1);
    const float* corrected = slot.GetBand(0)->GetOffsetCorrectData();
    // Samples the two million cells. The step 997 shares no factor with 1430 or 1413, so the
    // checks wander over the columns instead of staying in one.
    for (int i = 0; i < count; i += 997)
        ASSERT_EQ(corrected[i], 0.0f) << i;
    EXPECT_EQ(std::string(WvRCGetLastError().GetString()).rfind("warning> OffsetCorrect::The digit of infinity", 0), 0u);
}

// Adds nothing but a suite name of its own; the table setup is inherited and runs again for this
// suite.
class L1AConversion : public L1ATables {};

// Three slots of one observation and a slot of another in one folder,
// corrected into level-1A files as the conversion does it.
TEST_F(L1AConversion, SlotsBecomeTheRecomputedLevel1AFiles)
{
    const std::string in = Path("l0");
    const std::string out = Path("l1a");
    rctest::MakeSlots(in, 3);
    ASSERT_EQ(talvtest::RunPython(RC_SLOT_CHECK, {"write", in, "VEXA_LV0_2011-04-01.02-00-00_5", "3"}), 0);
    ASSERT_EQ(platform::MakeDirectories(out), 0);

    CStringArray names;
    ASSERT_EQ(WvL0Slot::FindL0HeaderFile(in.c_str(), names), 1);
    // The folder holds four slots, but the search returns those of a single observation.
    ASSERT_EQ(names.GetSize(), 3);
    WvL1AGain gain;
    WvL1AConvTable table;
    ASSERT_EQ(gain.Load(File("gain.qrts"), 8, 1430, 1413), 1);
    ASSERT_EQ(table.Load(File("conv.qrts")), 1);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::string(names[n].GetString()), rctest::Stem(n) + ".hdr");
        WvL0Slot l0;
        ASSERT_EQ(l0.Create(in.c_str(), names[n]), 1);
        WvL1ASlot l1a;
        ASSERT_EQ(l1a.Create(l0), 1);
        ASSERT_EQ(l0.Calc(l1a, gain), 1);
        ASSERT_EQ(l1a.Save(out.c_str(), l0, table), 1);
        // The script starts again from the raw slot and the tables, so an error in any step
        // between Create and Save shows up here.
        EXPECT_EQ(RunCheck({"expect", in, rctest::Stem(n), Table("gain.qrts"), Table("conv.qrts"), out}), 0);
        if (n == 0) {
            // The dumps the conversion writes on request, beside each pixel file.
            ASSERT_EQ(l0.Dump(), 1);
            EXPECT_EQ(RunCheck({"l0-dump", in, rctest::Stem(0)}), 0);
            ASSERT_EQ(l1a.Dump(0), 1);
            const std::string dump = std::string(l1a.GetPxlPath().GetString()) + "_dump.txt";
            EXPECT_EQ(RunCheck({"l1a-dump", in, rctest::Stem(0), Table("gain.qrts"), Table("conv.qrts"), dump}), 0);
            // Removed so that the output folder holds no dump when it is searched for pixel files
            // below.
            std::filesystem::remove(dump);
        }
    }

    CStringArray pixelFiles;
    ASSERT_EQ(WvL1ASlot::FindL1APxlFile(out.c_str(), pixelFiles), 1);
    ASSERT_EQ(pixelFiles.GetSize(), 3);
    WvL1ASlot back;
    // The header comes first, because the pixel path passed to Create on the next line is taken
    // from the slot after this call.
    ASSERT_EQ(back.LoadHdr(out.c_str(), ("VEXA_1A_" + std::string(rctest::kTime) + "_1.hdr").c_str()), 1);
    ASSERT_EQ(back.Create(back.GetPxlPath(), table, 10, 1430, 1413), 1);
    double minimum = 0;
    double maximum = 0;
    ASSERT_EQ(back.GetMinMax(minimum, maximum), 1);
    // Clipped negatives read back as the code 0 of band 0: -offset / gain.
    EXPECT_FLOAT_EQ(minimum, -1000.5 / 100.0);
    EXPECT_GT(maximum, minimum);
}

TEST_F(L1AConversion, SaveIntoMissingFolderFails)
{
    const std::string in = Path("l0");
    rctest::MakeSlots(in, 1);
    WvL0Slot l0;
    ASSERT_EQ(l0.Create(in.c_str(), (rctest::Stem(0) + ".hdr").c_str()), 1);
    WvL1ASlot l1a;
    ASSERT_EQ(l1a.Create(l0), 1);
    // Left unloaded, since the saves in this test are meant to fail whatever the table holds.
    WvL1AConvTable table;
    EXPECT_EQ(l1a.Save(Path("absent").c_str(), l0, table), 0);
    EXPECT_FALSE(talvtest::Exists(Path("absent")));
    EXPECT_EQ(std::string(WvRCGetLastError().GetString()), "Failed to L1A save. [file=" + Path("absent") + "]");

    // A pixel file that cannot be put in place (a folder holds its name)
    // leaves none of the slot's files, and no temporary.
    const std::string blocked = Path("blocked");
    // A file cannot be renamed onto a folder, so this makes the final step fail instead of the
    // writing.
    const std::string pxl = blocked + "/VEXA_1A_" + rctest::kTime + "_0.pxl";
    ASSERT_EQ(platform::MakeDirectories(pxl), 0);
    EXPECT_EQ(l1a.Save(blocked.c_str(), l0, table), 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(blocked))
        left.push_back(entry.path().string());
    // Only the blocking folder itself may remain.
    EXPECT_EQ(left, std::vector<std::string>{pxl});

    // A pixel file of seven bands is not written at all.
    CArray<WvL0Band*> l0Bands;
    // The arrays hold plain pointers; the bands still belong to the two slots, which must outlive
    // the call.
    CArray<WvL1ABand*> l1aBands;
    for (int i = 0; i < 7; ++i) {
        l0Bands.Add(l0.GetBand(i));
        l1aBands.Add(l1a.GetBand(i));
    }
    // CSize takes width before height, the reverse of the 1430, 1413 order used by Create.
    EXPECT_EQ(WvL1APxl::Save(Path("seven.pxl").c_str(), l0Bands, l1aBands, table, CSize(1413, 1430)), 0);
    EXPECT_FALSE(talvtest::Exists(Path("seven.pxl")));
}

}  // namespace
