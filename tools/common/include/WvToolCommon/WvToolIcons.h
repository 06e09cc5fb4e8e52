// The tools' toolbar bitmaps: small pictures drawn once per size (16 x 16
// as the toolbars' buttons, and twice that for dense screens) so that every
// button shows a picture with its tooltip instead of a caption.
#pragma once

#include <QIcon>

enum class WvToolGlyph {
    Open,
    CloseFile,
    CloseAll,
    DrawArea,
    Run,
    Option,
    MakeFrames,
    FrameInfo,
    FileInfo,
    DisplaySetting,
    Selection,
    Scroll,
    ColorScale,
    ZoomIn,
    ZoomOut,
    ZoomFit,
    Zoom100,
    ZoomRange,
    First,
    Previous,
    Play,
    Pause,
    Stop,
    Next,
    Last,
    Help,
    About,
    Exit,
};

QIcon WvToolIcon(WvToolGlyph glyph);
// The glyph of a tool command by its id ("ID_ZOOM_IN"); false for a
// command without one.
bool WvToolGlyphOf(const QString& commandId, WvToolGlyph& glyph);
