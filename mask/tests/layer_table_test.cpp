// The second-sensor layer drawing and the bidirectional-factor table
// drawing against numpy.
#include "MaskTest.h"

#include "WvMask/WvProcDrawBF.h"
#include "WvMask/WvProcLoadingNOVUDataImage.h"

#include "WvDC/WvDCMain.h"
#include "WvParm/WvParmColorTable.h"

#include <fstream>
#include <memory>
#include <random>

namespace {

class LayerTableTest : public talvtest::TempFolderTest {
protected:
    // Writes the raw elements with no header, so type and shape must reach the oracle as separate
    // arguments. An existing file of that name is overwritten.
    template <class T>
    std::string Save(const std::string& name, const std::vector<T>& values)
    {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
        return Path(name);
    }
    // The same file name serves each case, so the oracle has to run before the next palette is
    // saved.
    std::string SavePalette(const WvParmColorTable& table)
    {
        return Save("palette.u32", std::vector<DWORD>(table.m_dwColor, table.m_dwColor + 256));
    }
};

TEST_F(LayerTableTest, LayerIsDrawnThroughTheTablesOwnRangeWithItsFlips)
{
    // Layer 1 of 3 is drawn, so an offset that is wrong in either direction lands on other random
    // values.
    constexpr long kLayers = 3, kRows = 7;
    const WvParmColorTable tables[] = {
        WvParmColorTable("linear", 0, 0, -1.0f, 4.0f, -999.0f, RGB(200, 100, 50), nullptr),
        // Flags the layer drawing does not follow: neither a new range nor logarithms.
        WvParmColorTable("log, auto", 1, 1, 0.5f, 2.5f, -999.0f, RGB(1, 255, 3), nullptr),
    };
    // 5 and 9 columns are padded to 8 and 12, while 8 needs no padding. A flip that counted from
    // the padded width would show in the first two.
    struct Case {
        long columns;
        int lr, tb;
    } cases[] = {{5, 0, 0}, {5, 1, 0}, {5, 0, 1}, {5, 1, 1}, {9, 1, 0}, {8, 0, 1}};
    // The seed is fixed, so a failure can be repeated. The generator runs on from case to case,
    // which gives each its own values.
    std::mt19937 random(5);
    for (const WvParmColorTable& table : tables) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << table.m_strName.GetString() << ", " << c.columns << " columns, flips "
                                            << c.lr << c.tb);
            std::vector<double> values(kLayers * kRows * c.columns);
            // -3 to 6 goes past both ends of both tables' ranges, so clamping is exercised as
            // well.
            for (double& v : values)
                v = std::uniform_real_distribution<double>(-3.0, 6.0)(random);
            for (size_t k = 0; k < values.size(); k += 11)
                values[k] = -999.0;
            // The job gets a copy, so a change it made to the range would show against the
            // original.
            WvParmColorTable given(table);
            RecordingOwner owner;
            WvProcLoadingNOVUDataImage job(&owner);
            job.SetData({values.data(), &given, kLayers, 1, kRows, c.columns, c.lr, c.tb});
            EXPECT_EQ(RunToExit(job, owner).result, 1);
            std::unique_ptr<WvDCMain> picture(job.GetData());
            ASSERT_TRUE(picture);
            const int padded = (static_cast<int>(c.columns) + 3) / 4 * 4;
            // Unlike the image loader's picture, this one reports the padded width, so the padding
            // columns are compared with the oracle too.
            EXPECT_EQ(picture->GetRect(), CRect(0, 0, padded, kRows));
            EXPECT_EQ(given.m_fMin, table.m_fMin) << "the table is left as it was";
            const std::string expected = masktest::Oracle(
                m_folder, "layer_oracle.py", {"picture"},
                {"layer", Save("values.f64", values), SavePalette(table), std::to_string(kLayers), "1",
                 std::to_string(kRows), std::to_string(c.columns), std::to_string(c.lr), std::to_string(c.tb),
                 std::to_string(table.m_fMin), std::to_string(table.m_fMax), "-999",
                 std::to_string(table.GetFillColor())})[0];
            EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(picture->GetSurfaceImage(), padded), expected, padded));
        }
    }
}

TEST_F(LayerTableTest, LayerOutsideTheArrayOrWithoutInputsDrawsNothing)
{
    std::vector<double> values(2 * 3 * 4, 1.0);
    WvParmColorTable table;
    // A layer equal to the layer count is one past the end, -1 lies before the start, and the last
    // two cases lack the values or the table. Each must end with -1 and leave no picture to free.
    struct Case {
        double* values;
        WvParmColorTable* table;
        long layers, layer;
    } cases[] = {{values.data(), &table, 2, 2}, {values.data(), &table, 2, -1}, {nullptr, &table, 2, 0},
                 {values.data(), nullptr, 2, 0}};
    for (const Case& c : cases) {
        RecordingOwner owner;
        WvProcLoadingNOVUDataImage job(&owner);
        job.SetData({c.values, c.table, c.layers, c.layer, 3, 4});
        EXPECT_EQ(RunToExit(job, owner).result, -1) << c.layer;
        EXPECT_EQ(job.GetData(), nullptr);
    }
}

TEST_F(LayerTableTest, TableIsStretchedOverItsValuesOtherThanTheFill)
{
    // With one constant value the range has no width, so the position in the palette cannot come
    // from a plain division by it.
    struct Case {
        const char* what;
        int width, height;
        bool constant;
    } cases[] = {{"a spread of factors", 13, 6, false}, {"every factor 1.0", 6, 4, true}};
    std::mt19937 random(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> values(c.width * c.height);
        for (float& v : values)
            v = c.constant ? 1.0f : std::uniform_real_distribution<float>(0.6f, 1.6f)(random);
        // The fills sit at column 3 of row 0 and column 1 of row 1, clear of pixel (0, 0), which
        // is checked below.
        values[3] = values[c.width + 1] = WvProcDrawBF::kFill;
        RecordingOwner owner;
        WvProcDrawBF job(&owner);
        job.SetData({.values = values.data(), .width = c.width, .height = c.height});
        EXPECT_EQ(RunToExit(job, owner).result, 1);
        std::unique_ptr<WvDCMain> picture(job.GetData());
        ASSERT_TRUE(picture);
        const int padded = (c.width + 3) / 4 * 4;
        EXPECT_EQ(picture->GetRect(), CRect(0, 0, padded, c.height));
        // The job is given no table, so the expected palette is that of a default-constructed one.
        const std::string expected =
            masktest::Oracle(m_folder, "layer_oracle.py", {"picture"},
                             {"table", Save("values.f32", values), SavePalette(WvParmColorTable()),
                              std::to_string(c.height), std::to_string(c.width)})[0];
        EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(picture->GetSurfaceImage(), padded), expected, padded));
        const QImage& image = picture->GetSurfaceImage();
        EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, 0u) << "the fill value is black";
        if (c.constant) {
            // A constant table is drawn in the first palette entry. COLORREF has red in the low
            // byte, so the channels are swapped round before the comparison with a QRgb.
            const DWORD first = WvParmColorTable().GetColor(0);
            EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF,
                      static_cast<QRgb>(GetRValue(first) << 16 | GetGValue(first) << 8 | GetBValue(first)));
        }
    }
}

}  // namespace
