/*
 * Checks how an image item loads one image of a product file, works out its statistics, shares its
 * buffer and lays out its graticule. The fixture writes a level-2 file and reads its metadata, and
 * each item is then built over that metadata and an image index. Statistics are compared with
 * those a NumPy script computes from the same file, so the expected numbers do not come from the
 * code under test. A load that gives a buffer is a hold that needs its own unload. The metadata
 * object has to outlive the items that point to it.
 */
#include "ProductFiles.h"

#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A failed assertion in SetUp keeps the test body from running, so the tests can take m_meta as
// filled.
class ImageItem : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        m_path = Path("ARDE_VEXA_L2A_GA_20200601030000.he5");
        ASSERT_EQ(producttest::MakeL2A(m_path), "");
        ASSERT_EQ(m_meta.ReadFileMeta(CString(m_path.c_str())), 1);
    }

    // min, max, mean, standard deviation by NumPy.
    std::vector<double> NumpyStatistics(const std::string& path, const CString& image, int scaled)
    {
        std::string text;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(STATS_CHECK),
                                          {path, image.GetString(), std::to_string(scaled)}, &text),
                  0);
        std::istringstream in(text);
        // The four values start at 0, so a script that prints too few numbers leaves zeros here
        // instead of undefined values.
        std::vector<double> v(4);
        for (double& x : v)
            in >> x;
        return v;
    }

    static void ExpectStatistics(const WvObjectTreeItem& item, const std::vector<double>& numpy)
    {
        float min = 0, max = 0, mean = 0, stddev = 0;
        item.GetProperty(&min, &max, &mean, &stddev);
        const double got[4] = {min, max, mean, stddev};
        // The tolerance is relative above 1 and absolute below it: a mean of 9 may be off by 9e-5,
        // a deviation of 0.5 by 1e-5.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], numpy[k], 1e-5 * std::max(1.0, std::fabs(numpy[k]))) << "statistic " << k;
    }

    std::string m_path;
    WvObjectHDFMeta m_meta;
};

TEST_F(ImageItem, FloatImageStatisticsEqualNumpy)
{
    WvObjectTreeItem item(&m_meta, 0);
    ASSERT_EQ(item.GetImageName(), CString("CHL Image Pixel Values"));
    float* values = item.LoadData(1, 1, nullptr, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(item.GetDataType(), 10);
    // NaN and infinities read 0; fill values stay.
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_EQ(values[3], producttest::kFill);
    // The image was loaded with scaling on, yet the script is told 0: a float image is expected to
    // give its stored values either way.
    ExpectStatistics(item, NumpyStatistics(m_path, item.GetImageName(), 0));
    // Find returns -1 when the text is absent, so this asks that the property text has a line for
    // the deviation.
    EXPECT_NE(item.GetProperty().Find("Image standard deviation :"), -1);
    item.UnLoadData(1);
}

// A band of many loading chunks: the range is that of every part, the
// extremes planted at both ends and the non-finite values in between.
TEST_F(ImageItem, RangeOfABandLoadedInManyPartsSkipsFillAndNonFinite)
{
    // 700 x 400 gives 280000 values, so all the planted indices up to 260000 lie inside the band.
    constexpr int kColumns = 700, kRows = 400;
    std::vector<float> chl(static_cast<size_t>(kColumns) * kRows, 5.0f);
    chl[10] = 9.5f;
    chl[chl.size() - 1] = 0.25f;
    chl[100000] = std::numeric_limits<float>::infinity();
    chl[150000] = -std::numeric_limits<float>::infinity();
    chl[200000] = std::numeric_limits<float>::quiet_NaN();
    chl[250000] = -1e30f;  // no fill: counts
    chl[260000] = producttest::kFill;
    const std::string path = Path("ARDE_VEXA_L2A_GA_20200601040000.he5");
    {
        // The block ends the writer's life before the metadata reader opens the same path, and the
        // file is closed in the assertion so that a failed close shows here.
        WvDataSetL2 product(WvDataSet::kModeCreate, "");
        const int ids[1] = {WvProductId::L2A_CHL};
        void* const buffers[1] = {chl.data()};
        const CTime time = talvtest::Utc(2020, 6, 1, 4, 0, 0);
        ASSERT_TRUE(product.CreateBlank(path.c_str(), kColumns, kRows, SUBTYPE_L2A, 1, ids, buffers, time, time,
                                        time) &&
                    product.CloseFile());
    }
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(path.c_str())), 1);
    WvObjectTreeItem item(&meta, 0);
    const float* values = item.LoadData(1, 1, nullptr, nullptr);
    ASSERT_NE(values, nullptr);
    // These are the places of the two infinities and the NaN, which read 0 in the buffer.
    for (size_t k : {100000u, 150000u, 200000u})
        EXPECT_EQ(values[k], 0.0f) << k;
    float min = 0, max = 0;
    // A caller may pass null for the statistics it does not want.
    item.GetProperty(&min, &max, nullptr, nullptr);
    // The minimum is the -1e30 at index 250000, far below the 0.25 in the last place. A value is
    // not dropped for being extreme.
    EXPECT_EQ(min, -1e30f);
    EXPECT_EQ(max, 9.5f);
    item.UnLoadData(1);
}

// A scene's millions of values: sums in single precision would drop whole
// values once they pass 2^24; the mean and deviation still equal numpy's.
TEST_F(ImageItem, StatisticsOfMillionsOfValuesEqualNumpy)
{
    // Six million values averaging about 9.75 sum to some 58 million. The sum passes 2^24
    // (16777216) after about 1.7 million values, and from there a float can no longer hold every
    // whole number.
    constexpr int kColumns = 3000, kRows = 2000;
    std::vector<float> chl(static_cast<size_t>(kColumns) * kRows);
    for (size_t k = 0; k < chl.size(); ++k)
        chl[k] = 9.0f + 0.5f * std::sin(0.001f * static_cast<float>(k)) + 0.25f * static_cast<float>(k % 7);
    // The strides 1009 and 4999 share no factor, so the two patterns do meet within the image.
    // Where they do, the NaN loop runs later and wins.
    for (size_t k = 5; k < chl.size(); k += 1009)
        chl[k] = producttest::kFill;
    for (size_t k = 11; k < chl.size(); k += 4999)
        chl[k] = std::numeric_limits<float>::quiet_NaN();
    const std::string path = Path("ARDE_VEXA_L2A_GA_20200601050000.he5");
    {
        WvDataSetL2 product(WvDataSet::kModeCreate, "");
        const int ids[1] = {WvProductId::L2A_CHL};
        void* const buffers[1] = {chl.data()};
        const CTime time = talvtest::Utc(2020, 6, 1, 5, 0, 0);
        ASSERT_TRUE(product.CreateBlank(path.c_str(), kColumns, kRows, SUBTYPE_L2A, 1, ids, buffers, time, time,
                                        time) &&
                    product.CloseFile());
    }
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(path.c_str())), 1);
    WvObjectTreeItem item(&meta, 0);
    ASSERT_NE(item.LoadData(1, 1, nullptr, nullptr), nullptr);
    ExpectStatistics(item, NumpyStatistics(path, item.GetImageName(), 0));
    item.UnLoadData(1);
}

TEST_F(ImageItem, ScaledCountsOfALevel1BFileEqualNumpy)
{
    // Starting from -1 makes a program that never ran fail the check below, since success is 0.
    int code = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Dir().string(), "--start", "2700", "2800", "--size", "24",
                          "16"},
                         &code);
    ASSERT_EQ(code, 0);
    const std::string l1b = Path("ARDE_VEXA_L1B_GA_20071018030000.he5");
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(l1b.c_str())), 1);
    for (int scaled : {1, 0}) {
        SCOPED_TRACE(scaled);
        // Each scaling gets an item of its own, so the statistics compared come from that load and
        // not from an earlier one.
        WvObjectTreeItem item(&meta, 2);
        ASSERT_NE(item.LoadData(1, scaled, nullptr, nullptr), nullptr);
        // The type is that of the stored image: it stays 1 with and without scaling, although the
        // buffer holds floats.
        EXPECT_EQ(item.GetDataType(), 1);
        ExpectStatistics(item, NumpyStatistics(l1b, item.GetImageName(), scaled));
        item.UnLoadData(1);
    }
}

// Every holder gets the one buffer; another rectangle or scaling while it
// is held gets none rather than a buffer of another size.
TEST_F(ImageItem, HoldersShareOneBufferOfTheSizeAskedFor)
{
    WvObjectTreeItem item(&m_meta, 1);
    // Both pairs are column first, then row: the part starts at column 4, row 3, and is 10 wide
    // and 5 high.
    int start[2] = {4, 3}, edge[2] = {10, 5};
    float* part = item.LoadData(0, 1, start, edge);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(item.GetDataType(), 5);
    // The part's first value is the whole image's value at index 3 x width + 4, and the test image
    // holds index modulo 3.
    const std::size_t k = static_cast<std::size_t>(3 * producttest::kWidth + 4);
    EXPECT_EQ(part[0], static_cast<float>(k % 3));

    // Equal numbers in other arrays must match the held rectangle, so the comparison has to be by
    // content and not by address.
    int same[2] = {4, 3}, sameEdge[2] = {10, 5};
    EXPECT_EQ(item.LoadData(0, 1, same, sameEdge), part);
    EXPECT_EQ(item.LoadData(0, 1, nullptr, nullptr), nullptr);  // the whole image is another size
    item.UnLoadData(1);
    // Two loads succeeded and one was undone, so one hold is left. The refused requests must not
    // count as holds, or the second unload would not free the buffer and the whole image could not
    // be loaded below.
    EXPECT_EQ(item.LoadData(0, 1, nullptr, nullptr), nullptr);  // still held once
    item.UnLoadData(1);
    float* whole = item.LoadData(0, 1, nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    // The same pixel as part[0], now found at its index in the full image.
    EXPECT_EQ(whole[k], static_cast<float>(k % 3));
    item.UnLoadData(1);
    float* again = item.LoadData(0, 1, start, edge);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[0], static_cast<float>(k % 3));
    item.UnLoadData(1);
}

TEST_F(ImageItem, HoldersCountedAcrossThreads)
{
    WvObjectTreeItem item(&m_meta, 0);
    // This hold keeps the count at one or more while the threads run, so their loads and unloads
    // cannot free the buffer.
    ASSERT_NE(item.LoadData(0, 1, nullptr, nullptr), nullptr);  // kept by the test
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&item] {
            for (int i = 0; i < 200; ++i) {
                // Unloading is tied to a load that succeeded; an extra unload would give away
                // another holder's share.
                if (item.LoadData(0, 1, nullptr, nullptr))
                    item.UnLoadData(1);
            }
        });
    // The threads hold the item by reference, so they must end before it is used further or
    // destroyed.
    for (auto& t : threads)
        t.join();
    float* values = item.LoadData(0, 1, nullptr, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_FLOAT_EQ(values[5], 0.25f * 5 + 1.0f);  // still the held buffer
    // Two unloads, one for the load just above and one for the hold taken at the start.
    item.UnLoadData(1);
    item.UnLoadData(1);
    EXPECT_EQ(m_meta.GetReadCount(0), 0);  // the data set let go of it
}

// Labels and crossings for a spacing, checked against the file's own
// conversion of each crossing.
TEST_F(ImageItem, GraticuleForASpacing)
{
    WvObjectTreeItem item(&m_meta, 0);
    int labels = 0, columns = 0, rows = 0;
    // The tables are not freed here: the item keeps them and hands out the same pointer again
    // while the spacing is unchanged.
    CString* lonLabels = item.GetGridLabelX(labels);
    int* xs = item.GetGridDataX(columns);
    int* ys = item.GetGridDataY(rows);
    ASSERT_NE(lonLabels, nullptr);
    EXPECT_EQ(labels, columns);
    ASSERT_GE(columns, 3);  // the image and one spacing each side
    ASSERT_GE(rows, 3);
    EXPECT_NE(lonLabels[0].Find("\xcb\x9a"), -1) << lonLabels[0].GetString();  // whole degrees
    EXPECT_EQ(lonLabels[0].Find('\''), -1);

    int n = 0;
    CString* latLabels = item.GetGridLabelY(n);
    ASSERT_EQ(n, rows);
    // Crossing (r, c) is the pixel of (label c longitude, label r latitude).
    float lon0 = 0, lat0 = 0;
    int x0 = xs[0], y0 = ys[0];
    ASSERT_EQ(m_meta.ConvertPixel2Degree(lon0, lat0, x0, y0, 1), 1);
    // atof stops at the degree mark and reads the leading number. The tolerance is needed because
    // a crossing is stored as a whole pixel and so lies slightly off the exact degree.
    EXPECT_NEAR(lon0, std::atof(lonLabels[0].GetString()), 0.05);
    EXPECT_NEAR(lat0, std::atof(latLabels[0].GetString()), 0.05);

    // Half a degree: degree-minute-second labels and twice the lines.
    item.SetGrid(0.5f, 0.5f);
    int halfColumns = 0;
    CString* half = item.GetGridLabelX(halfColumns);
    EXPECT_GT(halfColumns, columns);
    EXPECT_NE(half[0].Find('\''), -1) << half[0].GetString();
}

TEST_F(ImageItem, SpacingThatIsNoPositiveNumberIsRefused)
{
    WvObjectTreeItem item(&m_meta, 0);
    int columns = 0;
    int* before = item.GetGridDataX(columns);
    ASSERT_NE(before, nullptr);
    // NaN compares false with everything, so a test for "not above zero" has to be written so that
    // NaN fails it too.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        item.SetGrid(bad, 1.0f);
        item.SetGrid(1.0f, bad);
        float lon = 0, lat = 0;
        item.GetGrid(lon, lat);
        // One bad number refuses the pair, and both spacings stay at 1, with which a new item
        // starts.
        EXPECT_EQ(lon, 1.0f);
        EXPECT_EQ(lat, 1.0f);
        int again = 0;
        EXPECT_EQ(item.GetGridDataX(again), before);  // not recomputed
        EXPECT_EQ(again, columns);
    }
}

// A spacing far too fine for the image gives no table, not a huge one.
TEST_F(ImageItem, TooFineSpacingGivesNoGraticule)
{
    const std::string wide = Path("ARDE_VEXA_L2A_GA_20200603030000.he5");
    ASSERT_EQ(producttest::MakeWideL2A(wide), "");
    WvObjectHDFMeta meta;
    ASSERT_EQ(meta.ReadFileMeta(CString(wide.c_str())), 1);
    WvObjectTreeItem item(&meta, 0);
    item.SetGrid(0.01f, 0.01f);
    int columns = 0;
    ASSERT_NE(item.GetGridDataX(columns), nullptr);
    EXPECT_GT(columns, 100);
    EXPECT_LE(columns, WvObjectTreeItem::kMaxGridLines);
    // A hundred times finer than the spacing above, which already gave more than 100 columns, so
    // the count would pass the limit.
    item.SetGrid(1e-4f, 1e-4f);
    // The counts start at -1, so a 0 shows that the refusal writes them and a caller's loop over
    // the table runs zero times.
    int fine = -1;
    EXPECT_EQ(item.GetGridDataX(fine), nullptr);
    EXPECT_EQ(fine, 0);
    int labels = -1;
    EXPECT_EQ(item.GetGridLabelY(labels), nullptr);
    EXPECT_EQ(labels, 0);
}

TEST(ImageItemAlone, WithoutMetadataNothingLoads)
{
    // An item without metadata must answer each request with an empty result instead of following
    // the null pointer.
    WvObjectTreeItem item(nullptr, 0);
    EXPECT_EQ(item.LoadData(1, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(item.GetImageName(), CString());
    EXPECT_EQ(item.GetDataSetType(), -1);
    int n = -1;
    EXPECT_EQ(item.GetGridDataX(n), nullptr);
    EXPECT_EQ(n, 0);
}

}  // namespace
