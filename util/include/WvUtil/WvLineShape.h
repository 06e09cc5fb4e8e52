// A line style record: pen style, thickness, label and colours.
#pragma once

#include "WvDCPaint/WvGdiTypes.h"

#include "platform/wintypes.h"

class WvLineShape {
public:
    // Solid, 1 pixel, black on white, label 0.
    WvLineShape() = default;
    WvLineShape(int style, int thickness, COLORREF lineColour, COLORREF backColour, int label)
        : m_style(style), m_thickness(thickness), m_label(label), m_backColour(backColour),
          m_lineColour(lineColour)
    {
    }
    WvLineShape(const WvLineShape&) = default;
    WvLineShape& operator=(const WvLineShape&) = default;
    virtual ~WvLineShape() = default;

    void SetStyle(const WvLineShape& other) { *this = other; }

    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int GetThick() const { return m_thickness; }
    void SetThick(int thickness) { m_thickness = thickness; }
    COLORREF GetLnColor() const { return m_lineColour; }
    void SetLnColor(COLORREF colour) { m_lineColour = colour; }
    COLORREF GetBgColor() const { return m_backColour; }
    void SetBgColor(COLORREF colour) { m_backColour = colour; }
    int GetLabel() const { return m_label; }
    void SetLabel(int label) { m_label = label; }

private:
    int m_style = PS_SOLID;
    int m_thickness = 1;
    int m_label = 0;
    COLORREF m_backColour = RGB(255, 255, 255);
    COLORREF m_lineColour = RGB(0, 0, 0);
};
