// The value range of a chart or a data grid: x from xmin to xmax, y from
// ymin to ymax, mapped onto the pixels of a plot rectangle with y growing
// upwards (ymin at the rectangle's bottom).
#pragma once

#include <platform/geometry.h>
#include <platform/wintypes.h>

class FRect
{
public:
    FRect() = default;  // (0, 0, 10, 10)
    // sizes set: (a, b) is the lower corner and c, d width and height;
    // otherwise (a, b) and (c, d) are the corners.
    FRect(float a, float b, float c, float d, BOOL sizes) { SetRect(a, b, c, d, sizes); }
    FRect(const FRect&) = default;
    FRect& operator=(const FRect&) = default;
    virtual ~FRect() = default;

    void SetRect(float a, float b, float c, float d, BOOL sizes);

    float GetXMin() const { return xmin; }
    float GetYMin() const { return ymin; }
    float GetXMax() const { return xmax; }
    float GetYMax() const { return ymax; }
    float GetWidth() const { return xmax - xmin; }
    float GetHeight() const { return ymax - ymin; }
    float GetCenterX() const { return (xmin + xmax) / 2; }
    float GetCenterY() const { return (ymin + ymax) / 2; }

    void Shift(float dx, float dy);
    // Scales the range by factor about (cx, cy); -1 for either stands for
    // the range's centre.
    void Expand(float factor, float cx, float cy);

    // Value to pixel; a range of zero width (height) maps every x (y) to
    // the left (bottom) edge, and a value more than 1e9 pixels off the
    // rectangle is held there.
    CPoint GetPoint(CRect pixels, float x, float y) const;
    // Pixel to value; a pixel rectangle of zero width (height) gives xmin
    // (ymin).
    void GetXY(CRect pixels, CPoint p, float& x, float& y) const;
    // Pixel rectangle of a value rectangle given as corners or, with sizes,
    // as lower corner, width and height.
    CRect GetRect(CRect pixels, float a, float b, float c, float d, BOOL sizes) const;
    CRect GetRect(CRect pixels, FRect values) const;

private:
    float xmin = 0, ymin = 0, xmax = 10, ymax = 10;
};
