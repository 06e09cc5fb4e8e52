// The desktop colours the controls draw with, by their system names: the
// button and window colours from the application's palette, the caption
// colours fixed (the desktop has none of its own).
#pragma once

#include "platform/wintypes.h"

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
