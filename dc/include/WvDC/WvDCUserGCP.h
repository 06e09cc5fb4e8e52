// Ground control points over an image: a labelled cross at each position
// and, for one point pair, the line between its positions with an arrow
// head at its middle. Positions are image pixels drawn at a zoom (percent)
// and an offset: second positions rounded, first positions truncated.
#pragma once

#include "WvDC/WvMemDC.h"

struct WvParmGCP;
class WvDataParmGCP;

class WvDCUserGCP : public WvMemDC {
public:
    WvDCUserGCP(CDC* target, const CRect* rect);
    ~WvDCUserGCP() override;

    void SetData(int left, int top, int width, int height, float zoom);
    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The colour of the second positions' crosses.
    void SetLineColor(COLORREF colour) { m_firstColour = colour; }

    // Mode even: the second position as "I"; a multiple of 3: the first as
    // "O"; 0: both joined by a line with an arrow.
    int DrawGCP(WvParmGCP* point, int mode);
    int DrawGCP(int secondX, int secondY, int firstX, int firstY, COLORREF colour, int mode);
    // Every point numbered from 1 at its second or first position.
    int DrawGCP(WvDataParmGCP* list, BOOL second);
    int DrawArrow(CPoint from, CPoint to);

    CPoint FirstPosition(float x, float y) const;
    CPoint SecondPosition(float x, float y) const;

private:
    void DrawCross(CPoint at, COLORREF colour);
    void SelectLabelFont();

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    float m_zoom = 0.0f;
    COLORREF m_firstColour = 0x00FFFF;
    COLORREF m_secondColour = 0x0000FF;
    int m_crossHalf = 7;
};
