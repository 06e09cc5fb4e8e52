/*
 * Tests the loading of level-0 slots: header, pixel, dark and auxiliary files. Two tests load a
 * whole slot into LoadedSlot and compare its text description with one made by a Python reader of
 * the same files. The others feed truncated, absent or meaningless input and check the result, the
 * log line and, for refused slot files, that marked buffers stay untouched. LoadedSlot::Read fixes
 * the file order, on which the refusal test depends.
 */
#include "RcTestFiles.h"
#include "WvRC/WvL0Aux.h"
#include "WvRC/WvL0Ax2.h"
#include "WvRC/WvL0Band.h"
#include "WvRC/WvL0Hdr.h"
#include "WvRC/WvL0Pxl.h"
#include "WvRC/WvRC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace rctest;

namespace {

constexpr int kLines = 1430;
constexpr int kCells = 1413;
// The first two samples, both sides of the first line break, one interior sample and the last of
// the plane.
constexpr int kProbes[] = {0, 1, 1412, 1413, 707 * 1413 + 706, kLines * kCells - 1};

// The ten bands of one slot with its auxiliary block, loaded by the library.
struct LoadedSlot {
    std::array<WvL0Band, 10> bands;
    WvL0Aux aux;

    int Load(const std::string& folder, const WvL0Hdr& header)
    {
        for (int b = 0; b < 10; ++b)
            if (!bands[b].Create(b, kLines, kCells))
                return 0;
        // Creation is kept apart from reading so that a test can mark the buffers in between.
        return Read(folder, header);
    }

    // Reads the files into bands already created, the auxiliary block first
    // and the pixel file last.
    int Read(const std::string& folder, const WvL0Hdr& header)
    {
        CArray<WORD*> planes;
        // Bands 0 to 7 take their samples from the pixel file; 8 and 9 are the dark planes and
        // come from the .ax2 file. All ten have a header record there.
        for (int b = 0; b < 8; ++b)
            planes.Add(bands[b].GetPxlData());
        CArray<tagL0HDR_S*> records;
        for (auto& band : bands)
            records.Add(band.GetL0Hdr());
        const CString dir = (folder + "/").c_str();
        // The chain stops at the first failure, so later files stay unread and the last log line
        // belongs to the file that failed.
        return aux.Load(dir + header.GetAuxFile()) &&
               WvL0Ax2::Load(dir + header.GetAx2File(), records, bands[8].GetPxlData(), bands[9].GetPxlData(),
                             CSize(kCells, kLines)) &&
               WvL0Pxl::Load(dir + header.GetPxlFile(), planes, CSize(kCells, kLines));
    }

    // What the slot holds, in the independent reader's words.
    std::string Describe() const
    {
        // The layout must match the Python description character for character: sample sums of all
        // bands, then each band's record with its probe times, then the auxiliary block.
        std::string text;
        auto hex = [](const BYTE* p, size_t n) {
            std::string h;
            char two[3];
            for (size_t i = 0; i < n; ++i) {
                std::snprintf(two, sizeof two, "%02x", p[i]);
                h += two;
            }
            return h;
        };
        for (const WvL0Band& band : bands) {
            const WORD* s = band.GetPxlData();
            uint64_t high = 0, counts = 0, weighted = 0;
            for (int i = 0; i < band.GetPxllLen(); ++i) {
                high += IsL0HighGain(s[i]) ? 1 : 0;
                counts += GetL0Count(s[i]);
                // The weight makes the sum depend on position: samples 5 and 7 at indexes 0 and 1
                // give 19, but 17 when exchanged, while their plain sum is 12 both ways. Even a
                // full plane of 65535 stays near 9e15, far below the 64-bit limit.
                weighted += uint64_t{s[i]} * (static_cast<uint64_t>(i % 65521) + 1);
            }
            text += "band " + std::to_string(band.GetCurBand()) + " " + std::to_string(high) + " " +
                    std::to_string(counts) + " " + std::to_string(weighted) + "\n";
        }
        for (const WvL0Band& band : bands) {
            const tagL0HDR_S& r = *band.GetL0Hdr();
            uint64_t hi = 0, lo = 0;
            double high = r.HighTime, low = r.LowTime;
            // The bit pattern is compared, not a decimal text, so no rounding in printing can hide
            // or cause a difference.
            std::memcpy(&hi, &high, 8);
            std::memcpy(&lo, &low, 8);
            std::array<BYTE, 37> opaque;
            std::memcpy(opaque.data(), r.Opaque0, 28);
            std::memcpy(opaque.data() + 28, r.Opaque50, 9);
            const std::string b = std::to_string(band.GetCurBand());
            text += "record " + b + " " + std::to_string(hi) + " " + std::to_string(lo) + " " +
                    std::to_string(r.AccImageNumber);
            for (BYTE c : r.AvgCoeff)
                text += " " + std::to_string(c);
            text += " " + hex(opaque.data(), opaque.size()) + "\n";
            for (int i : kProbes) {
                // The flag starts at a value that is neither gain, so a call that fails to set it
                // shows up as -1.
                int flag = -1;
                const float t = band.GetHighLowTime(i, &flag);
                uint32_t bits = 0;
                std::memcpy(&bits, &t, 4);
                text += "time " + b + " " + std::to_string(i) + " " + std::to_string(bits) + " " +
                        std::to_string(flag) + "\n";
            }
        }
        return text + "aux " + hex(aux.GetData(), WvL0Aux::kSize) + "\n";
    }
};

std::string NumPyDescription(const std::string& folder, const std::string& stem)
{
    const std::string out = folder + "/numpy.txt";
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(talvtest::RunPython(RC_SLOT_CHECK, {"describe", folder, stem, out}), 0);
    return talvtest::ReadText(out);
}

class RcSlotFilesTest : public talvtest::TempFolderTest {};

TEST_F(RcSlotFilesTest, FixtureSlotLoadsIntoBandsEqualToNumPy)
{
    MakeSlots(Dir().string());
    WvL0Hdr header;
    ASSERT_EQ(header.Load(Path(Stem(0) + ".hdr").c_str()), 1);
    ASSERT_EQ(header.CheckSlotFiles(), 1);
    auto slot = std::make_unique<LoadedSlot>();
    ASSERT_EQ(slot->Load(Dir().string(), header), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(slot->Describe(), NumPyDescription(Dir().string(), Stem(0)));
    // The planted values of the fixture maker (tests/fixtures/README.md).
    EXPECT_EQ(slot->bands[2].GetPxlData()[5 * kCells + 6], (37 * 5 + 11 * 6 + 503 * 2) % 4096);  // low gain
    // The neighbouring cell carries 4096 on top of its 12-bit count: 185 + 77 + 1006 = 1268, so
    // the stored word is 5364.
    EXPECT_EQ(slot->bands[2].GetPxlData()[5 * kCells + 7], 4096 + (37 * 5 + 11 * 7 + 503 * 2) % 4096);
    EXPECT_EQ(slot->bands[9].GetL0Hdr()->AccImageNumber, 13);
    EXPECT_DOUBLE_EQ(slot->bands[1].GetL0Hdr()->LowTime, 2.25);
}

TEST_F(RcSlotFilesTest, SlotWrittenByPythonLoadsTheSame)
{
    ASSERT_EQ(talvtest::RunPython(RC_SLOT_CHECK, {"write", Dir().string(), "S", "7"}), 0);
    WvL0Hdr header;
    ASSERT_EQ(header.Load(Path("S.hdr").c_str()), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(header.GetImageRefBlockString(), "2011-04-01.02-00-00_5");
    ASSERT_EQ(header.CheckSlotFiles(), 1);
    auto slot = std::make_unique<LoadedSlot>();
    ASSERT_EQ(slot->Load(Dir().string(), header), 1) << WvRCGetLastError().GetString();
    EXPECT_EQ(slot->Describe(), NumPyDescription(Dir().string(), "S"));

    // The two sides of the high-gain mark, planted by the writer.
    int flag = -1;
    const WvL0Band& band = slot->bands[0];
    // Sample 0 pairs the lowest count with high gain and sample 1 the highest count with low gain,
    // so a reader that mixed up count and mark would pick the wrong time.
    EXPECT_EQ(GetL0Count(band.GetPxlData()[0]), 0);
    EXPECT_EQ(band.GetHighLowTime(0, &flag), static_cast<float>(band.GetL0Hdr()->HighTime));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetL0Count(band.GetPxlData()[1]), 4095);
    EXPECT_EQ(band.GetHighLowTime(1, &flag), static_cast<float>(band.GetL0Hdr()->LowTime));
    EXPECT_EQ(flag, 0);
    // One past the end and one before the start must give time 0 and also overwrite the flag with
    // 0.
    for (int outside : {kLines * kCells, -1}) {
        flag = -1;
        EXPECT_EQ(band.GetHighLowTime(outside, &flag), 0.0f);
        EXPECT_EQ(flag, 0);
    }
    // The flag pointer may be left out.
    EXPECT_EQ(band.GetHighLowTime(1), static_cast<float>(band.GetL0Hdr()->LowTime));
}

TEST_F(RcSlotFilesTest, ShortFilesAreRefusedBeforeAnythingIsRead)
{
    namespace fs = std::filesystem;
    // Bytes of one plane of 16-bit samples: 1430 * 1413 * 2 = 4041180.
    constexpr int64_t kPlane = int64_t{kLines} * kCells * 2;
    struct Case {
        const char* file;
        // The .ax2 sizes walk through the file: 500 ends inside the header records, 590 ends right
        // after them, and the next two leave the second dark plane absent or one byte short.
        int64_t size;  // -1: no file; -2: a FIFO
        const char* line;
    } cases[] = {
        {".pxl", 8 * kPlane - 1, "Failed to read pxl image."},
        {".pxl", 0, "Failed to read pxl image."},
        {".pxl", -1, "Failed to open pxl file."},
        {".pxl", -2, "Failed to open pxl file."},
        {".ax2", 500, "Failed to read STSecondHeader."},
        {".ax2", 590, "Failed to read dark1 image."},
        {".ax2", 590 + kPlane, "Failed to read dark2 image."},
        {".ax2", 590 + 2 * kPlane - 1, "Failed to read dark2 image."},
        {".aux", -1, "Failed to open aux file."},
    };
    MakeSlots(Dir().string());
    WvL0Hdr header;
    // Loaded once while the slot is complete; each case below changes just one of the files it
    // names.
    ASSERT_EQ(header.Load(Path(Stem(0) + ".hdr").c_str()), 1);
    const std::string keep = Path("keep");
    fs::create_directory(keep);
    for (const char* ext : {".pxl", ".ax2", ".aux"})
        fs::copy_file(Path(Stem(0) + ext), keep + "/" + Stem(0) + ext);

    for (const Case& c : cases) {
        const std::string file = Path(Stem(0) + c.file);
        fs::remove(file);
        // Opening a FIFO for reading normally blocks until a writer appears, so a loader that did
        // not check the file type would hang here.
        if (c.size == -2)
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else if (c.size >= 0) {
            fs::copy_file(keep + "/" + Stem(0) + c.file, file);
            fs::resize_file(file, static_cast<uintmax_t>(c.size));
        }
        auto slot = std::make_unique<LoadedSlot>();
        // Marks in every buffer a read would overwrite.
        for (int b = 0; b < 10; ++b) {
            // The bands are created here and Read is called directly, so that the marks are in
            // place when reading starts.
            ASSERT_EQ(slot->bands[b].Create(b, kLines, kCells), 1);
            std::fill_n(slot->bands[b].GetPxlData(), kLines * kCells, WORD{0xBEEF});
            std::memset(slot->bands[b].GetL0Hdr(), 0xAB, sizeof(tagL0HDR_S));
        }
        EXPECT_EQ(slot->Read(Dir().string(), header), 0) << c.file << " " << c.size;
        // A file that cannot be opened is followed by the read door's reason.
        const std::string reason = c.size == -1   ? " " + file + ": No such file or directory"
                                   : c.size == -2 ? " " + file + " is not a regular file"
                                                  : "";
        EXPECT_EQ(WvRCGetLastError(), std::string(c.line) + " [file=" + file + "]" + reason)
            << c.file << " " << c.size;
        // The refused file's buffers, and the pixel planes read after it.
        const bool ax2 = std::string(c.file) == ".ax2";
        for (int b = 0; b < 10; ++b) {
            if (b < 8 || ax2) {
                // With 590 bytes and one plane, the first dark image is complete in the file, yet
                // its mark must survive: the size has to be checked before any plane is read. For
                // a pixel file the dark planes are not checked, since they were read before it.
                EXPECT_EQ(slot->bands[b].GetPxlData()[kLines * kCells - 1], 0xBEEF) << c.file << " band " << b;
            }
            if (ax2) {
                // Two bytes of the 0xAB fill, seen through a 16-bit field.
                EXPECT_EQ(slot->bands[b].GetL0Hdr()->AccImageNumber, 0xABAB) << c.file << " band " << b;
            }
        }
        // The full file is put back, so each case starts from an intact slot.
        fs::remove(file);
        fs::copy_file(keep + "/" + Stem(0) + c.file, file);
    }
}

TEST_F(RcSlotFilesTest, AShortAuxiliaryFileFillsTheStartOfTheBlock)
{
    std::string bytes(100, '\x5A');
    talvtest::WriteText(Path("short.aux"), bytes);
    WvL0Aux aux;
    // Unlike the other files, a short auxiliary file is accepted, and the rest of the block must
    // read as zeros.
    ASSERT_EQ(aux.Load(Path("short.aux").c_str()), 1);
    for (int i = 0; i < WvL0Aux::kSize; ++i)
        ASSERT_EQ(aux.GetData()[i], i < 100 ? 0x5A : 0) << i;
}

TEST_F(RcSlotFilesTest, BandsAndReadersRefuseMeaninglessSizes)
{
    WvL0Band band;
    EXPECT_EQ(band.Create(0, 0, 1413), 0);
    EXPECT_EQ(WvRCGetLastError(), "Failed to memory allocation. [size=0]");
    // 65536 * 65536 is 2^32, which becomes 0 in 32-bit arithmetic. The refusal must leave no
    // plane, and asking such a band for a time gives 0.
    EXPECT_EQ(band.Create(0, 65536, 65536), 0);
    EXPECT_EQ(band.GetPxlData(), nullptr);
    EXPECT_EQ(band.GetHighLowTime(0), 0.0f);

    ASSERT_EQ(band.Create(0, 2, 3), 1);
    CArray<tagL0HDR_S*> records;
    records.Add(band.GetL0Hdr());
    // A null entry makes the list unusable even though the first record is valid; the empty list
    // further down must be refused too.
    records.Add(nullptr);
    WORD dark[6] = {};
    talvtest::WriteText(Path("x.ax2"), std::string(200, '\0'));
    EXPECT_EQ(WvL0Ax2::Load(Path("x.ax2").c_str(), records, dark, dark, CSize(3, 2)), 0);
    records.RemoveAll();
    EXPECT_EQ(WvL0Ax2::Load(Path("x.ax2").c_str(), records, dark, dark, CSize(3, 2)), 0);
}

}  // namespace
