// The slot loader: one slot and the 16-slot mosaic of slots of unequal
// sizes against numpy's drawing of the slot files, and the palette's
// anchors.
#include "MaskTest.h"

#include "WvMask/WvProcLoadingRawDataImage.h"

#include "WvCommonObj/WvUIRawDataHeader.h"
#include "WvDC/WvDCMain.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "VEXA_LV0_2010-08-20.01-16-41_";
constexpr int kBand = 2;

// Lines and cells of each slot: the tallest and the widest are neither in
// the top table row nor in the left table column.
constexpr int kLines[16] = {3, 4, 3, 2, 5, 3, 4, 3, 4, 3, 9, 2, 3, 4, 3, 3};
constexpr int kCells[16] = {4, 5, 4, 6, 5, 4, 4, 5, 6, 4, 12, 5, 4, 5, 7, 4};

class RawSlotTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // One maker run per size; each slot takes its files from the run of
        // its size.
        const fs::path folder = Dir() / "obs";
        fs::create_directories(folder);
        std::map<std::pair<int, int>, fs::path> made;
        for (int s = 0; s < 16; ++s) {
            const auto size = std::pair{kLines[s], kCells[s]};
            if (!made.count(size)) {
                made[size] = Dir() / ("size" + std::to_string(made.size()));
                int code = -1;
                talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", made[size].string(), "--lines",
                                      std::to_string(size.first), "--cells", std::to_string(size.second)},
                                     &code);
                ASSERT_EQ(code, 0);
            }
            for (const char* extension : {".hdr", ".pxl", ".aux", ".ax2"}) {
                const std::string name = kPrefix + std::to_string(s) + extension;
                fs::copy_file(made[size] / name, folder / name);
            }
        }
        ASSERT_TRUE(m_header.ReadFile(folder.c_str()));
    }

    // Counts of a plane of a slot, replaced (flags kept in the top bits).
    void Plant(int slot, const std::vector<uint16_t>& counts)
    {
        const fs::path pixels = Dir() / "obs" / (kPrefix + std::to_string(slot) + ".pxl");
        std::fstream file(pixels, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(kBand) * kLines[slot] * kCells[slot] * 2);
        for (uint16_t c : counts) {
            const uint16_t sample = static_cast<uint16_t>(0x4000 | c);  // a flag the counts must not see
            file.write(reinterpret_cast<const char*>(&sample), 2);
        }
    }

    std::unique_ptr<WvDCMain> Draw(WvRawDataTreeItem* item, StepRun* run = nullptr)
    {
        RecordingOwner owner;
        WvProcLoadingRawDataImage job(&owner);
        job.SetData(&m_header, item, kBand);
        const StepRun r = RunToExit(job, owner);
        if (run)
            *run = r;
        EXPECT_EQ(r.result, 1);
        return std::unique_ptr<WvDCMain>(job.GetData());
    }

    void ExpectOracle(const WvDCMain& picture, std::vector<std::string> mode)
    {
        mode.insert(mode.begin(), {(Dir() / "obs").string(), kPrefix, std::to_string(kBand)});
        const std::string expected = masktest::Oracle(m_folder, "raw_oracle.py", {"picture"}, mode)[0];
        ASSERT_GE(expected.size(), 8u);
        int32_t width = 0, height = 0;
        std::memcpy(&width, expected.data(), 4);
        std::memcpy(&height, expected.data() + 4, 4);
        EXPECT_EQ(picture.GetRect(), CRect(0, 0, width, height));
        EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(picture.GetSurfaceImage(), width), expected.substr(8), width));
    }

    WvUIRawDataHeader m_header;
};

TEST_F(RawSlotTest, PaletteRunsThroughItsAnchors)
{
    const struct {
        int entry;
        uint32_t colour;  // red high, blue low
    } anchors[] = {{0, 0x000000}, {57, 0xFF0000}, {102, 0xFFFF00}, {146, 0x00FF00}, {191, 0x00FFFF},
                   {235, 0x0000FF}, {236, 0x0000FF}, {254, 0x0000FF}, {255, 0xFFFFFF}};
    for (const auto& a : anchors)
        EXPECT_EQ(WvProcLoadingRawDataImage::PaletteColor(a.entry), a.colour) << a.entry;
    EXPECT_EQ(WvProcLoadingRawDataImage::PaletteColor(52) >> 16, 0xFFu) << "red full by entry 52";
}

TEST_F(RawSlotTest, OneSlotIsNumpysDrawingOfItsCounts)
{
    // Counts falling from the first value: the range's top is its first
    // value, which a range kept as "below min, otherwise above max" misses.
    std::vector<uint16_t> falling(kLines[10] * kCells[10]);
    for (size_t k = 0; k < falling.size(); ++k)
        falling[k] = static_cast<uint16_t>(9000 - 37 * k - (k % 5) * 11);
    Plant(10, falling);
    // Every count equal: entry 0, black.
    Plant(5, std::vector<uint16_t>(kLines[5] * kCells[5], 777));

    for (int slot : {10, 5, 3}) {
        SCOPED_TRACE(slot);
        WvRawDataTreeItem item;
        item.SetData(0, slot, kBand);
        const auto picture = Draw(&item);
        ASSERT_TRUE(picture);
        ExpectOracle(*picture, {"slot", std::to_string(slot)});
        if (slot == 5) {
            EXPECT_EQ(picture->GetSurfaceImage().pixel(1, 1) & 0xFFFFFF, 0u);
        }
    }
}

TEST_F(RawSlotTest, MosaicOfUnequalSlotsIsSizedFromEverySlotAndPlacedByTheTable)
{
    std::vector<uint16_t> falling(kLines[10] * kCells[10]);
    for (size_t k = 0; k < falling.size(); ++k)
        falling[k] = static_cast<uint16_t>(16000 - 101 * k);
    Plant(10, falling);
    StepRun run;
    const auto picture = Draw(nullptr, &run);
    ASSERT_TRUE(picture);
    // Widest row: 6 + 4 + 12 + 5 cells; rows 5 + 5 + 9 + 3 lines high.
    EXPECT_EQ(picture->GetRect(), CRect(0, 0, 27, 22));
    ExpectOracle(*picture, {"mosaic"});
    EXPECT_TRUE(run.Reported("Load L0/L0C/L1A Image: 100.00%"));
}

TEST_F(RawSlotTest, MosaicNeedsAWholeObservation)
{
    WvUIRawDataHeader none;
    RecordingOwner owner;
    WvProcLoadingRawDataImage job(&owner);
    job.SetData(&none, nullptr, kBand);
    EXPECT_EQ(RunToExit(job, owner).result, -1);
    EXPECT_EQ(job.GetData(), nullptr);
}

}  // namespace
