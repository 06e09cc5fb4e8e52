#include "WvCommonCtrl/WvCommandIcons.h"

#include "WvCommandIconsDraw.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap GlyphPixmap(WvCommandGlyph glyph, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(side / 16.0, side / 16.0);
    WvDrawCommandGlyph(p, glyph);
    return pixmap;
}

using G = WvCommandGlyph;

// The programs share the framework's command names; the workbench names its
// actions by number ("id_32860"), so its rows carry those.
const struct {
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
    QIcon icon;
    for (int side : {16, 32})
        icon.addPixmap(GlyphPixmap(glyph, side));
    return icon;
}

std::optional<WvCommandGlyph> WvCommandGlyphOf(const QString& commandId)
{
    static const QHash<QString, WvCommandGlyph> glyphs = [] {
        QHash<QString, WvCommandGlyph> byId;
        for (const auto& row : kGlyphs)
            byId.insert(QString::fromLatin1(row.id), row.glyph);
        return byId;
    }();
    const auto it = glyphs.constFind(commandId);
    if (it == glyphs.constEnd())
        return std::nullopt;
    return *it;
}
