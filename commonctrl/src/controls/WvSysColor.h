// The desktop colours the controls draw with, by their system names: the
// button and window colours from the application's palette, the caption
// colours fixed (the desktop has none of its own); and the 3-D edges drawn
// in them.
#pragma once

#include "platform/geometry.h"
#include "platform/wintypes.h"

class WvPainter;

enum class SysColor {
    BtnFace,
    BtnShadow,
    BtnHighlight,
    Light3D,
    BtnText,
    Highlight,
    HighlightText,
    Window,
    WindowText,
    ActiveCaption,
    InactiveCaption,
    GradientActiveCaption,
    GradientInactiveCaption,
    CaptionText,
    InactiveCaptionText,
};

COLORREF GetSysColor(SysColor which);

// A one-pixel frame: topLeft along the top and left, bottomRight along the
// bottom and right.
void Draw3dRect(WvPainter* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
// Raised: highlight top-left, shadow bottom-right; sunken the other way.
void DrawRaised(WvPainter* dc, const CRect& rect);
void DrawSunken(WvPainter* dc, const CRect& rect);
