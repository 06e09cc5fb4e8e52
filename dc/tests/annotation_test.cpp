// Annotations in their own colours and as the mask silhouette: handles,
// the grey and RGB(0, 0, 1) mask colours, filled areas against the true
// area of the shape, distance labels and captions.
#include "WvDC/WvDCAnnotation.h"

#include "WvParm/WvParmAnnotation.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace {

constexpr COLORREF kLine = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 255, 0);
constexpr COLORREF kText = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// A COLORREF holds blue in its third byte, so this is RGB(0, 0, 1): almost black, yet distinct
// from the mask's background of 0.
constexpr COLORREF kMaskInside = 0x010000;

// Turns the pixel into a COLORREF, so that it compares directly with the constants above.
COLORREF AnnotationPixel(const WvMemDC& dc, int x, int y)
{
    const QColor c = dc.GetSelectedImage().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Counts exact colours over the whole picture. A colour that does not occur has no entry, so
// count() tells whether it was drawn at all.
std::map<COLORREF, int> Histogram(const WvMemDC& dc)
{
    std::map<COLORREF, int> counts;
    const CRect r = dc.GetRect();
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            ++counts[AnnotationPixel(dc, x, y)];
    return counts;
}

// Line, fill and text get three different pure colours, so a pixel's colour tells which part
// painted it. Text alignment 0 keeps captions out of the picture.
WvParmAnnotation Record(int type, CRect rect, bool fill)
{
    WvParmAnnotation a(type);
    a.SetRect(rect);
    a.SetColor(kLine, kFill, kText);
    a.SetShowFill(fill ? 1 : 0);
    a.SetTextAlign(0);
    return a;
}

// Draws one record on a fresh context. For a mask, the black background and the value 128, which
// the tests expect as kGrey, must be set before DrawData.
std::unique_ptr<WvDCAnnotation> Draw(WvParmAnnotation& a, bool mask, CRect rect)
{
    auto dc = std::make_unique<WvDCAnnotation>(nullptr, &rect);
    if (mask) {
        dc->SetBackgroundColor(0, TRUE);
        dc->SetTrans(128);
    }
    dc->DrawData(&a, mask ? TRUE : FALSE, 1.0f);
    return dc;
}

// One annotation type with the handle and point counts it must report, and the colour expected at
// one inner pixel in each of the two drawing modes.
struct TypeCase {
    int type;
    bool fill;
    int handles;
    int points;
    CPoint inside;  // a pixel away from every outline
    COLORREF normalInside;
    COLORREF maskInside;
};

TEST(AnnotationTest, EveryTypeHasItsHandlesAndMaskColours)
{
    const CRect box(0, 0, 120, 80);
    // Type 7 stands for an unknown type: no handles, no points, and only the background in the
    // picture. An unfilled rectangle still marks its inside in the mask, while a text or a line
    // leaves it 0.
    const TypeCase cases[] = {
        {ANNO_LINE, false, 2, 0, {60, 20}, RGB(255, 255, 255), 0},
        {ANNO_RECT, false, 8, 5, {60, 40}, RGB(255, 255, 255), kMaskInside},
        {ANNO_RECT, true, 8, 5, {60, 40}, kFill, kGrey},
        {ANNO_ELLIPSE, true, 8, 0, {60, 40}, kFill, kGrey},
        {ANNO_TEXT, false, 8, 5, {60, 40}, RGB(255, 255, 255), 0},
        {ANNO_POLYGON, true, 3, 4, {60, 50}, kFill, kGrey},
        {ANNO_POINT, false, 8, 0, {30, 20}, RGB(255, 255, 255), 0},
        {ANNO_DISTANCE, false, 3, 3, {100, 75}, RGB(255, 255, 255), 0},
        {7, false, 0, 0, {60, 40}, RGB(255, 255, 255), 0},
    };
    for (const TypeCase& c : cases) {
        for (bool mask : {false, true}) {
            WvParmAnnotation a = Record(c.type, box, c.fill);
            if (c.type == ANNO_LINE)
                a.SetLine(10, 40, 110, 40);
            // The other types take their shape from the rectangle set in Record; these two need
            // vertices of their own. At y = 50 the triangle spans x from about 33 to 87, so the
            // probe at 60, 50 is inside.
            if (c.type == ANNO_POLYGON || c.type == ANNO_DISTANCE) {
                for (CPoint p : {CPoint(20, 70), CPoint(100, 70), CPoint(60, 10)})
                    a.AddPoint(WvAnnoPoint(p, 1.0f));
            }
            auto dc = Draw(a, mask, box);
            const std::string what = "type " + std::to_string(c.type) + (c.fill ? " filled" : "") +
                                     (mask ? " mask" : " normal");
            int handles = 0, points = 0;
            dc->GetEdgeRect(handles);
            dc->GetPointList(points);
            EXPECT_EQ(handles, c.handles) << what;
            EXPECT_EQ(points, c.points) << what;
            EXPECT_EQ(AnnotationPixel(*dc, c.inside.x, c.inside.y), mask ? c.maskInside : c.normalInside) << what;
            const auto colours = Histogram(*dc);
            if (mask) {
                // Labels of distances come in their own colours; the shape
                // itself only in the mask's.
                for (const auto& [colour, n] : colours) {
                    if (c.type != ANNO_DISTANCE) {
                        EXPECT_TRUE(colour == 0 || colour == kGrey || colour == kMaskInside)
                            << what << std::hex << " colour " << colour;
                    }
                }
                // On a map count() is 0 or 1, so the sum is 0 only if neither normal colour
                // appears.
                EXPECT_EQ(colours.count(kLine) + colours.count(kFill), 0u) << what;
            }
            // A text without a caption and the unknown type draw no line. Comparing for equality
            // also catches a line that appears where none belongs.
            const bool draws = c.type != ANNO_TEXT && c.type != 7;
            EXPECT_EQ(colours.count(mask ? kGrey : kLine) > 0, draws) << what;
        }
    }
}

TEST(AnnotationTest, MaskWidensLinesAndPointsThreefold)
{
    const CRect box(0, 0, 120, 80);
    for (bool mask : {false, true}) {
        WvParmAnnotation a = Record(ANNO_LINE, box, false);
        a.SetLineThickness(2);
        a.SetLine(10, 40, 110, 40);
        auto dc = Draw(a, mask, box);
        int rows = 0;
        // The line is horizontal and column 60 is far from both ends, so the number of matching
        // rows is its thickness: 2 normally, 3 * 2 = 6 in the mask.
        for (int y = 0; y < 80; ++y)
            rows += AnnotationPixel(*dc, 60, y) == (mask ? kGrey : kLine);
        EXPECT_EQ(rows, mask ? 6 : 2);
    }
}

// Pixels of the fill plus half the outline's against pi a b and the
// shoelace area of the vertices.
TEST(AnnotationTest, FilledEllipseAndPolygonCoverTheirTrueArea)
{
    const CRect box(0, 0, 400, 300);
    WvParmAnnotation ellipse = Record(ANNO_ELLIPSE, box, true);
    WvParmAnnotation polygon = Record(ANNO_POLYGON, box, true);
    const CPoint vertices[5] = {{20, 280}, {380, 250}, {300, 30}, {200, 150}, {60, 20}};
    for (CPoint p : vertices)
        polygon.AddPoint(WvAnnoPoint(p, 0));
    double shoelace = 0;
    // Each edge adds a cross product, and the modulo closes the last vertex to the first. The sum
    // is twice the signed area, here -114600, hence the absolute value and the half: 57300 pixels.
    for (int i = 0; i < 5; ++i) {
        const CPoint p = vertices[i], q = vertices[(i + 1) % 5];
        shoelace += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The ellipse's axes are 399 and 299, the distances between the first and last pixels of a 400
    // x 300 box, which gives about 93699 pixels.
    const double trueArea[2] = {std::numbers::pi * 399 / 2 * 299 / 2, std::abs(shoelace) / 2};
    int k = 0;
    for (WvParmAnnotation* a : {&ellipse, &polygon}) {
        auto dc = Draw(*a, false, box);
        const auto colours = Histogram(*dc);
        // The outline is centred on the true edge, so about half of its pixels lie inside. at()
        // throws if a colour is missing, which fails the test too.
        const double drawn = colours.at(kFill) + colours.at(kLine) / 2.0;
        EXPECT_NEAR(drawn / trueArea[k], 1.0, 0.01) << "shape " << k << " drawn " << drawn;
        ++k;
    }
}

// Codes run clockwise from 1 at the top left corner: odd ones are corners, even ones the middles
// of edges, and 0 is a miss.
TEST(AnnotationTest, HandleCodesFollowTheEdges)
{
    const CRect box(0, 0, 100, 60);
    WvParmAnnotation a = Record(ANNO_RECT, box, false);
    auto dc = Draw(a, false, box);
    struct Hit {
        CPoint at;
        int code;
        CPoint centre;
    };
    // Each hit lies at most 3 pixels from its handle in either direction, some of them outside the
    // box; 30, 30 is far from all handles.
    const Hit hits[] = {{{1, 2}, 1, {0, 0}},   {{52, -3}, 2, {50, 0}},  {{99, 1}, 3, {100, 0}},
                        {{97, 30}, 4, {100, 30}}, {{100, 60}, 5, {100, 60}}, {{50, 58}, 6, {50, 60}},
                        {{-2, 57}, 7, {0, 60}},  {{3, 31}, 8, {0, 30}},   {{30, 30}, 0, {0, 0}}};
    for (const Hit& h : hits) {
        // Both outputs start with values no handle has, so a call that leaves them unwritten is
        // noticed. A miss must set the index to -1.
        CPoint centre(-1, -1);
        int index = 99;
        EXPECT_EQ(dc->PtInEdge(h.at, centre, index), h.code) << h.at.x << "," << h.at.y;
        if (h.code != 0)
            EXPECT_EQ(centre, h.centre) << h.code;
        else
            EXPECT_EQ(index, -1);
    }
}

TEST(AnnotationTest, DistanceLabelsAndCaptionsAppearWhereTheyBelong)
{
    const CRect box(0, 0, 240, 160);
    WvParmAnnotation d = Record(ANNO_DISTANCE, box, false);
    d.SetDistanceType(2);
    const float distances[3] = {0.0f, 1.5f, 2.0f};
    const CPoint at[3] = {{10, 10}, {100, 60}, {10, 110}};
    for (int i = 0; i < 3; ++i)
        d.AddPoint(WvAnnoPoint(at[i], distances[i]));
    ASSERT_EQ(d.GetDistanceTypeString(-1), CString("km"));
    auto dc = Draw(d, false, box);
    // Each label is a white box with near-black text right and below its vertex.
    for (const CPoint& p : at) {
        // The normal background is white as well, so this pixel alone proves no label; the count
        // of text pixels below does.
        EXPECT_EQ(AnnotationPixel(*dc, p.x + 4, p.y + 4), RGB(255, 255, 255));
        int ink = 0;
        for (int y = p.y + 4; y < p.y + 20; ++y)
            for (int x = p.x + 4; x < p.x + 40; ++x)
                ink += AnnotationPixel(*dc, x, y) == RGB(1, 1, 1);
        EXPECT_GT(ink, 10) << p.x << "," << p.y;
    }

    // Alignment 5 centres the caption; 0 draws none.
    for (int align : {0, 5}) {
        WvParmAnnotation r = Record(ANNO_RECT, box, false);
        r.SetText("WWWW");
        r.SetTextAlign(align);
        auto c = Draw(r, false, box);
        // The picture is split at its middle lines, x = 120 and y = 80, and text pixels are
        // counted on each side.
        int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0, ink = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x)
                if (AnnotationPixel(*c, x, y) == kText) {
                    ++ink;
                    inkLeft += x < 120;
                    inkRight += x >= 120;
                    inkTop += y < 80;
                    inkBottom += y >= 80;
                }
        if (align == 0) {
            EXPECT_EQ(ink, 0);
            continue;
        }
        EXPECT_GT(ink, 20);
        // A W is nearly symmetric from left to right but not from top to bottom, so the vertical
        // balance has the wider tolerance.
        EXPECT_NEAR(inkLeft, inkRight, ink / 5);
        EXPECT_NEAR(inkTop, inkBottom, ink / 3);
    }
}

}  // namespace
