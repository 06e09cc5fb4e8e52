/*
 * Checks the drawing helpers: turning points and boxes, angles, Bezier ellipses, scale units and
 * degree texts. Results are compared with hand-worked cases and with the standard library in
 * double precision. The random cases use fixed seeds, so a failure can be repeated. Pixel results
 * are whole numbers, so the tolerances come from how each helper rounds.
 */
#include "WvCommonObj/WvUICommonObjUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

using U = WvUICommonObjUtil;

TEST(CommonObjGeometry, RotatePointForwardInverseAndRounding)
{
    EXPECT_EQ(U::RotatePoint(0, 0, 10, 0, 90, 0), CPoint(0, 10));
    EXPECT_EQ(U::RotatePoint(0, 0, 10, 0, 90, 1), CPoint(0, -10));
    EXPECT_EQ(U::RotatePoint(3, 4, 17, -9, 0, 0), CPoint(17, -9));
    EXPECT_EQ(U::RotatePoint(3, 4, 17, -9, 0, 1), CPoint(17, -9));
    // Negative results truncate toward zero: -0.7 gives 0, 0.5 rounds up.
    EXPECT_EQ(U::RotatePoint(0, 0, 1, 0, 135, 0), CPoint(0, 1));

    // Against the rotation matrix in double precision, and back again.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-2000, 2000);
    std::uniform_real_distribution<float> angle(-360, 360);
    for (int i = 0; i < 500; ++i) {
        const int cx = coord(rng), cy = coord(rng), x = coord(rng), y = coord(rng);
        const float a = angle(rng);
        const double r = a * 0.017453292519943295;
        const double X = (x - cx) * std::cos(r) - (y - cy) * std::sin(r);
        const double Y = (x - cx) * std::sin(r) + (y - cy) * std::cos(r);
        const CPoint p = U::RotatePoint(cx, cy, x, y, a, 0);
        // Cutting a negative result loses up to a whole pixel; the extra 0.01 is room for single
        // precision.
        EXPECT_NEAR(p.x, cx + X, 1.01) << a;
        EXPECT_NEAR(p.y, cy + Y, 1.01) << a;
        const CPoint back = U::RotatePoint(cx, cy, p.x, p.y, a, 1);
        // An error of one pixel on each axis is up to 1.41 after turning back, and the second
        // rounding adds up to 1. That makes 2.41 at most, so whole pixels differ by 2 or less.
        EXPECT_LE(std::abs(back.x - x), 2);
        EXPECT_LE(std::abs(back.y - y), 2);
    }
}

TEST(CommonObjGeometry, RotateRangeRectAndPoints)
{
    int x0, y0, x1, y1;
    // Sizes 11 and 21 mean pixels 0..10 and 0..20. The far corner (10, 20) turns to (-20, 10),
    // which gives the box below.
    EXPECT_EQ(U::GetRotateRange(90, 11, 21, x0, y0, x1, y1), 1);
    EXPECT_EQ(x0, -20);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 10);
    U::GetRotateRange(0, 11, 21, x0, y0, x1, y1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 20);

    // The box of the corners turned a quarter about the centre (20, 10):
    // x from 10 to 30, y from -10 to 30, each within the rounding's pixel.
    CRect rect(0, 0, 40, 20);
    U::RotateRect(90, rect);
    EXPECT_NEAR(rect.left, 10, 1);
    EXPECT_NEAR(rect.top, -10, 1);
    EXPECT_NEAR(rect.right, 30, 1);
    EXPECT_NEAR(rect.bottom, 30, 1);

    // Rotate is the inverse of the forward RotatePoint.
    CPoint points[2] = {{0, 10}, {5, 5}};
    U::Rotate(90, CPoint(0, 0), points, 2);
    EXPECT_EQ(points[0], CPoint(10, 0));
    EXPECT_EQ(points[1], CPoint(5, -5));
    EXPECT_EQ(U::ConvertPointData2DC(3, 4, 1000), CPoint(3, 4));
    int ox = 0, oy = 0;
    EXPECT_EQ(U::ConvertPointData2DC(3, 4, 1000, ox, oy), CPoint(3, 4));
    // With 3 and 4 this is 34, so one check covers both outputs and would notice them swapped.
    EXPECT_EQ(ox * 10 + oy, 34);
}

// Against atan2 with the screen's y axis pointing down.
TEST(CommonObjGeometry, CalcAngleMatchesAtan2AndStaysInRange)
{
    EXPECT_FLOAT_EQ(U::CalcAngle(0, 0, 10, 0), 0);
    EXPECT_FLOAT_EQ(U::CalcAngle(0, 0, 0, -10), 90);
    EXPECT_FLOAT_EQ(U::CalcAngle(0, 0, -10, 0), 180);
    EXPECT_FLOAT_EQ(U::CalcAngle(0, 0, 0, 10), 270);
    EXPECT_FLOAT_EQ(U::CalcAngle(5, 5, 5, 5), 0);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-100000, 100000);
    for (int i = 0; i < 2000; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // Equal points have no direction; the 0 they give is checked above.
        if (x1 == x2 && y1 == y2)
            continue;
        const float a = U::CalcAngle(x1, y1, x2, y2);
        ASSERT_FALSE(std::isnan(a));
        ASSERT_GE(a, 0.0f);
        ASSERT_LT(a, 360.0f);
        double expected = std::atan2(-(double(y2) - y1), double(x2) - x1) * 180 / M_PI;
        if (expected < 0)
            expected += 360;
        const double diff = std::fabs(a - expected);
        // Angles just either side of 0 are close although their numbers are not: 359.999 and 0.001
        // differ by 359.998, and the other way round by 0.002.
        EXPECT_LT(std::min(diff, 360 - diff), 0.01) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
    // Nearly flat vectors, where the law of cosines rounds past 1.
    for (int dy : {-1, 1})
        for (int dx : {99999, -99999, 1, -1}) {
            // For (99999, 1) the angle is about 359.9994, which must not round up to 360.
            const float a = U::CalcAngle(0, 0, dx, dy);
            EXPECT_FALSE(std::isnan(a));
            EXPECT_LT(a, 360.0f);
        }
    // The turn between two directions.
    EXPECT_FLOAT_EQ(U::CalcAngle(0.9f, 0.2f, 10.0f, 0.0f, 0.0f, -10.0f), 90);
    EXPECT_FLOAT_EQ(U::CalcAngle(0.0f, 0.0f, 0.0f, -10.0f, 10.0f, 0.0f), -90);
    EXPECT_DOUBLE_EQ(U::CalcLength(0, 0, 3, -4), 5);
}

TEST(CommonObjGeometry, TrigonometryInDegreesClampsInverseArguments)
{
    EXPECT_NEAR(sind(30), 0.5, 1e-7);
    EXPECT_NEAR(cosd(60), 0.5, 1e-7);
    EXPECT_NEAR(tand(45), 1.0, 1e-7);
    EXPECT_NEAR(asind(0.5f), 30, 1e-5);
    EXPECT_NEAR(atand(1), 45, 1e-5);
    // A float just above 1, as rounding can produce, would make acos return NaN without the clamp.
    EXPECT_DOUBLE_EQ(acosd(1.0000001f), 0);
    EXPECT_DOUBLE_EQ(acosd(-1.5f), 180);
    EXPECT_DOUBLE_EQ(asind(1.2f), 90);
    EXPECT_FLOAT_EQ(U::GetRadian(180), 3.14159265f);
}

// The Bezier arcs' midpoints lie on the true ellipse (the constant is half
// of 4/3 (sqrt 2 - 1)).
TEST(CommonObjGeometry, EllipseToBezierFollowsTheEllipse)
{
    CRect rect(100, 50, 501, 251);
    // Four arcs of four points share their ends, which leaves 3 x 4 + 1 points, the last equal to
    // the first.
    CPoint p[13];
    U::EllipseToBezier(rect, p);
    EXPECT_EQ(p[0], CPoint(100, 150));
    EXPECT_EQ(p[3], CPoint(300, 50));
    EXPECT_EQ(p[6], CPoint(500, 150));
    EXPECT_EQ(p[9], CPoint(300, 250));
    EXPECT_EQ(p[12], p[0]);
    EXPECT_EQ(p[2], CPoint(300 - 110, 50));  // trunc(401 x 0.27614...) = 110
    const double cx = 300, cy = 150, rx = 200, ry = 100;
    for (int arc = 0; arc < 4; ++arc) {
        const CPoint* q = p + 3 * arc;
        // A cubic Bezier at its halfway parameter weights its points 1, 3, 3, 1 over 8.
        const double mx = (q[0].x + 3.0 * q[1].x + 3.0 * q[2].x + q[3].x) / 8;
        const double my = (q[0].y + 3.0 * q[1].y + 3.0 * q[2].y + q[3].y) / 8;
        // Dividing by the radii first turns the ellipse into a unit circle, so this is the
        // ellipse's parameter and not the plain direction from the centre.
        const double angle = std::atan2((my - cy) / ry, (mx - cx) / rx);
        EXPECT_NEAR(mx, cx + rx * std::cos(angle), 1.0) << arc;
        EXPECT_NEAR(my, cy + ry * std::sin(angle), 1.0) << arc;
        EXPECT_NEAR(std::hypot((mx - cx) / rx, (my - cy) / ry), 1.0, 0.01) << arc;
    }
}

TEST(CommonObjGeometry, ScaleUnitsDivisorsAndDegreeTexts)
{
    struct Case {
        float minimum, maximum, unit;
    };
    // The units are 1, 2 or 5 times a power of ten: 0 to 37 gets 5, 10 to 260 gets 20. A range of
    // no width gets 0.
    for (const Case& c : {Case{0, 37, 5}, Case{0, 100, 10}, Case{0, 0, 0}, Case{-1, 1, 0.2f}, Case{0, 0.07f, 0.01f},
                          Case{10, 260, 20}, Case{0, 49, 5}}) {
        float a = c.minimum, b = c.maximum, unit = -1;
        U::MakeUnit(a, b, unit);
        EXPECT_FLOAT_EQ(unit, c.unit) << c.minimum << ".." << c.maximum;
    }
    // A reversed range or a NaN leaves the unit as the caller had it, unlike the zero-width range
    // above.
    float a = 5, b = 1, unit = 42;
    U::MakeUnit(a, b, unit);
    EXPECT_FLOAT_EQ(unit, 42);
    b = NAN;
    U::MakeUnit(a, b, unit);
    EXPECT_FLOAT_EQ(unit, 42);

    for (int x = 1; x < 60; x += 7)
        for (int y = 1; y < 200; y += 13)
            ASSERT_EQ(U::CalcGCM(x, y), std::gcd(x, y));
    // 1071 leaves 147 over 462, 462 leaves 21 over 147, and 21 divides 147.
    EXPECT_EQ(U::CalcGCM(1071, 462), 21);
    // Zero gives 0 here where std::gcd would give 5, which is why the loops above start at 1.
    EXPECT_EQ(U::CalcGCM(0, 5), 0);

    EXPECT_STREQ(U::ConvDeg2Dms(128.2f, 1), "128\xCB\x9A");
    // The literal is split because a hex escape takes all the hex digits that follow, so "12"
    // would become part of it.
    EXPECT_STREQ(U::ConvDeg2Dms(128.2f, 2), "128\xCB\x9A" "12'");
    // 0.5125 degrees is 30.75 minutes, and 0.75 minutes is 45 seconds.
    EXPECT_STREQ(U::ConvDeg2Dms(36.5125f, 3), "36\xCB\x9A" "30'45.00\"");
}
