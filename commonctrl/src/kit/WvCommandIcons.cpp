/*
 * Gives command ids their toolbar pictures in two steps. WvCommandGlyphOf looks the id up in
 * kGlyphs, hashed on first use, and WvCommandIcon turns the resulting glyph into an icon by
 * rendering its SVG resource. The tables are separate so that several ids can share a picture.
 * kFiles is indexed by the glyph's value, and its order is therefore checked at compile time.
 */
#include "WvCommonCtrl/WvCommandIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <iterator>

namespace {

using G = WvCommandGlyph;

// Each picture is an SVG file on a 16 x 16 grid in the kit's resources
// (":/WvCommonCtrl/icons/<file>.svg"), one row per glyph in the enum's order.
constexpr struct {
    // Read only by the compile-time check below; the lookup goes by the row's position, not by
    // this value.
    WvCommandGlyph glyph;
    const char* file;
} kFiles[] = {
    {G::New, "new"},
    {G::Open, "open"},
    {G::Save, "save"},
    {G::SaveAll, "save-all"},
    {G::CloseFile, "close-file"},
    {G::CloseAll, "close-all"},
    {G::Print, "print"},
    {G::PrintPreview, "print-preview"},
    {G::ClearLog, "clear-log"},
    {G::DrawArea, "draw-area"},
    {G::Run, "run"},
    {G::StopRun, "stop-run"},
    {G::Option, "option"},
    {G::MakeFrames, "make-frames"},
    {G::FrameInfo, "frame-info"},
    {G::FileInfo, "file-info"},
    {G::DisplaySetting, "display-setting"},
    {G::Selection, "selection"},
    {G::Scroll, "scroll"},
    {G::ColorScale, "color-scale"},
    {G::ColorScale3Band, "color-scale-3band"},
    {G::ZoomIn, "zoom-in"},
    {G::ZoomOut, "zoom-out"},
    {G::ZoomFit, "zoom-fit"},
    {G::Zoom100, "zoom-100"},
    {G::ZoomRange, "zoom-range"},
    {G::First, "first"},
    {G::Previous, "previous"},
    {G::Play, "play"},
    {G::Pause, "pause"},
    {G::Stop, "stop"},
    {G::Next, "next"},
    {G::Last, "last"},
    {G::GoTo, "go-to"},
    {G::FlipVertical, "flip-vertical"},
    {G::FlipHorizontal, "flip-horizontal"},
    {G::Table, "table"},
    {G::Picture, "picture"},
    {G::Scatter, "scatter"},
    {G::TreeBar, "tree-bar"},
    {G::SearchBar, "search-bar"},
    {G::AnnotationManager, "annotation-manager"},
    {G::AddLine, "add-line"},
    {G::AddSquare, "add-square"},
    {G::AddCircle, "add-circle"},
    {G::AddPolygon, "add-polygon"},
    {G::AddText, "add-text"},
    {G::AddPoint, "add-point"},
    {G::AddDistance, "add-distance"},
    {G::Cascade, "cascade"},
    {G::TileHorizontal, "tile-horizontal"},
    {G::TileVertical, "tile-vertical"},
    {G::TileWindows, "tile-windows"},
    {G::CloseWindow, "close-window"},
    {G::CloseAllWindows, "close-all-windows"},
    {G::L2Wizard, "l2-wizard"},
    {G::L3Wizard, "l3-wizard"},
    {G::WcvWizard, "wcv-wizard"},
    {G::BatchWizard, "batch-wizard"},
    {G::DivideWizard, "divide-wizard"},
    {G::ExportWizard, "export-wizard"},
    {G::ObserverWizard, "observer-wizard"},
    {G::GenerateL2L3, "generate-l2-l3"},
    {G::DataGenerator, "data-generator"},
    {G::DivideArea, "divide-area"},
    {G::CombineArea, "combine-area"},
    {G::CombineTime, "combine-time"},
    {G::Help, "help"},
    {G::About, "about"},
    {G::Exit, "exit"},
};

// Proves at compile time that the enum value can serve as the index into kFiles. With the rows for
// New and Open swapped, row 0 would hold the value 1 and the build would stop.
constexpr bool OneRowPerGlyphInOrder()
{
    for (std::size_t i = 0; i < std::size(kFiles); ++i)
        if (static_cast<std::size_t>(kFiles[i].glyph) != i)
            return false;
    // The loop alone would pass a table cut short at its end: six correct rows are still in order.
    // The size test catches that, and it relies on Exit staying the last enumerator. A glyph added
    // after Exit would escape it, so new ones go before Exit, with a row at the same place.
    return std::size(kFiles) == static_cast<std::size_t>(G::Exit) + 1;
}
static_assert(OneRowPerGlyphInOrder(), "every glyph has its file, in the enum's order");

// Renders the picture into a square of the given side. The renderer stretches it to the whole
// pixmap, so at side 32 a unit of the 16 x 16 grid covers two pixels.
QPixmap GlyphPixmap(QSvgRenderer& picture, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap's contents are undefined, and the picture does not have to cover its
    // background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    picture.render(&p);
    return pixmap;
}

// The programs share the framework's command names; the workbench names its
// actions by number ("id_32860"), so its rows carry those.
const struct {
    // The text must match the caller's command id exactly, including case. An id should stand in
    // one row only: when the hash is built, a later row would replace an earlier one.
    const char* id;
    WvCommandGlyph glyph;
} kGlyphs[] = {
    // Standard commands.
    {"ID_FILE_NEW", G::New},
    {"ID_FILE_OPEN", G::Open},
    {"ID_FILE_OPEN_IMAGE", G::Open},
    {"ID_FILE_SAVE", G::Save},
    {"ID_FILE_SAVE_DATA", G::Save},
    {"ID_FILE_SAVE_ALL", G::SaveAll},
    {"ID_FILE_CLOSE", G::CloseFile},
    {"ID_FILE_CLOSE_ALL", G::CloseAll},
    {"ID_FILE_PRINT", G::Print},
    {"ID_FILE_PRINT_PREVIEW", G::PrintPreview},
    {"ID_WINDOW_CASCADE", G::Cascade},
    {"ID_WINDOW_TILE_HORZ", G::TileHorizontal},
    {"ID_WINDOW_TILE_VERT", G::TileVertical},
    {"ID_HELP_CONTENTS", G::Help},
    {"ID_HELP_FINDER", G::Help},
    {"ID_APP_ABOUT", G::About},
    {"ID_APP_EXIT", G::Exit},
    // The generator and the batch runner.
    {"ID_FILE_CLEAR_LOG", G::ClearLog},
    {"ID_RUN_L2_WIZARD", G::L2Wizard},
    {"ID_RUN_L3_WIZARD", G::L3Wizard},
    {"ID_RUN_L3_WCV_WIZARD", G::WcvWizard},
    {"ID_RUN_STOP", G::StopRun},
    {"ID_RUN_BATCH_WIZARD", G::BatchWizard},
    {"ID_RUN_DIVIDE_WIZARD", G::DivideWizard},
    {"ID_RUN_EXPORT_WIZARD", G::ExportWizard},
    {"ID_RUN_OBSERVER_WIZARD", G::ObserverWizard},
    // The tools.
    {"ID_AREA_DRAW", G::DrawArea},
    {"ID_RUN_DIVIDE", G::Run},
    {"ID_RUN_COMBINE", G::Run},
    {"ID_COMBINE_OPTION", G::Option},
    {"ID_MAKE_FRAMES", G::MakeFrames},
    {"ID_FRAME_INFORMATION", G::FrameInfo},
    {"ID_FILE_INFORMATION", G::FileInfo},
    {"ID_DISPLAY_SETTING", G::DisplaySetting},
    {"ID_MODE_SELECTION", G::Selection},
    {"ID_MODE_SCROLL", G::Scroll},
    {"ID_COLOR_SCALE", G::ColorScale},
    {"ID_ZOOM_IN", G::ZoomIn},
    {"ID_ZOOM_OUT", G::ZoomOut},
    {"ID_ZOOM_FIT", G::ZoomFit},
    {"ID_ZOOM_100", G::Zoom100},
    {"ID_ZOOM_RANGE", G::ZoomRange},
    // The file editor.
    {"ID_TOOL_SCATTER", G::Scatter},
    {"ID_VIEW_HDFBAR", G::TreeBar},
    {"ID_VIEW_SEARCHBAR", G::SearchBar},
    // The second-sensor viewer.
    {"ID_LAYER_FIRST", G::First},
    {"ID_LAYER_PREV", G::Previous},
    {"ID_LAYER_NEXT", G::Next},
    {"ID_LAYER_LAST", G::Last},
    {"ID_LAYER_GO", G::GoTo},
    {"ID_VIEW_TABLE", G::Table},
    {"ID_VIEW_DRAW", G::Picture},
    {"ID_VIEW_FLIP_VERTICAL", G::FlipVertical},
    {"ID_VIEW_FLIP_HORIZONTAL", G::FlipHorizontal},
    // The workbench.
    {"id_32851", G::Open},
    {"id_33014", G::CloseAll},
    {"id_32857", G::PrintPreview},
    {"id_57665", G::Exit},
    {"id_32860", G::ZoomIn},
    {"id_32861", G::ZoomOut},
    {"id_32948", G::ZoomFit},
    {"id_33003", G::Zoom100},
    {"id_33002", G::ZoomRange},
    {"id_33005", G::Selection},
    {"id_33065", G::Scroll},
    {"id_32865", G::AnnotationManager},
    {"id_32866", G::AddLine},
    {"id_32867", G::AddSquare},
    {"id_32868", G::AddCircle},
    {"id_32869", G::AddPolygon},
    {"id_32870", G::AddText},
    {"id_32984", G::AddPoint},
    {"id_33064", G::AddDistance},
    {"id_32900", G::ColorScale},
    {"id_32995", G::ColorScale3Band},
    {"id_32912", G::FileInfo},
    {"id_57650", G::Cascade},
    {"id_57651", G::TileHorizontal},
    {"id_57652", G::TileVertical},
    {"id_33031", G::TileWindows},
    {"id_32914", G::CloseWindow},
    {"id_32908", G::CloseAllWindows},
    {"id_32909", G::Help},
    {"id_57664", G::About},
    {"id_32999", G::GenerateL2L3},
    {"id_32976", G::DataGenerator},
    {"id_32890", G::DivideArea},
    {"id_32892", G::CombineArea},
    {"id_32891", G::CombineTime},
};

}  // namespace

QIcon WvCommandIcon(WvCommandGlyph glyph)
{
    // The glyph's value is the row number, so it must be one of the enumerators. SaveAll, with the
    // value 3, gives ":/WvCommonCtrl/icons/save-all.svg".
    QSvgRenderer picture(QStringLiteral(":/WvCommonCtrl/icons/%1.svg")
                             .arg(QLatin1String(kFiles[static_cast<std::size_t>(glyph)].file)));
    QIcon icon;
    // Both sizes are rendered from the vector picture, so the larger is as sharp as the smaller.
    // QIcon scales pixmaps down but not up, which makes 32 the largest size this icon can fill.
    for (int side : {16, 32})
        icon.addPixmap(GlyphPixmap(picture, side));
    return icon;
}

// Returns no value for a command without a picture, so that a caller can tell this from a real
// glyph; the enum itself has no entry for "none".
std::optional<WvCommandGlyph> WvCommandGlyphOf(const QString& commandId)
{
    // Built once, on the first call, and never changed afterwards. The language makes the
    // initialisation of a local static happen once even when threads arrive together.
    static const QHash<QString, WvCommandGlyph> glyphs = [] {
        QHash<QString, WvCommandGlyph> byId;
        for (const auto& row : kGlyphs)
            byId.insert(QString::fromLatin1(row.id), row.glyph);
        return byId;
    }();
    // An exact match: "id_32860" finds ZoomIn, while "ID_32860" finds nothing.
    const auto it = glyphs.constFind(commandId);
    if (it == glyphs.constEnd())
        return std::nullopt;
    // Returns a copy of the glyph, so the caller holds no reference into the hash.
    return *it;
}
