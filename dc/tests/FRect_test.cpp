/*
 * Checks a float rectangle as a value range and as a mapping to pixels. Ranges are built, scaled
 * and shifted first, then values are sent to a pixel rectangle and back, and last come empty
 * ranges and empty rectangles. The tests share only ExpectRange and keep no state between them.
 */
#include "WvDC/FRect.h"

#include <gtest/gtest.h>

namespace {

void ExpectRange(const FRect& r, float xmin, float ymin, float xmax, float ymax)
{
    EXPECT_FLOAT_EQ(r.GetXMin(), xmin);
    EXPECT_FLOAT_EQ(r.GetYMin(), ymin);
    EXPECT_FLOAT_EQ(r.GetXMax(), xmax);
    EXPECT_FLOAT_EQ(r.GetYMax(), ymax);
}

}  // namespace

TEST(FRect, ConstructionSetRectAndExpand)
{
    ExpectRange(FRect(), 0, 0, 10, 10);
    // With TRUE the last two numbers are a width and a height, with FALSE the far corner.
    ExpectRange(FRect(1, 2, 3, 4, TRUE), 1, 2, 4, 6);
    ExpectRange(FRect(1, 2, 3, 4, FALSE), 1, 2, 3, 4);

    FRect about_centre;
    // Negative anchors scale about the centre, here 5, 5; the next case scales about the given
    // point.
    about_centre.Expand(2, -1, -1);
    ExpectRange(about_centre, -5, -5, 15, 15);
    FRect about_origin;
    about_origin.Expand(0.5f, 0, 0);
    ExpectRange(about_origin, 0, 0, 5, 5);

    FRect shifted(0, 0, 10, 10, FALSE);
    shifted.Shift(2, -3);
    ExpectRange(shifted, 2, -3, 12, 7);
    EXPECT_FLOAT_EQ(shifted.GetCenterX(), 7);
    EXPECT_FLOAT_EQ(shifted.GetCenterY(), 2);
}

// y grows upwards: the value range's bottom is the pixel rectangle's bottom.
TEST(FRect, MapsValuesToPixelsAndBack)
{
    const FRect range;
    const CRect pixels(100, 100, 200, 300);
    struct Case {
        float x, y;
        CPoint pixel;
    };
    // For 2.5, 7.5 the pixel is 100 + 0.25 * 100 = 125 across and 300 - 0.75 * 200 = 150 down.
    const Case cases[] = {
        {5, 5, {150, 200}}, {0, 0, {100, 300}}, {10, 10, {200, 100}}, {2.5f, 7.5f, {125, 150}}, {-5, 0, {50, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range.GetPoint(pixels, c.x, c.y), c.pixel) << c.x << "," << c.y;
        float x = 0, y = 0;
        range.GetXY(pixels, c.pixel, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }

    const CRect box = range.GetRect(pixels, 0, 0, 5, 5, FALSE);
    EXPECT_EQ(box, CRect(100, 200, 150, 300));
    EXPECT_EQ(range.GetRect(pixels, 0, 0, 5, 5, TRUE), box);
    EXPECT_EQ(range.GetRect(pixels, FRect(0, 0, 5, 5, FALSE)), box);
}

TEST(FRect, DegenerateRangesMapToTheEdges)
{
    const CRect pixels(100, 100, 200, 300);
    const FRect flat(3, 3, 3, 3, FALSE);
    // A range without extent gives the left and bottom edges for any value.
    EXPECT_EQ(flat.GetPoint(pixels, 99, -7), CPoint(100, 300));
    // Values far outside the range are held far off the surface, no overflow.
    const FRect tiny(0, 0, 1e-30f, 1e-30f, FALSE);
    EXPECT_EQ(tiny.GetPoint(pixels, 1, 0).x, 100 + 1000000000);
    EXPECT_EQ(tiny.GetPoint(pixels, -1, 0).x, 100 - 1000000000);
    float x = 0, y = 0;
    // An empty pixel rectangle gives the range's minimum instead of dividing by zero.
    FRect().GetXY(CRect(5, 5, 5, 5), CPoint(7, 7), x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}
