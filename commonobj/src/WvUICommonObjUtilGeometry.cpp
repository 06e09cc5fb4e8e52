// Plane geometry of image views: degrees, rotations, angles, lengths,
// ellipses as Bezier points, degree texts and scale units.
#include "WvCommonObj/WvUICommonObjUtil.h"

#include <WvDataSet/WvDataSet.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadPerDegree = 0.017453292519943295;

// NaN is passed on as it is; other values are held to the domain of asin and acos.
double Clamp1(float x) { return std::isnan(x) ? x : std::clamp(static_cast<double>(x), -1.0, 1.0); }

// trunc toward zero into the range of a coordinate.
LONG TruncToLong(double v)
{
    // Converting NaN to an integer is undefined, and clamp would not remove it, so it becomes 0
    // here.
    if (std::isnan(v))
        return 0;
    return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Positive values round half up, the others truncate toward zero.
LONG RoundPositive(double v) { return v > 0 ? TruncToLong(v + 0.5) : TruncToLong(v); }

}  // namespace

double sind(float degrees) { return std::sin(degrees * kRadPerDegree); }
double cosd(float degrees) { return std::cos(degrees * kRadPerDegree); }
double tand(float degrees) { return std::tan(degrees * kRadPerDegree); }
double asind(float x) { return std::asin(Clamp1(x)) / kRadPerDegree; }
double acosd(float x) { return std::acos(Clamp1(x)) / kRadPerDegree; }
double atand(float x) { return std::atan(x) / kRadPerDegree; }

float WvUICommonObjUtil::GetRadian(float degrees) { return static_cast<float>(degrees * kRadPerDegree); }

// Bounds of an image turned about its first pixel, measured between pixel centres, hence width - 1
// and height - 1. At 90 degrees a 3 by 2 image has its far corner (2, 1) at (-1, 2), which gives x
// from -1 to 0 and y from 0 to 2.
int WvUICommonObjUtil::GetRotateRange(float angle, int width, int height, int& xMin, int& yMin, int& xMax,
                                      int& yMax)
{
    const float r = GetRadian(angle);
    const float c = std::cos(r), s = std::sin(r);
    const float w = static_cast<float>(width - 1), h = static_cast<float>(height - 1);
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    // Starting from 0 is correct because corner (0, 0) stays at the origin under rotation, so the
    // box contains it.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& p : corners) {
        const float x = p[0] * c - p[1] * s, y = p[0] * s + p[1] * c;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    xMin = TruncToLong(x0);
    yMin = TruncToLong(y0);
    xMax = TruncToLong(x1);
    yMax = TruncToLong(y1);
    return 1;
}

// Turns the points in place, the opposite way to RotatePoint with inverse 0. At 90 degrees about
// (10, 10), the point (11, 10) goes to (10, 9) here and to (10, 11) there. Results are truncated,
// so repeated turns of the same points add up errors.
void WvUICommonObjUtil::Rotate(float angle, const CPoint& centre, CPoint* points, UINT n)
{
    const float r = GetRadian(angle);
    const float c = std::cos(r), s = std::sin(r);
    const auto cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
    // Counting down with the test before the decrement keeps the unsigned index valid, also for n
    // = 0.
    for (UINT i = n; i-- > 0;) {
        const float dx = static_cast<float>(points[i].x) - cx, dy = static_cast<float>(points[i].y) - cy;
        points[i].x = TruncToLong(cx + c * dx + s * dy);
        points[i].y = TruncToLong(cy - s * dx + c * dy);
    }
}

CPoint WvUICommonObjUtil::RotatePoint(long cx, long cy, long x, long y, double angle, int inverse)
{
    // An unrotated point comes back exactly, without passing through float.
    if (angle == 0)
        return CPoint(static_cast<int>(x), static_cast<int>(y));
    const float r = GetRadian(static_cast<float>(angle));
    const float c = std::cos(r), s = std::sin(r);
    const auto dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
    const float X = inverse ? dx * c + dy * s : dx * c - dy * s;
    const float Y = inverse ? -dx * s + dy * c : dx * s + dy * c;
    // The offset from the centre is rounded, not the final coordinate, so the result does not
    // depend on the sign of the centre. An offset of 1.7 becomes 2, while -1.7 becomes -1.
    return CPoint(TruncToLong(static_cast<double>(cx) + RoundPositive(X)),
                  TruncToLong(static_cast<double>(cy) + RoundPositive(Y)));
}

// Replaces rect by the upright box around its turned corners. The box generally grows, so turning
// back by the opposite angle does not restore the old rectangle.
void WvUICommonObjUtil::RotateRect(float angle, CRect& rect)
{
    const long cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const CPoint corners[4] = {
        RotatePoint(cx, cy, rect.left, rect.top, angle, 0),
        RotatePoint(cx, cy, rect.right, rect.top, angle, 0),
        RotatePoint(cx, cy, rect.left, rect.bottom, angle, 0),
        RotatePoint(cx, cy, rect.right, rect.bottom, angle, 0),
    };
    // The box starts at a real corner; starting at zero would wrongly pull the origin into it.
    CRect box(corners[0], corners[0]);
    for (const CPoint& p : corners) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    rect = box;
}

// Data and device points coincide in these overloads, so the height has no effect.
CPoint WvUICommonObjUtil::ConvertPointData2DC(int x, int y, int /*height*/) { return CPoint(x, y); }

CPoint WvUICommonObjUtil::ConvertPointData2DC(CPoint p, int /*height*/) { return p; }

CPoint WvUICommonObjUtil::ConvertPointData2DC(int x, int y, int /*height*/, int& outX, int& outY)
{
    outX = x;
    outY = y;
    return CPoint(x, y);
}

// Direction from the first point to the second, from 0 up to but not including 360,
// counter-clockwise as seen on the screen, with 0 to the right. Equal points give 0. The acos
// yields an acute angle to the horizontal, and the signs of dx and dy then place it in its
// quadrant.
float WvUICommonObjUtil::CalcAngle(int x1, int y1, int x2, int y2, int /*flag*/)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = -(static_cast<double>(y2) - y1);  // the screen's y axis points down
    if (dx == 0 && dy == 0)
        return 0;
    const double adx = std::fabs(dx), ady = std::fabs(dy);
    // The vector's length by the law of cosines with a right angle.
    const double t = std::sqrt(dx * dx + dy * dy - 2 * adx * ady * std::cos(90 * kRadPerDegree));
    // Rounding can carry the cosine just past 1; acos would give NaN.
    double angle = dx == 0 ? acosd(static_cast<float>((dy * dy + t * t - dx * dx) / (2 * ady * t))) + 90
                           : acosd(static_cast<float>((dx * dx + t * t - dy * dy) / (2 * adx * t)));
    // From (0, 0) to (-1, -1) dx is -1 and dy is 1, so 45 degrees becomes 135. Straight down
    // starts as 90 and ends as 270 in the last branch.
    if (dx < 0 && dy > 0)
        angle = 180 - angle;
    else if (dx < 0)
        angle = 180 + angle;
    else if (dy < 0)
        angle = 360 - angle;
    auto result = static_cast<float>(angle);
    // A tiny downward slope can round to 360 as a float, which is folded back to 0.
    return result >= 360.0f ? result - 360.0f : result;
}

// Angle at (x, y) from the first point to the second. The difference is not brought back into 0 to
// 360: directions of 350 and then 10 degrees give -340.
float WvUICommonObjUtil::CalcAngle(float x, float y, float x1, float y1, float x2, float y2)
{
    const int px = TruncToLong(x), py = TruncToLong(y);
    return CalcAngle(px, py, TruncToLong(x2), TruncToLong(y2)) - CalcAngle(px, py, TruncToLong(x1), TruncToLong(y1));
}

double WvUICommonObjUtil::CalcLength(int x1, int y1, int x2, int y2)
{
    // Widening before subtracting avoids integer overflow for points far apart.
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// The array must have room for 13 points: a start point and three more for each of four curves,
// running from the left through top, right and bottom. The first and last points are equal, which
// closes the outline.
void WvUICommonObjUtil::EllipseToBezier(CRect& rect, CPoint* points)
{
    // Half of the cubic Bezier quarter-circle constant 4/3 (sqrt(2) - 1),
    // because the offsets are taken of the full width and height.
    constexpr double k = 0.2761423749154;
    // A width of 100 gives an offset of 27, so with the left edge at 0 the control points beside
    // the top centre are at x = 23 and 77.
    const int ox = TruncToLong(rect.Width() * k), oy = TruncToLong(rect.Height() * k);
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    // The right and bottom edges of a CRect lie outside it, hence the - 1.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    const CPoint path[13] = {
        {l, cy},      {l, cy - oy}, {cx - ox, t}, {cx, t}, {cx + ox, t}, {r, cy - oy}, {r, cy},
        {r, cy + oy}, {cx + ox, b}, {cx, b},      {cx - ox, b}, {l, cy + oy}, {l, cy},
    };
    std::copy(std::begin(path), std::end(path), points);
}

CString WvUICommonObjUtil::ConvDeg2Dms(float degrees, int format)
{
    // The degree texts of this library (string resources 2220 to 2222); the
    // sign is U+02DA.
    int d = 0, m = 0;
    float s = 0;
    WvDataSet::ConvDeg2Dms(degrees, &d, &m, &s);
    CString text;
    if (format == 1)
        text.Format("%d\xCB\x9A", d);
    else if (format == 2)
        text.Format("%d\xCB\x9A%02d'", d, m);
    else
        text.Format("%d\xCB\x9A%02d'%.2f\"", d, m, static_cast<double>(s));
    return text;
}

// Picks a step of 1, 2 or 5 times a power of ten that divides the range into at least five parts.
// For 30 the step 10 gives 3 parts and 5 gives 6, so the unit is 5; for 12 it is 2.
void WvUICommonObjUtil::MakeUnit(float& minimum, float& maximum, float& unit)
{
    const float range = maximum - minimum;
    // Written as a negation so that NaN is caught along with negative ranges. The unit then keeps
    // the caller's value.
    if (!(range >= 0) || !std::isfinite(range))
        return;
    if (range == 0) {
        unit = 0;
        return;
    }
    auto e = static_cast<int>(std::log10(range));
    // Some ranges fit no step at the first power: 10 gives 1, 2 and exactly 5 parts, and the last
    // two tests need more than 5. The next lower power then yields the unit 1.
    for (;; --e) {
        const auto u = static_cast<float>(std::pow(10.0, e));
        if (range / u >= 5) {
            unit = u;
            return;
        }
        if (range / (u / 2) > 5) {
            unit = u / 2;
            return;
        }
        if (range / (u / 5) > 5) {
            unit = u / 5;
            return;
        }
    }
}

int WvUICommonObjUtil::CalcGCM(int a, int b)
{
    // Euclid gives what trying every divisor would, without a loop as long
    // as the smaller number.
    if (a <= 0 || b <= 0)
        return 0;
    // When a is the smaller, the first pass just swaps the two: 12, 18 becomes 18, 12, then 12, 6,
    // then 6, 0, and the result is 6.
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}
