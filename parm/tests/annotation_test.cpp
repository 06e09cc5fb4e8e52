// One annotation: defaults by shape, geometry (boxes, ellipses, moves),
// vertices, distances against hypot, copies and the class-wide unit.
#include "WvParm/WvParmAnnotation.h"

#include "WvUtil/WvMath.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using talvtest::ExpectRect;

// Builds an annotation and appends the points in order through AddPoint, which must return 1 for
// each. A shape that holds no vertices fails that check, but the helper still returns the
// annotation.
WvParmAnnotation WithVertices(int type, std::initializer_list<CPoint> points)
{
    WvParmAnnotation a(type);
    for (CPoint p : points)
        EXPECT_EQ(a.AddPoint(WvAnnoPoint(p)), 1);
    return a;
}

TEST(Annotation, DefaultsFollowTheShape)
{
    // The last field says whether GetPointList returns a list right after construction. A vertex
    // shape owns an empty list from the start, so a null pointer tells the kind of shape and not
    // that it has no points.
    struct Case {
        int type;
        const char* name;
        int showLine;
        int showText;
        bool vertices;
    };
    // Types 0 to 6 each get a name ending in 1. The values 7 and -1 lie on either side of that
    // range: they still construct, with an empty name, a visible line and no vertex list.
    const Case cases[] = {
        {0, "Line 1", 1, 0, true},     {1, "Rect 1", 1, 0, false},
        {2, "Ellipse 1", 1, 0, false}, {3, "Text 1", 0, 1, false},
        {4, "Polygon 1", 1, 0, true},  {5, "Point 1", 1, 0, false},
        {6, "Distance 1", 1, 0, true}, {7, "", 1, 0, false},
        {-1, "", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const WvParmAnnotation a(c.type);
        EXPECT_EQ(a.GetType(), c.type);
        EXPECT_EQ(a.GetName(), c.name);
        EXPECT_EQ(a.IsLine(), c.showLine);
        EXPECT_EQ(a.IsText(), c.showText);
        EXPECT_EQ(a.GetPointList() != nullptr, c.vertices);
        EXPECT_EQ(a.GetCount(), 0);
    }

    const WvParmAnnotation a(ANNO_ELLIPSE);
    EXPECT_EQ(a.GetRotateAngle(), 0.0f);
    EXPECT_EQ(a.GetText(), "");
    EXPECT_EQ(a.GetTextAlign(), 4);
    EXPECT_EQ(a.IsFill(), 0);
    EXPECT_EQ(a.IsArea(), 0);
    EXPECT_EQ(a.GetLineColor(), 0u);
    EXPECT_EQ(a.GetFillColor(), RGB(255, 255, 255));
    EXPECT_EQ(a.GetTextColor(), 0u);
    EXPECT_EQ(a.GetLineThickness(), 1);
    EXPECT_EQ(a.GetLineStyle(), 0);
    EXPECT_EQ(a.GetDistanceType(), 2);
    EXPECT_EQ(a.GetArea(), 0.0f);
    // This 10 by 10 rectangle at the origin is the starting point for the tests below that move or
    // measure an annotation without first setting its rectangle.
    ExpectRect(a.GetRect(), 0, 0, 10, 10);

    LOGFONTA font;
    // The call must succeed before the fields are read, because font is not initialised. Fields
    // are compared one by one since bytes after the end of the face name need not match.
    ASSERT_EQ(a.GetFont(font), 1);
    const LONG ints[] = {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation,
                         font.lfWeight};
    const LONG expectedInts[] = {80, 0, 0, 0, 400};
    EXPECT_TRUE(std::equal(std::begin(ints), std::end(ints), std::begin(expectedInts)));
    const BYTE bytes[] = {font.lfItalic,   font.lfUnderline,     font.lfStrikeOut,
                          font.lfCharSet,  font.lfOutPrecision,  font.lfClipPrecision,
                          font.lfQuality,  font.lfPitchAndFamily};
    const BYTE expectedBytes[] = {0, 0, 0, 1, 2, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expectedBytes, sizeof bytes), 0);
    EXPECT_STREQ(font.lfFaceName, "Arial");

    // A name given to the constructor replaces "Polygon 1", and this constructor must still create
    // the vertex list.
    const WvParmAnnotation named(ANNO_POLYGON, "coast");
    EXPECT_EQ(named.GetName(), "coast");
    EXPECT_NE(named.GetPointList(), nullptr);
}

TEST(Annotation, TheClassWideUnitReachesOnlyLaterAnnotations)
{
    // The order matters: one annotation is built before the class-wide unit changes and two after
    // it, one through each constructor.
    const WvParmAnnotation before(ANNO_DISTANCE);
    WvParmAnnotation::SetDistanceTypePermanent(WV_DISTANCE_MILE);
    const WvParmAnnotation after(ANNO_DISTANCE);
    const WvParmAnnotation afterNamed(ANNO_LINE, "named");
    // The setting outlives this test, so the unit goes back to 2 before anything is checked. Tests
    // that expect the default of 2 would otherwise depend on the order in which they run.
    WvParmAnnotation::SetDistanceTypePermanent(2);

    EXPECT_EQ(before.GetDistanceType(), 2);
    EXPECT_EQ(after.GetDistanceType(), WV_DISTANCE_MILE);
    EXPECT_EQ(afterNamed.GetDistanceType(), WV_DISTANCE_MILE);
    // Without an argument the text follows the annotation's own unit, still mile although the
    // class-wide unit is 2 again. With an argument that unit is named instead, and the unknown 9
    // falls back to km.
    EXPECT_EQ(after.GetDistanceTypeString(), "mile");
    EXPECT_EQ(after.GetDistanceTypeString(0), "pixel");
    EXPECT_EQ(after.GetDistanceTypeString(1), "m");
    EXPECT_EQ(after.GetDistanceTypeString(2), "km");
    EXPECT_EQ(after.GetDistanceTypeString(9), "km");
}

TEST(Annotation, BoundaryBoxesAreExactAnywhere)
{
    struct Case {
        int type;
        std::vector<CPoint> points;
        float zoom;
        CRect expected;
    };
    // Right and bottom are the largest coordinates themselves, with no extra pixel. A distance
    // shape adds a margin of 100 by 40 at zoom 100, scaled by 100 / zoom. At zoom 200 it is 50 by
    // 20, so left is 10 - 50 = -40 and bottom is 20 + 20 = 40. The all-negative polygon fails if a
    // maximum starts from 0, and a single vertex gives a box of zero size.
    const Case cases[] = {
        {ANNO_LINE, {{10, 20}, {30, 5}}, 100.0f, {10, 5, 30, 20}},
        {ANNO_DISTANCE, {{10, 20}, {30, 5}}, 100.0f, {-90, -35, 130, 60}},
        {ANNO_DISTANCE, {{10, 20}, {30, 5}}, 200.0f, {-40, -15, 80, 40}},
        {ANNO_DISTANCE, {{10, 20}, {30, 5}}, 50.0f, {-190, -75, 230, 100}},
        // Beyond column 5000 of the 5567 x 5685 scene.
        {ANNO_LINE, {{6000, 100}, {6100, 200}}, 100.0f, {6000, 100, 6100, 200}},
        {ANNO_POLYGON, {{5200, 5600}, {5566, 5684}, {5300, 5100}}, 100.0f, {5200, 5100, 5566, 5684}},
        // Left of and above the image.
        {ANNO_POLYGON, {{-30, -40}, {-10, -5}, {-20, -60}}, 100.0f, {-30, -60, -10, -5}},
        {ANNO_POLYGON, {{0, 0}, {5566, 5684}, {2783, 100}}, 100.0f, {0, 0, 5566, 5684}},
        {ANNO_LINE, {{7, 7}}, 100.0f, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " zoom " << c.zoom);
        WvParmAnnotation a(c.type);
        for (CPoint p : c.points)
            a.AddPoint(WvAnnoPoint(p));
        const CRect box = a.CalcBoundaryRect(c.zoom);
        ExpectRect(box, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        // CalcBoundaryRect also stores its result as the annotation's rectangle, so a later
        // GetRect must agree with the returned box.
        ExpectRect(a.GetRect(), c.expected.left, c.expected.top, c.expected.right,
                   c.expected.bottom);
    }

    // Shapes held as a rectangle, and vertex shapes without vertices, keep theirs.
    for (float zoom : {25.0f, 100.0f, 400.0f}) {
        WvParmAnnotation rect(ANNO_RECT);
        rect.SetRect(1, 2, 3, 4);
        ExpectRect(rect.CalcBoundaryRect(zoom), 1, 2, 3, 4);
        // With no vertices there is nothing to enclose, so even a distance shape adds no margin
        // and the default rectangle comes back at each zoom.
        WvParmAnnotation empty(ANNO_DISTANCE);
        ExpectRect(empty.CalcBoundaryRect(zoom), 0, 0, 10, 10);
    }
}

TEST(Annotation, EllipseAndTextPositionUseTheRectangle)
{
    struct Case {
        CRect rect;
        CPoint centre;
        int rx, ry;
    };
    // Centres are the sum of opposite edges halved toward zero: (-5 + 0) / 2 is -2, whereas left
    // plus half the width would give -5 + 2 = -3. Radii are the signed width and height halved, so
    // the reversed rectangle gives (4 - 10) / 2 = -3 and is not put in order first.
    const Case cases[] = {
        {{0, 0, 5, 7}, {2, 3}, 2, 3},
        {{-5, -5, 0, 0}, {-2, -2}, 2, 2},
        {{10, 20, 4, 8}, {7, 14}, -3, -6},  // not normalised
    };
    for (const Case& c : cases) {
        WvParmAnnotation a(ANNO_ELLIPSE);
        a.SetEllipse(c.rect);
        CPoint centre;
        int rx = 0, ry = 0;
        ASSERT_EQ(a.GetEllipse(centre, rx, ry), 1);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(rx, c.rx);
        EXPECT_EQ(ry, c.ry);
    }

    WvParmAnnotation a(ANNO_ELLIPSE);
    // A centre and radii are stored as a rectangle: 100 - 10 and 100 - 20 give the top left
    // corner, 100 + 10 and 100 + 20 the bottom right.
    a.SetEllipse(CPoint(100, 100), 10, 20);
    ExpectRect(a.GetEllipse(), 90, 80, 110, 120);
    CPoint topLeft;
    CSize size;
    a.GetRect(topLeft, size);
    EXPECT_EQ(topLeft, CPoint(90, 80));
    EXPECT_EQ(size, CSize(20, 40));
    // The second argument is a size and not a corner, so right is 3 + 5 = 8 and bottom is 4 + 6 =
    // 10.
    a.SetRect(CPoint(3, 4), CSize(5, 6));
    ExpectRect(a.GetRect(), 3, 4, 8, 10);

    WvParmAnnotation text(ANNO_TEXT);
    // Placing text shrinks the rectangle to one pixel at the position. The default width and
    // height are not carried along.
    text.SetTextPos(CPoint(7, 8));
    ExpectRect(text.GetRect(), 7, 8, 8, 9);
    EXPECT_EQ(text.GetTextPos(), CPoint(7, 8));
}

TEST(Annotation, OffsetMovesByShape)
{
    WvParmAnnotation rect(ANNO_RECT);
    EXPECT_EQ(rect.Offset(5, -5), 1);
    ExpectRect(rect.GetRect(), 5, -5, 15, 5);

    WvParmAnnotation line = WithVertices(ANNO_LINE, {{1, 1}, {4, 5}});
    EXPECT_EQ(line.Offset(CPoint(10, 20)), 1);
    EXPECT_EQ(line.GetPoint(0), CPoint(11, 21));
    EXPECT_EQ(line.GetPoint(1), CPoint(14, 25));
    // Offset shifts the stored rectangle by the same amount as the vertices. It does not refit it:
    // the default 0, 0, 10, 10 moves to 10, 20, 20, 30, although the vertices span only 11 to 14
    // by 21 to 25.
    ExpectRect(line.GetRect(), 10, 20, 20, 30);

    WvParmAnnotation empty(ANNO_POLYGON);
    // For a vertex shape the result tells whether vertices moved. An empty polygon returns 0, yet
    // its rectangle has moved, so callers cannot read 0 as "nothing changed".
    EXPECT_EQ(empty.Offset(1, 1), 0);
    ExpectRect(empty.GetRect(), 1, 1, 11, 11);

    // A type outside the known shapes is left alone entirely: the result is 0 and the rectangle
    // keeps its place.
    WvParmAnnotation none(7);
    EXPECT_EQ(none.Offset(5, 5), 0);
    ExpectRect(none.GetRect(), 0, 0, 10, 10);
}

TEST(Annotation, DistancesAreSegmentLengthsInTheUnit)
{
    // Metres a pixel and the unit's metres; a mile is 1609.344 m.
    const double perUnit[] = {0.0, 1.0, 1000.0, 1609.344};
    const std::vector<CPoint> points = {{0, 0}, {3, 4}, {3, 10}, {5566, 5684}, {-20, 7}};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        WvParmAnnotation a(ANNO_DISTANCE);
        a.SetDistanceType(type);
        // Each vertex starts with a false distance of 99, so a value that CalcAllDistance fails to
        // overwrite shows up, including the one at index 0.
        for (CPoint p : points)
            a.AddPoint(WvAnnoPoint(p, 99.0f));
        a.CalcAllDistance();
        // A vertex holds the length of the segment that ends at it, so the first one has no
        // segment and must be 0.
        EXPECT_EQ(a.GetDistance(0), 0.0f);
        for (size_t i = 1; i < points.size(); ++i) {
            const double pixels = std::hypot(double(points[i].x - points[i - 1].x),
                                             double(points[i].y - points[i - 1].y));
            // A pixel counts as 500 m. Five pixels are 2500 m, or 2500 / 1609.344 = about 1.553
            // miles. Type 0 stays in pixels and must skip the division, because its table entry is
            // 0.
            const double expected = type == 0 ? pixels : pixels * 500.0 / perUnit[type];
            // The tolerance is relative, as lengths run from a few pixels to several thousand. It
            // needs neighbouring points to differ, since equal ones would leave no tolerance at
            // all.
            EXPECT_NEAR(a.GetDistance(static_cast<int>(i)), expected, expected * 1e-6);
            EXPECT_NEAR(a.CalcDistance(points[i - 1], points[i]), expected, expected * 1e-6);
        }
    }

    // Known distances: 0, 5, 6 pixels are 0, 2500, 3000 m and 0, 2.5, 3 km.
    WvParmAnnotation km = WithVertices(ANNO_DISTANCE, {{0, 0}, {3, 4}, {3, 10}});
    km.SetDistanceType(2);
    km.CalcAllDistance();
    EXPECT_FLOAT_EQ(km.GetDistance(1), 2.5f);
    // The value is the second segment alone, 6 pixels, and not the running total of 5.5 km.
    EXPECT_FLOAT_EQ(km.GetDistance(2), 3.0f);
}

TEST(Annotation, VertexOperations)
{
    WvParmAnnotation polygon = WithVertices(ANNO_POLYGON, {{1, 2}, {3, 4}, {5, 6}});
    // A polygon has no line start, so the getter returns a marker point at -999, -999 and does not
    // fall back on the first vertex.
    WvAnnoPoint start = polygon.GetLineStart();
    EXPECT_EQ(start.GetPoint(), CPoint(-999, -999));
    EXPECT_EQ(start.GetDistance(), 0.0f);
    // The value 77 is neither a coordinate of the polygon nor zero, so it shows that a refused
    // GetLine leaves its outputs untouched.
    int x1 = 77, y1 = 77, x2 = 77, y2 = 77;
    EXPECT_EQ(polygon.GetLine(x1, y1, x2, y2), 0);
    EXPECT_EQ(x1 + y1 + x2 + y2, 4 * 77);

    // An empty or missing source keeps the vertices.
    WvParmAnnotation::PointList empty;
    EXPECT_EQ(polygon.SetPolygon(&empty), 0);
    EXPECT_EQ(polygon.SetPolygon(nullptr), 0);
    EXPECT_EQ(polygon.GetCount(), 3);

    EXPECT_EQ(polygon.SetDistance(1, 7.5f), 1);
    // Moving a vertex replaces only its position. The distance set just before stays at 7.5 and is
    // not worked out again.
    EXPECT_EQ(polygon.SetPoint(1, CPoint(30, 40)), 1);
    EXPECT_EQ(polygon.GetAnnoPoint(1).GetPoint(), CPoint(30, 40));
    EXPECT_EQ(polygon.GetAnnoPoint(1).GetDistance(), 7.5f);
    // Removal closes the gap: the old vertex 1 becomes vertex 0 and two remain. That makes 2 the
    // first index past the end in the loop below.
    EXPECT_EQ(polygon.RemovePoint(0), 1);
    EXPECT_EQ(polygon.GetPoint(0), CPoint(30, 40));
    for (int bad : {-1, 2, 100}) {
        SCOPED_TRACE(bad);
        // The two getters fail differently. The one with an output argument returns 0 and leaves
        // the point as it was, while the one that returns a point gives 0, 0.
        CPoint p(8, 8);
        EXPECT_EQ(polygon.GetPoint(bad, p), 0);
        EXPECT_EQ(p, CPoint(8, 8));
        EXPECT_EQ(polygon.GetPoint(bad), CPoint(0, 0));
        EXPECT_EQ(polygon.GetAnnoPoint(bad).GetPoint(), CPoint(0, 0));
        EXPECT_EQ(polygon.GetDistance(bad), 0.0f);
        EXPECT_EQ(polygon.SetPoint(bad, CPoint()), 0);
        EXPECT_EQ(polygon.SetDistance(bad, 1.0f), 0);
        EXPECT_EQ(polygon.RemovePoint(bad), 0);
    }

    WvParmAnnotation line(ANNO_LINE);
    // The line receives the polygon's two remaining vertices, including the stored distance of 7.5
    // on the first, which GetLineStart reports as 0.
    ASSERT_EQ(line.SetPolygon(polygon.GetPolygon()), 1);
    EXPECT_EQ(line.GetCount(), 2);
    EXPECT_EQ(line.GetLineStart().GetPoint(), CPoint(30, 40));
    EXPECT_EQ(line.GetLineStart().GetDistance(), 0.0f);  // stored 7.5
    EXPECT_EQ(line.SetLine(1, 2, 3, 4), 1);
    CPoint a, b;
    ASSERT_EQ(line.GetLine(a, b), 1);
    EXPECT_EQ(a, CPoint(1, 2));
    EXPECT_EQ(b, CPoint(3, 4));
    EXPECT_EQ(line.GetLineEnd().GetPoint(), CPoint(3, 4));
    EXPECT_EQ(line.OffsetPolygon(CPoint(-1, -2)), 1);
    EXPECT_EQ(line.GetPoint(1), CPoint(2, 2));

    // Shapes without vertices refuse vertex operations.
    WvParmAnnotation rect(ANNO_RECT);
    EXPECT_EQ(rect.AddPoint(WvAnnoPoint()), 0);
    EXPECT_EQ(rect.SetLine(0, 0, 1, 1), 0);
    EXPECT_EQ(rect.SetPolygon(line.GetPolygon()), 0);
    EXPECT_EQ(rect.OffsetPolygon(CPoint(1, 1)), 0);
    EXPECT_EQ(rect.GetCount(), 0);
    EXPECT_EQ(rect.GetPolygon(), nullptr);
}

TEST(Annotation, CopiesOwnTheirVertices)
{
    WvParmAnnotation line = WithVertices(ANNO_LINE, {{1, 1}, {2, 2}});
    line.SetName("route");
    line.SetColor(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
    line.SetRect(5, 6, 7, 8);

    // The copy has its own vertex list, so moving its first vertex must not reach the original.
    WvParmAnnotation copy(line);
    copy.SetPoint(0, CPoint(100, 100));
    EXPECT_EQ(line.GetPoint(0), CPoint(1, 1));
    EXPECT_EQ(copy.GetName(), "route");
    EXPECT_EQ(copy.GetFillColor(), RGB(4, 5, 6));
    ExpectRect(copy.GetRect(), 5, 6, 7, 8);

    // A rectangle taking a line becomes a line; its rectangle stays.
    WvParmAnnotation target(ANNO_RECT);
    target.SetRect(-1, -1, 1, 1);
    // SetParameter changes the type and builds a separate vertex list. With a vertex shape as the
    // source, the target keeps its own rectangle, unlike the assignment at the end of this test.
    ASSERT_EQ(target.SetParameter(line), 1);
    EXPECT_EQ(target.GetType(), ANNO_LINE);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_NE(target.GetPolygon(), line.GetPolygon());
    ExpectRect(target.GetRect(), -1, -1, 1, 1);

    // A line taking a rectangle drops its vertices and takes the rectangle.
    WvParmAnnotation rect(ANNO_RECT);
    rect.SetRect(10, 20, 30, 40);
    ASSERT_EQ(target.SetParameter(rect), 1);
    EXPECT_EQ(target.GetType(), ANNO_RECT);
    EXPECT_EQ(target.GetPolygon(), nullptr);
    ExpectRect(target.GetRect(), 10, 20, 30, 40);

    WvParmAnnotation assigned(ANNO_TEXT);
    // Assignment takes the rectangle as well as the type and vertices, so 5, 6, 7, 8 arrives where
    // SetParameter left the old one.
    assigned = line;
    EXPECT_EQ(assigned.GetType(), ANNO_LINE);
    EXPECT_EQ(assigned.GetCount(), 2);
    ExpectRect(assigned.GetRect(), 5, 6, 7, 8);
}

}  // namespace
