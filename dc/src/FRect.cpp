/*
 * Maps between a rectangle of float values, whose y grows upwards, and a rectangle of pixels,
 * whose y grows downwards. GetPoint does the value-to-pixel step and both GetRect forms build on
 * it, while GetXY goes the other way. A side of zero length maps to the rectangle's edge instead
 * of being divided by.
 */
#include "WvDC/FRect.h"

#include <cmath>

namespace {

// Farther than any surface reaches, near enough that adding the rectangle's
// edge cannot overflow an int.
constexpr double kFarPixel = 1.0e9;

// trunc toward zero of a pixel offset; a value far outside the range is
// held at kFarPixel instead of overflowing.
int PixelOffset(double v)
{
    // fmin and fmax drop a NaN and return the other argument, so without this test a NaN would
    // come out as kFarPixel.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::fmax(-kFarPixel, std::fmin(kFarPixel, v)));
}

}  // namespace

void FRect::SetRect(float a, float b, float c, float d, BOOL sizes)
{
    xmin = a;
    ymin = b;
    xmax = sizes ? a + c : c;
    ymax = sizes ? b + d : d;
}

void FRect::Shift(float dx, float dy)
{
    xmin += dx;
    xmax += dx;
    ymin += dy;
    ymax += dy;
}

void FRect::Expand(float factor, float cx, float cy)
{
    // -1 stands for the rectangle's own centre on that axis.
    if (cx == -1)
        cx = GetCenterX();
    if (cy == -1)
        cy = GetCenterY();
    // Both sizes are taken before the edges move. For 0..10 with factor 2 about 5, xmin becomes -5
    // and xmax -5 + 20 = 15.
    const float width = GetWidth(), height = GetHeight();
    xmin = cx - factor * (cx - xmin);
    ymin = cy - factor * (cy - ymin);
    xmax = xmin + factor * width;
    ymax = ymin + factor * height;
}

CPoint FRect::GetPoint(CRect pixels, float x, float y) const
{
    const float width = GetWidth(), height = GetHeight();
    const int px = width == 0 ? 0 : PixelOffset(static_cast<double>(pixels.Width()) * (x - xmin) / width);
    const int py = height == 0 ? 0 : PixelOffset(static_cast<double>(pixels.Height()) * (y - ymin) / height);
    return CPoint(pixels.left + px, pixels.bottom - py);
}

void FRect::GetXY(CRect pixels, CPoint p, float& x, float& y) const
{
    x = pixels.Width() == 0 ? xmin : GetWidth() * static_cast<float>(p.x - pixels.left) / static_cast<float>(pixels.Width()) + xmin;
    y = pixels.Height() == 0 ? ymin
                             : GetHeight() * static_cast<float>(pixels.bottom - p.y) / static_cast<float>(pixels.Height()) + ymin;
}

CRect FRect::GetRect(CRect pixels, float a, float b, float c, float d, BOOL sizes) const
{
    // The larger y gives the top of the pixel rectangle, so the corners pair a with b + d, then a
    // + c with b.
    if (sizes)
        return CRect(GetPoint(pixels, a, b + d), GetPoint(pixels, a + c, b));
    return CRect(GetPoint(pixels, a, d), GetPoint(pixels, c, b));
}

CRect FRect::GetRect(CRect pixels, FRect values) const
{
    return CRect(GetPoint(pixels, values.xmin, values.ymax), GetPoint(pixels, values.xmax, values.ymin));
}
