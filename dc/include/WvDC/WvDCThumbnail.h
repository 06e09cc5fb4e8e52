// The reduced picture of a whole image for the navigation panel, with the
// full image's size, its margin in the view and its origin, so the panel
// can draw the visible part and turn clicks into scroll positions.
#pragma once

#include "WvDC/WvMemDC.h"

class WvDCThumbnail : public WvMemDC {
public:
    WvDCThumbnail(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}
    ~WvDCThumbnail() override;

    void SetData(CSize originalSize, CPoint originalSpace, int xMin, int yMin);
    void SetOriginalSize(int width, int height) { m_originalSize = CSize(width, height); }
    CSize GetOriginalSize() const { return m_originalSize; }
    CSize GetOriginalSize(int& width, int& height) const;
    CPoint GetOriginalSpace() const { return m_originalSpace; }
    int GetOriginalXMin() const { return m_originalXMin; }
    int GetOriginalYMin() const { return m_originalYMin; }

private:
    CSize m_originalSize;
    CPoint m_originalSpace;
    int m_originalXMin = 0;
    int m_originalYMin = 0;
};
