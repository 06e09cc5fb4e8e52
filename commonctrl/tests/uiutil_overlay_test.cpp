// The graticule and coast-line overlays over a real level-1B file: coast
// points placed from pixels through the file's own projection come back on
// those pixels, a line that leaves the image is broken there, and the
// colours are the item's.
#include "WvCommonCtrl/WvUIUtil.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvDataSet/WvGshhs.h"
#include "WvProc/WvShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr COLORREF kCoast = RGB(255, 0, 255);

// Pixels of a coast: along the top, down the right, out of the image to
// the left, and back in at the bottom left. The last leg must not be drawn
// as a chord from (160, 110) to (30, 110).
const CPoint kCoastPixels[] = {{30, 30}, {160, 30}, {160, 110}, {-60, 110}, {30, 110}, {30, 70}};

class OverlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        guitest::App();
        s_folder = new talvtest::TempFolder;
        int code = -1;
        const std::string out = talvtest::RunProgram(
            {MAKE_SYNTHETIC_L1B, "--out", s_folder->Path(), "--size", std::to_string(kWidth), std::to_string(kHeight)},
            &code);
        ASSERT_EQ(code, 0) << out;
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(m_meta.ReadFileMeta(CString(s_folder->File("ARDE_VEXA_L1B_GA_20071018030000.he5").c_str())), 1);
        m_item = std::make_unique<WvObjectTreeItem>(&m_meta, 0);
        m_item->GetMaskConfig()->SetColor(0, kCoast);
        m_item->GetMaskConfig()->SetTransparency(0, 0.0f);
        const CRect rect(0, 0, kWidth, kHeight);
        m_dc = std::make_unique<WvDCMain>(nullptr, &rect);
        m_dc->SetData(nullptr, kWidth, kHeight, 0, 1, -1);
        m_dc->SetPositionData(1.0f, 0, 0, 0, 0);
    }

    void Degrees(CPoint pixel, double& lon, double& lat) const
    {
        int x = pixel.x, y = pixel.y;
        ASSERT_TRUE(m_meta.ConvertPixel2Degree(lon, lat, x, y, 1));
    }

    COLORREF Pixel(int x, int y) const
    {
        const QColor c = m_dc->GetSelectedImage().pixelColor(x, y);
        return RGB(c.red(), c.green(), c.blue());
    }
    // A coast pixel at or beside (x, y): a line through a point may round
    // a pixel away from it.
    bool CoastNear(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel(x + dx, y + dy) == kCoast)
                    return true;
        return false;
    }
    void ExpectTheCoast() const
    {
        // Along each leg inside the image, and nothing where the chord
        // across the image would run.
        for (int x : {60, 95, 130})
            EXPECT_TRUE(CoastNear(x, 30)) << x;
        for (int y : {50, 70, 90})
            EXPECT_TRUE(CoastNear(160, y)) << y;
        EXPECT_TRUE(CoastNear(30, 90));
        for (int x : {60, 95, 130})
            EXPECT_FALSE(CoastNear(x, 110)) << "chord at " << x;
    }

    static talvtest::TempFolder* s_folder;
    WvObjectHDFMeta m_meta;
    std::unique_ptr<WvObjectTreeItem> m_item;
    std::unique_ptr<WvDCMain> m_dc;
};

talvtest::TempFolder* OverlayTest::s_folder = nullptr;

TEST_F(OverlayTest, ShorelinePointsComeBackOnTheirPixelsAndBreakAtTheEdge)
{
    WvGshhs shoreline;
    auto* polygon = new WvGshhsHdr;
    for (const CPoint& p : kCoastPixels) {
        double lon = 0, lat = 0;
        Degrees(p, lon, lat);
        polygon->points.Add(WvGshhsPoint(lon, lat));
    }
    shoreline.GetHdrArray().Add(polygon);
    WvUIUtil::DrawCoastLine(m_dc.get(), m_item.get(), &shoreline, 1);
    for (int i = 0; i < polygon->points.GetSize(); ++i) {
        EXPECT_NEAR(polygon->points[i].nCol, kCoastPixels[i].x, 1) << i;
        EXPECT_NEAR(polygon->points[i].nRow, kCoastPixels[i].y, 1) << i;
    }
    ExpectTheCoast();
}

TEST_F(OverlayTest, ShapeOutlinesAreDrawnAsCoastLines)
{
    std::vector<double> lons, lats;
    for (const CPoint& p : kCoastPixels) {
        double lon = 0, lat = 0;
        Degrees(p, lon, lat);
        lons.push_back(lon);
        lats.push_back(lat);
    }
    WvShape shape;
    const int start = 0;
    ASSERT_EQ(shape.SetVertices(3, 1, &start, nullptr, static_cast<int>(lons.size()), lons.data(), lats.data()), 1);
    CTypedPtrList<CPtrList, WvShape*> shapes;
    shapes.AddTail(&shape);
    WvUIUtil::DrawCoastLine(m_dc.get(), m_item.get(), &shapes);
    ExpectTheCoast();
}

TEST_F(OverlayTest, GraticuleFollowsTheItemsSettings)
{
    m_item->SetGrid(0.2f, 0.2f);
    m_item->SetGridColor(RGB(0, 255, 0), RGB(255, 0, 0), TRUE);
    m_item->SetGridLineSize(1);
    int columns = 0, rows = 0;
    const int* xs = m_item->GetGridDataX(columns);
    const int* ys = m_item->GetGridDataY(rows);
    ASSERT_NE(xs, nullptr);
    ASSERT_NE(ys, nullptr);
    std::vector<CPoint> inside;
    for (int k = 0; k < columns * rows; ++k)
        if (xs[k] >= 20 && xs[k] < kWidth - 20 && ys[k] >= 20 && ys[k] < kHeight - 20)
            inside.emplace_back(xs[k], ys[k]);
    ASSERT_FALSE(inside.empty()) << "no crossing inside the image";

    auto lineNear = [&](CPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel(p.x + dx, p.y + dy) == RGB(0, 255, 0))
                    return true;
        return false;
    };
    m_item->SetShowGraticule(0);
    WvUIUtil::DrawGraticule(m_dc.get(), m_item.get());
    for (const CPoint& p : inside)
        EXPECT_FALSE(lineNear(p)) << "hidden graticule at " << p.x << "," << p.y;
    m_item->SetShowGraticule(1);
    WvUIUtil::DrawGraticule(m_dc.get(), m_item.get());
    for (const CPoint& p : inside)
        EXPECT_TRUE(lineNear(p)) << "crossing at " << p.x << "," << p.y;
}

}  // namespace
