/*
 * Translates Windows-style system colour names into colours of the application's Qt palette and
 * draws one-pixel 3D frames with them. GetSysColor reads the palette at each call, so a palette
 * change takes effect at the next paint. The caption colours are fixed values and do not follow
 * the palette.
 */
#include "WvSysColor.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QPalette>

COLORREF GetSysColor(SysColor which)
{
    const QPalette palette = QApplication::palette();
    switch (which) {
    case SysColor::BtnFace:
        return ToCOLORREF(palette.color(QPalette::Button));
    case SysColor::BtnShadow:
        return ToCOLORREF(palette.color(QPalette::Dark));
    case SysColor::BtnHighlight:
        return ToCOLORREF(palette.color(QPalette::Light));
    case SysColor::Light3D:
        return ToCOLORREF(palette.color(QPalette::Midlight));
    case SysColor::BtnText:
        return ToCOLORREF(palette.color(QPalette::ButtonText));
    case SysColor::Highlight:
        return ToCOLORREF(palette.color(QPalette::Highlight));
    case SysColor::HighlightText:
        return ToCOLORREF(palette.color(QPalette::HighlightedText));
    case SysColor::Window:
        return ToCOLORREF(palette.color(QPalette::Base));
    case SysColor::WindowText:
        return ToCOLORREF(palette.color(QPalette::Text));
    case SysColor::ActiveCaption:
        return RGB(10, 36, 106);
    case SysColor::InactiveCaption:
        return RGB(128, 128, 128);
    case SysColor::GradientActiveCaption:
        return RGB(166, 202, 240);
    case SysColor::GradientInactiveCaption:
        return RGB(192, 192, 192);
    case SysColor::CaptionText:
        return RGB(255, 255, 255);
    case SysColor::InactiveCaptionText:
        return RGB(212, 208, 200);
    }
    // Reached for a value no case handles; as a COLORREF, 0 is black.
    return 0;
}

// Draws the edges only and leaves the inside untouched. Right and bottom are exclusive, and the
// top and left strips stop one pixel short, so the top right and bottom left corners take the
// bottomRight colour: in a 10 x 10 rectangle at 0, the top strip covers x 0 to 8 and the right one
// x 9.
void Draw3dRect(WvPainter* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    dc->FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    dc->FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    dc->FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
    dc->FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
}

void DrawRaised(WvPainter* dc, const CRect& rect)
{
    Draw3dRect(dc, rect, GetSysColor(SysColor::BtnHighlight), GetSysColor(SysColor::BtnShadow));
}

// Swaps the two colours of DrawRaised, so the light seems to fall into the frame.
void DrawSunken(WvPainter* dc, const CRect& rect)
{
    Draw3dRect(dc, rect, GetSysColor(SysColor::BtnShadow), GetSysColor(SysColor::BtnHighlight));
}
