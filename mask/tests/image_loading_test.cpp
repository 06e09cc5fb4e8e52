// The image loader: the picture and overview of a product band against
// numpy's colour mapping of the file as h5py reads it, the overview's size,
// and the item's reference count across failed and retried loads.
#include "MaskTest.h"

#include "WvMask/WvProcLoadingImage.h"

#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvParm/WvParmColorTable.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Band plants this value, the colour tables are built with it as their fill, and the oracle is
// told "-999" as text, so the three have to change together.
constexpr float kFill = -999.0f;

// A band with every kind of value the mapping treats apart: fill, NaN,
// infinities, zeros and negatives (no logarithm), and a smooth range.
std::vector<float> Band(int width, int height)
{
    std::vector<float> v(static_cast<size_t>(width) * height);
    // The wave stays between 0.05 and 12.05, so outside the planted specials each value has a
    // logarithm and the range is set by ordinary data.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            v[static_cast<size_t>(r) * width + c] = 0.05f + 12.0f * (0.5f + 0.5f * std::sin(0.11f * c + 0.07f * r));
    // The fill stands at both ends of the list, so it turns up twice in each round of seven.
    const float specials[] = {kFill, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.0f, -3.5f, kFill};
    // Index 0 gets the fill, 37 the NaN, 74 the infinity, and 259 starts the list again. At a
    // width of 203, which 37 does not divide, the specials fall in changing columns instead of
    // forming a stripe.
    for (size_t k = 0; k < v.size(); k += 37)
        v[k] = specials[(k / 37) % std::size(specials)];
    return v;
}

// Open replaces the members that own the file's meta and item, so a reference it returned is good
// only until the next Open. Load runs one job to its end and hands its images to the test.
class ImageLoadingTest : public talvtest::TempFolderTest {
protected:
    // An L2A file with the band as chlorophyll, opened as an item.
    WvObjectTreeItem& Open(int width, int height, const std::string& name = "band.he5")
    {
        std::vector<float> band = Band(width, height);
        // EXPECT is used here because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_EQ(masktest::WriteProducts(Path(name), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {band.data()}, 0, 0,
                                          width, height),
                  "");
        m_meta = std::make_unique<WvObjectHDFMeta>();
        EXPECT_TRUE(m_meta->ReadFileMeta(CString(Path(name).c_str())));
        // Index 0 is the first product written, here the only one. The item is built on a raw
        // pointer to the meta, which is why the meta is kept as a member beside it.
        m_item = std::make_unique<WvObjectTreeItem>(m_meta.get(), 0);
        return *m_item;
    }

    // The images are owned here, so they outlive the job that drew them and are freed with the
    // Run.
    struct Run {
        StepRun run;
        std::unique_ptr<WvDCMain> picture;
        std::unique_ptr<WvDCThumbnail> overview;
    };
    // With the default request no mask bytes are passed, which gives the plain picture.
    Run Load(WvObjectTreeItem* item, int keepThumbnail, const WvImageMaskRequest& mask = {})
    {
        // Declared before the job, so it is destroyed after the job that was given its address.
        RecordingOwner owner;
        WvProcLoadingImage job(&owner);
        job.SetData({.item = item, .keepThumbnail = keepThumbnail, .mask = mask});
        Run r;
        r.run = RunToExit(job, owner);
        // The getters give out raw pointers that the caller must free. Both are taken over before
        // the job goes out of scope, and a null one simply leaves the unique_ptr empty.
        r.overview.reset(job.GetThumbnail());
        r.picture.reset(job.GetData());
        return r;
    }

    // Members are destroyed in reverse order, so the item goes before the meta it points to. Keep
    // this order.
    std::unique_ptr<WvObjectHDFMeta> m_meta;
    std::unique_ptr<WvObjectTreeItem> m_item;
};

TEST_F(ImageLoadingTest, PictureAndOverviewAreTheNumpyColourMappingOfTheBand)
{
    // For a log table the range is in log10 units: -0.5 to 0.8 means values from about 0.32 to
    // 6.3. With autoRange set, tmin and tmax are passed as 0.
    struct Case {
        const char* what;
        int log, autoRange;
        float tmin, tmax;
        int keepThumbnail;
    } cases[] = {
        {"linear, auto range", 0, 1, 0, 0, 1},
        {"log scale, auto range, overview dropped", 1, 1, 0, 0, 0},
        {"linear, its own narrower range", 0, 0, 2.0f, 9.0f, 1},
        {"log scale, its own range", 1, 0, -0.5f, 0.8f, 1},
    };
    // 203 wide (rows of 204 pixels in the buffer), fewer than 100 rows.
    constexpr int kWidth = 203, kHeight = 57;
    WvObjectTreeItem& item = Open(kWidth, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill colour is unlike the black background, so a fill pixel cannot be mistaken for
        // one that was never drawn.
        const WvParmColorTable table("CHL", c.log, c.autoRange, c.tmin, c.tmax, kFill, RGB(10, 20, 30), nullptr);
        item.SetColorTable(table);
        // The stream is a temporary that closes at the end of this statement, so the palette is
        // complete on disk before the oracle opens it. Binary mode keeps newline bytes from being
        // translated.
        std::ofstream(Path("palette.u32"), std::ios::binary)
            .write(reinterpret_cast<const char*>(table.m_dwColor), sizeof table.m_dwColor);

        const Run r = Load(&item, c.keepThumbnail);
        EXPECT_EQ(r.run.result, 1);
        EXPECT_TRUE(r.run.Reported("[Loading Image]: Loading Image Data"));
        ASSERT_TRUE(r.picture);
        // The rectangle has the image's own width of 203, not the 204 pixels of a buffer row.
        EXPECT_EQ(r.picture->GetRect(), CRect(0, 0, kWidth, kHeight));
        EXPECT_EQ(r.picture->GetBkColor(), RGB(0, 0, 0)) << "the rotation's corner colour";

        // The arguments are positional. The last one is 0 for a band that goes through the palette
        // and 1 in the composite test below.
        const auto expected = masktest::Oracle(
            m_folder, "image_oracle.py", {"picture", "overview"},
            {Path("band.he5"), std::to_string(WvProductId::L2A_CHL), Path("palette.u32"), "-999", std::to_string(RGB(10, 20, 30)),
             std::to_string(c.log), std::to_string(c.autoRange), std::to_string(c.tmin), std::to_string(c.tmax), "0"});
        EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(r.picture->GetSurfaceImage(), kWidth), expected[0], kWidth));
        if (!c.keepThumbnail) {
            EXPECT_EQ(r.overview, nullptr);
            continue;
        }
        ASSERT_TRUE(r.overview);
        // The overview is 200 wide whatever the image. Here 204 / 200 gives factor 1, so it keeps
        // the 57 rows.
        EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(r.overview->GetSurfaceImage(), 200), expected[1], 200));
        if (c.autoRange) {
            // The table keeps the range of this image.
            const float lo = item.GetMin(), hi = item.GetMax();
            EXPECT_FLOAT_EQ(item.GetColorTable()->m_fMin, c.log ? std::log10(lo) : lo);
            EXPECT_FLOAT_EQ(item.GetColorTable()->m_fMax, c.log ? std::log10(hi) : hi);
        }
    }
}

TEST_F(ImageLoadingTest, TheMaskIsBlendedOverThePictureAloneWithCloudUnderLand)
{
    constexpr int kWidth = 203, kHeight = 57;
    WvObjectTreeItem& item = Open(kWidth, kHeight);
    // The unmasked load supplies the pixels that the expected blend is worked out from, so this
    // test needs no oracle.
    const Run plain = Load(&item, 1);
    ASSERT_TRUE(plain.picture && plain.overview);

    // Cloud (flag 1), land (flag 2), both, and nothing, in bands of rows.
    std::shared_ptr<unsigned char[]> made(new unsigned char[kWidth * kHeight]);
    // Row 0 has no flag, row 1 cloud, row 2 land, row 3 both, and then it repeats. The mask's rows
    // are 203 bytes long, without the padding of the picture's rows.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            made[y * kWidth + x] = static_cast<unsigned char>(y % 4);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 250);
    // 50 % paints 127 parts of 255 of the colour over the picture.
    auto half = [](int colour, int under) { return (colour * 127 + under * 128) / 255; };

    struct Case {
        const char* what;
        bool land, cloud;
    } cases[] = {{"land and cloud", true, true}, {"land only", true, false}, {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WvImageMaskRequest mask{.made = made};
        // The last number is how strongly the colour covers: at 1.0 it replaces the pixel, at 0.5
        // it is mixed by half. The first switches the class on or off.
        mask.looks[WvDataParmMaskConfig::kLand] = {c.land, red, 1.0f};
        mask.looks[WvDataParmMaskConfig::kCloud] = {c.cloud, blue, 0.5f};
        mask.looks[WvDataParmMaskConfig::kTurbid] = {true, RGB(0, 255, 0), 1.0f};  // never blended
        const Run r = Load(&item, 1, mask);
        EXPECT_EQ(r.run.result, 1);
        ASSERT_TRUE(r.picture && r.overview);
        const QImage& got = r.picture->GetSurfaceImage();
        const QImage& under = plain.picture->GetSurfaceImage();
        // Eight rows meet each flag combination twice, and the columns are the first, the middle
        // and the last real one before the padding.
        for (int y = 0; y < 8; ++y)
            for (int x : {0, 101, 202}) {
                const QRgb was = under.pixel(x, y);
                QRgb want = was;
                const int flags = y % 4;
                // Land is tested first, so a pixel with both flags turns red. For cloud alone over
                // red 200 and blue 100, red becomes 200 * 128 / 255 = 100 and blue (250 * 127 +
                // 100 * 128) / 255 = 174. The colour is built by channel because COLORREF keeps
                // red in its low byte and QRgb does not.
                if ((flags & 2) && c.land)
                    want = qRgb(255, 0, 0);
                else if ((flags & 1) && c.cloud)
                    want = qRgb(half(0, qRed(was)), half(0, qGreen(was)), half(250, qBlue(was)));
                // The top byte is alpha and is left out of the comparison.
                EXPECT_EQ(got.pixel(x, y) & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
            }
        EXPECT_EQ(r.overview->GetSurfaceImage(), plain.overview->GetSurfaceImage()) << "the overview has no mask";
    }
}

TEST_F(ImageLoadingTest, CompositeValuesAreTheirOwnColours)
{
    constexpr int kWidth = 31, kHeight = 9;
    std::vector<float> band(kWidth * kHeight, 0.5f);
    std::vector<uint32_t> packed(band.size());
    // The product is cut to 24 bits, so k = 0 gives 0 and k = 1 gives 0x3779B1. The multiplier is
    // odd, so no two pixels share a colour and a misplaced pixel shows.
    for (size_t k = 0; k < packed.size(); ++k)
        packed[k] = static_cast<uint32_t>(k * 2654435761u) & 0xFFFFFFu;
    ASSERT_EQ(masktest::WriteProducts(Path("rgb.he5"), SUBTYPE_L2_RGB,
                                      {WvProductId::RGB_RED, WvProductId::RGB_GREEN, WvProductId::RGB_BLUE,
                                       WvProductId::RGB_COMPOSITE},
                                      {band.data(), band.data(), band.data(), packed.data()}, 0, 0, kWidth, kHeight),
              "");
    WvObjectHDFMeta meta;
    ASSERT_TRUE(meta.ReadFileMeta(CString(Path("rgb.he5").c_str())));
    // Index 3 is the composite, the last of the four products written; the three single bands are
    // constant filler.
    WvObjectTreeItem item(&meta, 3);
    ASSERT_TRUE(item.IsComposite3BandImage());
    item.SetColorTable(WvParmColorTable("RGB", 0, 1, 0, 0, kFill, 0, nullptr));
    // 1024 bytes are the 256 palette entries of four bytes each.
    std::ofstream(Path("palette.u32"), std::ios::binary)
        .write(reinterpret_cast<const char*>(item.GetColorTable()->m_dwColor), 1024);
    const Run r = Load(&item, 1);
    ASSERT_EQ(r.run.result, 1);
    const auto expected =
        masktest::Oracle(m_folder, "image_oracle.py", {"picture", "overview"},
                         {Path("rgb.he5"), std::to_string(WvProductId::RGB_COMPOSITE), Path("palette.u32"), "-999",
                          "0", "0", "1", "0", "0", "1"});
    EXPECT_TRUE(masktest::SameBytes(masktest::Pixels(r.picture->GetSurfaceImage(), kWidth), expected[0], kWidth));
}

TEST_F(ImageLoadingTest, OverviewIsTwoHundredWideAndReducedByAWholeFactor)
{
    // The factor is the padded row width divided by 200 in whole numbers, at least 1: 152 / 200
    // gives 0 and counts as 1, and 1004 / 200 gives 5, so 30 rows become 6. For the last case 5 /
    // 12 gives 0 rows, which is raised to 1.
    struct Case {
        int width, height, overviewHeight;
    } cases[] = {
        {150, 40, 40},   // factor 1: as high as the image
        {500, 1000, 500}, // factor 2, not 2.5
        {1001, 30, 6},   // rows of 1004 pixels: factor 5
        {2400, 5, 1},    // factor 12 leaves no whole row: one row still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::string name = "o" + std::to_string(c.width) + ".he5";
        WvObjectTreeItem& item = Open(c.width, c.height, name);
        item.SetColorTable(WvParmColorTable("CHL", 0, 1, 0, 0, kFill, 0, nullptr));
        const Run r = Load(&item, 1);
        ASSERT_EQ(r.run.result, 1);
        ASSERT_TRUE(r.overview && r.picture);
        EXPECT_EQ(r.overview->GetRect(), CRect(0, 0, 200, c.overviewHeight));
        EXPECT_EQ(r.overview->GetOriginalSize(), CSize(c.width, c.height));
        EXPECT_EQ(r.overview->GetOriginalSpace(), CPoint(50, 50));
        // Rows are padded to a multiple of four pixels: 150 becomes 152, 1001 becomes 1004, and
        // 500 stays.
        EXPECT_EQ(r.picture->GetSurfaceImage().width(), (c.width + 3) / 4 * 4);
    }
}

TEST_F(ImageLoadingTest, FailedLoadsAndARetriedOneLeaveTheReferenceCountBalanced)
{
    WvObjectTreeItem& item = Open(40, 30);
    item.SetColorTable(WvParmColorTable("CHL", 0, 1, 0, 0, kFill, 0, nullptr));
    // Another holder keeps a corner: a load of the whole image fails while
    // it holds it.
    int start[2] = {0, 0}, edge[2] = {4, 4};
    // This reference is held through the whole first load and is given back only by the thread
    // below.
    ASSERT_NE(item.LoadData(0, 1, start, edge), nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    Run failed = Load(&item, 1);
    EXPECT_EQ(failed.run.result, -1);
    EXPECT_TRUE(failed.run.Reported("[Loading Image]: None Products Generated"));
    EXPECT_EQ(failed.picture, nullptr);
    EXPECT_EQ(failed.overview, nullptr);
    // Only a lower bound is checked, so a slow machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2900)) << "a wait after every try";

    // The holder lets go during the job's waits: a later try succeeds.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        // 1300 ms falls well inside the 2900 ms or more that the failing load spent waiting. One
        // release is enough only if the failed tries left no references of their own.
        item.UnLoadData(1);
    });
    const Run retried = Load(&item, 1);
    // The thread uses the item by reference and must be joined before the test touches it again.
    // An ASSERT placed before this line could return with the thread still joinable, which ends
    // the program.
    release.join();
    EXPECT_EQ(retried.run.result, 1);
    EXPECT_TRUE(retried.picture);

    // Nobody holds the values now: another rectangle can be loaded, which
    // a single leftover reference would refuse.
    int other[2] = {8, 8};
    EXPECT_NE(item.LoadData(0, 1, start, other), nullptr);
    item.UnLoadData(1);
}

// Row progress every 1 % of the rows, the row count n sent after row n;
// under 100 rows one report of 0 after the first row.
TEST_F(ImageLoadingTest, RowProgressComesEveryHundredthOfTheRows)
{
    struct Case {
        int rows;
        std::vector<float> percents;
    };
    std::vector<float> every2;
    // 250 / 100 gives a step of 2 rows, so the list runs from 0 to 248 / 250 = 99.2 % in 125
    // reports, with no 100 % at the end.
    for (int n = 0; n < 250; n += 2)
        every2.push_back(static_cast<float>(n) * 100.0f / 250.0f);
    const Case cases[] = {{250, every2}, {40, {0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        WvObjectTreeItem& item = Open(30, c.rows, "rows" + std::to_string(c.rows) + ".he5");
        RecordingOwner owner;
        std::vector<float> percents;
        // The callback sees the other messages too, so it filters for progress. The cast is
        // unchecked and holds because this owner serves only the loading job below.
        owner.then = [&percents](WPARAM wParam, WvProcess* job) {
            if (wParam == WORK_STAT_PROGRESS)
                percents.push_back(static_cast<WvProcessGUI*>(job)->GetProgress());
        };
        WvProcLoadingImage job(&owner);
        job.SetData({.item = &item});
        const StepRun run = RunToExit(job, owner);
        EXPECT_EQ(run.result, 1);
        // front() and begin() + 1 are undefined on an empty vector.
        ASSERT_FALSE(percents.empty());
        EXPECT_FLOAT_EQ(percents.front(), 0.01f) << "the start";
        // The first report is dropped and the rest compared exactly, so the expected list has to
        // use the same float arithmetic, n * 100 / rows.
        EXPECT_EQ(std::vector<float>(percents.begin() + 1, percents.end()), c.percents);
        // The picture belongs to the caller once fetched, and no unique_ptr takes it here.
        delete job.GetData();
    }
}

TEST_F(ImageLoadingTest, WithoutAnItemNothingIsDrawnOrReported)
{
    const Run none = Load(nullptr, 1);
    EXPECT_EQ(none.run.result, -1);
    EXPECT_FALSE(none.run.Reported("Loading Image Data")) << "no progress at all";
    EXPECT_EQ(none.picture, nullptr);
    EXPECT_EQ(none.overview, nullptr);
}

}  // namespace
