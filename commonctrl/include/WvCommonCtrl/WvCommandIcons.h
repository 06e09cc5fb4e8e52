// The toolbar bitmaps of every program: small pictures, each an SVG file of
// the kit's resources rendered once per size (16 x 16 as the toolbars'
// buttons, and twice that for dense screens), so that a toolbar button
// shows a picture with its tooltip instead of a caption. The command table
// gives a row the picture of its id.
#pragma once

#include <QIcon>

#include <optional>

enum class WvCommandGlyph {
    New,
    Open,
    Save,
    SaveAll,
    CloseFile,
    CloseAll,
    Print,
    PrintPreview,
    ClearLog,
    DrawArea,
    Run,
    StopRun,
    Option,
    MakeFrames,
    FrameInfo,
    FileInfo,
    DisplaySetting,
    Selection,
    Scroll,
    ColorScale,
    ColorScale3Band,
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
    GoTo,
    FlipVertical,
    FlipHorizontal,
    Table,
    Picture,
    Scatter,
    TreeBar,
    SearchBar,
    AnnotationManager,
    AddLine,
    AddSquare,
    AddCircle,
    AddPolygon,
    AddText,
    AddPoint,
    AddDistance,
    Cascade,
    TileHorizontal,
    TileVertical,
    TileWindows,
    CloseWindow,
    CloseAllWindows,
    L2Wizard,
    L3Wizard,
    WcvWizard,
    BatchWizard,
    DivideWizard,
    ExportWizard,
    ObserverWizard,
    GenerateL2L3,
    DataGenerator,
    DivideArea,
    CombineArea,
    CombineTime,
    Help,
    About,
    Exit,
};

QIcon WvCommandIcon(WvCommandGlyph glyph);
// The glyph of a command by its action's name ("ID_ZOOM_IN", or the
// workbench's "id_32860"); none for a command without a picture.
std::optional<WvCommandGlyph> WvCommandGlyphOf(const QString& commandId);
