// The mask loader: its bytes and drawings against the files' masks as h5py
// reads them, the product's own mask or its window of the auxiliary file's,
// and the reads that give nothing.
#include "MaskTest.h"

#include "WvMask/WvProcLoadingMask.h"

#include "WvDC/WvDCShape.h"

#include <memory>

namespace {

// The product's window of the grid and the auxiliary file's around it.
constexpr int kX = 110, kY = 210, kWidth = 30, kHeight = 20;
// The product's window, columns 110 to 139 and rows 210 to 229, lies wholly inside the auxiliary
// window, columns 100 to 163 and rows 200 to 247. Its first cell is auxiliary column 10, row 10,
// so a loader that forgot the offset would return other bytes.
constexpr int kAuxX = 100, kAuxY = 200, kAuxWidth = 64, kAuxHeight = 48;

// Gives a value from 0 to 3 for each cell, so bits 1 and 2 occur alone, together and not at all.
// The k / 13 term shifts the pattern every 13 cells: with seed 1, cell 0 gives 1, cell 1 gives 8 %
// 4 = 0 and cell 13 gives (91 + 1 + 1) % 4 = 1.
std::vector<unsigned char> Flags(int width, int height, int seed)
{
    std::vector<unsigned char> m(static_cast<size_t>(width) * height);
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = static_cast<unsigned char>((k * 7 + k / 13 + seed) % 4);
    return m;
}

class MaskLoadingTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        std::vector<float> chl(kWidth * kHeight, 1.0f);
        // Different seeds keep the two masks apart, so bytes taken from the wrong file do not
        // match.
        std::vector<unsigned char> own = Flags(kWidth, kHeight, 1), aux = Flags(kAuxWidth, kAuxHeight, 2);
        std::filesystem::create_directories(Dir() / "aux");
        std::filesystem::create_directories(Dir() / "config");
        ASSERT_EQ(masktest::WriteProducts(Path("own.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL, WvProductId::L2A_MASK},
                                          {chl.data(), own.data()}, kX, kY, kWidth, kHeight),
                  "");
        // The same window with no mask in it, which sends the loader to the auxiliary file.
        ASSERT_EQ(masktest::WriteProducts(Path("bare.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {chl.data()}, kX, kY,
                                          kWidth, kHeight),
                  "");
        // Reaches past the auxiliary file's right edge.
        ASSERT_EQ(masktest::WriteProducts(Path("outside.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {chl.data()},
                                          kAuxX + kAuxWidth - 10, kY, kWidth, kHeight),
                  "");
        ASSERT_EQ(masktest::WriteProducts(AuxPath(), SUBTYPE_L2AUX, {WvProductId::L2AUX_LANDMASK}, {aux.data()}, kAuxX,
                                          kAuxY, kAuxWidth, kAuxHeight),
                  "");
        talvtest::WriteText(Path("notes.he5"), "not a product\n");
    }
    // The path SetUp writes the auxiliary file to. Arm spells the file name out, and the two must
    // agree or the auxiliary cases find no file.
    std::string AuxPath() const
    {
        return (Dir() / "aux" /
                WvDataSet::MakeTALVFileName(SUBTYPE_L2AUX, 0, CTime(2000, 1, 1, 0, 0, 0)).GetString())
            .string();
    }
    // Mode 1 asks for the mask's bytes and mode 0 for its drawing. Without auxSettings both the
    // auxiliary folder and the file name are empty.
    void Arm(WvProcLoadingMask& job, int mode, const char* file, COLORREF colour, int index, bool auxSettings = true)
    {
        // The path pointers come from temporaries that live until this whole statement ends, so
        // they are valid during SetData but not after it.
        job.SetData({.mode = mode,
                     .folder = Dir().c_str(),
                     .fileName = file,
                     .maskColor = colour,
                     .maskIndex = index,
                     .auxFolder = auxSettings ? (Dir() / "aux").c_str() : "",
                     .auxFile = auxSettings ? "ARDE_VEXA_L2AUX_GA_20000101000000.he5" : "",
                     .configFolder = (Dir() / "config").c_str()});
    }
    // The oracle's bytes and drawing for the product file (own mask, or the
    // auxiliary file's when aux is set).
    std::vector<std::string> Expected(const char* file, bool aux, int bit, COLORREF colour, COLORREF background)
    {
        // The results come back in the order asked for: [0] is the bytes, [1] the picture. A dash
        // stands for no auxiliary file.
        return masktest::Oracle(m_folder, "mask_oracle.py", {"bytes", "picture"},
                                {Path(file), aux ? AuxPath() : "-", std::to_string(bit), std::to_string(colour),
                                 std::to_string(background)});
    }
};

TEST_F(MaskLoadingTest, BytesAreTheProductsOwnMaskOrItsWindowOfTheAuxiliaryMask)
{
    for (const auto& [file, aux] : {std::pair{"own.he5", false}, std::pair{"bare.he5", true}}) {
        SCOPED_TRACE(file);
        RecordingOwner owner;
        WvProcLoadingMask job(&owner);
        Arm(job, 1, file, 0, 0);
        const StepRun run = RunToExit(job, owner);
        EXPECT_EQ(run.result, 1);
        // The caller owns the buffer from here on, and the second GetDataBuf below must give null,
        // or two owners would free it.
        std::unique_ptr<unsigned char[]> bytes(job.GetDataBuf());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(job.GetDataBuf(), nullptr) << "taken once";
        // The bit and both colours matter to the picture alone, so fixed values do for the bytes.
        const std::string expected = Expected(file, aux, 1, 0, 0)[0];
        ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth * kHeight));
        // The buffer carries no length of its own. The comparison borrows the oracle's, which was
        // just checked to be 30 x 20 = 600.
        EXPECT_TRUE(masktest::SameBytes(std::string(reinterpret_cast<const char*>(bytes.get()), expected.size()),
                                        expected, kWidth));
    }
}

TEST_F(MaskLoadingTest, DrawingHasTheColourWhereTheChosenFlagIsSet)
{
    // The index is the loader's choice of flag and the bit is the mask bit the oracle tests for
    // it: 1 goes with bit 1, 3 with bit 2, and 2 with bit 0, which no cell matches. Black needs a
    // white background, or flagged cells would not show.
    struct Case {
        const char* file;
        bool aux;
        int index;
        COLORREF colour;
        int bit;
        COLORREF background;
    } cases[] = {
        {"own.he5", false, 1, RGB(255, 0, 0), 1, RGB(0, 0, 0)},        // cloud
        {"own.he5", false, 3, RGB(0, 200, 90), 2, RGB(0, 0, 0)},       // land
        {"own.he5", false, 2, RGB(255, 0, 0), 0, RGB(0, 0, 0)},        // no flag drawn
        {"own.he5", false, 1, RGB(0, 0, 0), 1, RGB(255, 255, 255)},    // black on white
        {"bare.he5", true, 3, RGB(12, 34, 56), 2, RGB(0, 0, 0)},       // the auxiliary land flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " index " << c.index << " colour " << c.colour);
        RecordingOwner owner;
        WvProcLoadingMask job(&owner);
        Arm(job, 0, c.file, c.colour, c.index);
        EXPECT_EQ(RunToExit(job, owner).result, 1);
        EXPECT_EQ(job.GetMaskIndex(), c.index);
        // The drawing is handed over like the bytes, so the test frees it.
        std::unique_ptr<WvDCMask> drawing(job.GetDataDC());
        ASSERT_TRUE(drawing);
        EXPECT_EQ(drawing->GetRect(), CRect(0, 0, kWidth, kHeight));
        const std::string expected = Expected(c.file, c.aux, c.bit, c.colour, c.background)[1];
        EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(drawing->GetSurfaceImage(), kWidth), expected, kWidth));
    }
}

TEST_F(MaskLoadingTest, ReadsThatFindNoMaskGiveNothing)
{
    // The window of outside.he5 starts at column 154 and ends at 183, while the auxiliary columns
    // end at 163. Ten shared columns are not enough: a partly covered window gives no mask at all.
    struct Case {
        const char* what;
        const char* file;
        bool auxSettings;
    } cases[] = {
        {"no mask and no auxiliary settings", "bare.he5", false},
        {"a window the auxiliary file does not cover", "outside.he5", true},
        {"not a product file", "notes.he5", true},
        {"no file", "missing.he5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both modes must fail alike, with neither bytes nor a drawing left to take.
        for (int mode : {1, 0}) {
            RecordingOwner owner;
            WvProcLoadingMask job(&owner);
            Arm(job, mode, c.file, RGB(255, 0, 0), 1, c.auxSettings);
            const StepRun run = RunToExit(job, owner);
            EXPECT_EQ(run.result, -1);
            EXPECT_FALSE(run.Reported("Failed to Load Image")) << "only a failed open is an error";
            EXPECT_EQ(job.GetDataBuf(), nullptr);
            EXPECT_EQ(job.GetDataDC(), nullptr);
        }
    }
}

}  // namespace
