// The L-shaped kilometre ruler over an image or a printed page: ticks along
// the bottom and the left edge at a ground spacing, every second one
// labelled in kilometres. The background is (font AND line colour) XOR
// white, the key of its transparent copy.
#pragma once

#include "WvDC/FRect.h"
#include "WvDC/WvMemDC.h"

class WvDCScaleRuler : public WvMemDC {
public:
    WvDCScaleRuler(CDC* target, const CRect* rect);
    ~WvDCScaleRuler() override;

    // Ticks are the ground spacing apart (ground units, metres for
    // kilometre labels); lengths in pixels times the ground size of a pixel.
    void SetData(int left, int top, int lengthXPixels, int lengthYPixels, float tickX, float tickY,
                 float sizePerPixelX, float sizePerPixelY, int fontHeight);
    void SetLineColor(COLORREF colour) { m_lineColour = colour; }
    void SetFontColor(COLORREF colour) { m_fontColour = colour; }
    // 0: a one-pixel frame around the surface.
    void SetBoundary(BOOL boundary) { m_boundary = boundary; }
    int DrawRuler();

    // The tick positions along one axis: k * tick up to the first that
    // reaches the length. A spacing that is not positive, or that would
    // put ticks closer than a pixel, is widened to one tick a pixel.
    static std::vector<float> TickValues(float length, float tick, int lengthPixels);

protected:
    void DrawBoundary();
    void DrawXTick();
    void DrawXLabel();
    void DrawYTick();
    void DrawYLabel();

private:
    void SelectRulerPen();
    void SelectLabelFont();
    CPoint At(float x, float y) const { return m_range.GetPoint(m_ruler, x, y); }

    float m_lengthX = 0.0f;
    float m_lengthY = 0.0f;
    float m_tickX = 0.0f;
    float m_tickY = 0.0f;
    float m_sizeX = 0.0f;
    float m_sizeY = 0.0f;
    CRect m_ruler;
    FRect m_range;
    COLORREF m_lineColour = 0;
    COLORREF m_fontColour = 0;
    int m_fontHeight = 0;
    BOOL m_boundary = 1;
};
