// Surfaces for sets of polylines (coast lines drawn as lines on a
// white-framed surface) and the plain surface mask layers are drawn into.
#pragma once

#include "WvDC/WvMemDC.h"

class WvDataCoastLine;
class WvObjectHDFMeta;

class WvDCShape : public WvMemDC {
public:
    WvDCShape(CDC* target, const CRect* rect);
    ~WvDCShape() override;

    // Not owned.
    void SetShape(WvDataCoastLine* shape) { m_shape = shape; }
    void SetLineColor(COLORREF colour) { m_lineColour = colour; }
    // Kept for the callers; the drawing is opaque.
    void SetTransparency(float transparency) { m_transparency = transparency; }

protected:
    WvDataCoastLine* m_shape = nullptr;
    float m_transparency = 0.0f;
    COLORREF m_lineColour = 0;
    int m_penStyle = PS_SOLID;
    int m_penWidth = 1;
};

class WvDCCoast : public WvDCShape {
public:
    WvDCCoast(CDC* target, const CRect* rect);
    ~WvDCCoast() override;

    // Points are surface pixels; 0 when there is nothing to draw (the
    // surface is then left as it is).
    int Draw(WvObjectHDFMeta* file);
};

class WvDCMask : public WvMemDC {
public:
    WvDCMask(CDC* target, const CRect* rect);
    ~WvDCMask() override;
};
