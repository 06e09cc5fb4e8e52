// The main menu and the toolbars as one table. Image-window commands act on
// the active image view, by the view's own rules; the frame's own commands
// take their handlers and enabling rules from one table. Rows without a
// handler are commands of dialogs that this build does not have yet:
// present and disabled.
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "TALVCommandIds.h"
#include "WvDlgMI2VEXA.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvScatterDiagram/WvUIDlgScatterDiagram.h"
#include "WvSupplement/WvDlgAnalysisSupplement.h"
#include "WvSupplement/WvUIAnalysisParameter.h"

#include <QApplication>
#include <QMdiArea>
#include <QToolBar>

#include <QHash>

#include <algorithm>
#include <limits>
#include <map>

namespace {

// A tool of the Tool menu: its program in the program folder.
struct ToolRow {
    UINT id;
    const char* text;
    const char* tip;
    const char* program;
    int toolbar;
};

// Toolbar slots from here on belong to the tool toolbar.
constexpr int kToolToolBarFirstSlot = 60;

const ToolRow kTools[] = {
    {ID_TOOL_GENERATE_L2L3, "Generate L2/L3 Data", "Generate L2/L3 data", "WvL2Generator", 60},
    {ID_TOOL_DATA_GENERATOR, "HDF-EOS5 Data Generator", "Generate HDF-EOS5 data", "WvDataGen", 61},
    {ID_TOOL_BATCH, "Batch Processing", "Batch processing", "WvBatchProc", -1},
    {ID_TOOL_DIVIDE_AREA, "Divide Area", "Divide area", "WvAreaDivider", 62},
    {ID_TOOL_COMBINE_AREA, "Combine Area", "Combine area", "WvCombineArea", 63},
    {ID_TOOL_COMBINE_TIME, "Combine Time-series/Animation Tool for TALV", "Combine time-series", "WvCombineTime",
     64},
};

// Texts of the image-window commands no menu or toolbar carries.
const QHash<UINT, QString>& CommandTexts()
{
    static const QHash<UINT, QString> texts = {
        {ID_SHOW_SCALE_RULER, "Show Scale Ruler"}, {ID_SHOW_COMPASS, "Show Compass"},
        {ID_FIT_CENTER_LONGITUDE, "Fit Center Longitude"}, {ID_ANNOTATION_MANAGER_CONTEXT, "Manager"},
        {ID_ANNOTATION_PROPERTY, "Property"}, {ID_ANNOTATION_REMOVE, "Remove"},
        {ID_ANNOTATION_REMOVE_ALL, "Remove All"}, {ID_SAVE_SUPERB, "Superb quality"},
        {ID_SAVE_GOOD, "Good quality (default)"}, {ID_SAVE_NORMAL, "Normal quality"},
        {ID_SAVE_AVERAGE, "Average quality"}, {ID_SAVE_BAD, "Bad quality"}};
    return texts;
}

// The command's name as the table keeps it: one lasting copy per id.
const char* IdName(UINT id)
{
    static std::map<UINT, QByteArray> names;
    auto [it, added] = names.try_emplace(id, CommandName(id).toLatin1());
    return it->second.constData();
}

}  // namespace

void CMainFrame::CreateCommands()
{
    auto anyFile = [this] { return m_manager && m_manager->GetCount() > 0; };
    auto image = [this] {
        CChildView* view = ActiveImageView();
        return view != nullptr && view->GetRenderer() != nullptr && view->isEnabled();
    };
    auto view = [this](void (CChildView::*command)()) { return [this, command] { OnView([command](CChildView* v) { (v->*command)(); }); }; };
    auto mode = [this](int m) { return [this, m] { OnView([m](CChildView* v) { v->SetMouseMode(m); }); }; };
    auto bar = [this](QWidget* w) { return [this, w] { ToggleBar(w); }; };
    auto row = [](UINT id, const char* text, const char* tip, const char* menu, int toolbar = -1,
                  std::function<void()> handler = {}, std::function<bool()> enabled = {},
                  bool separator = false) {
        WvCommand c{IdName(id), text, tip};
        c.menu = menu;
        c.toolbar = toolbar;
        c.handler = std::move(handler);
        c.enabled = std::move(enabled);
        c.separatorBefore = separator;
        return c;
    };
    std::vector<WvCommand> rows = {
        row(ID_OPEN_FILE, "Open L1B/L2/L3 Image File", "Open L1B/L2/L3 image file", "&File", 0,
                           [this] { OnOpenFile(); }),
        row(ID_CLOSE_ALL_FILES, "Close All Files", "Close all files", "&File", 1, {}, anyFile),
        row(ID_IMPORT_L3AUX, "Import L3 AUX", "Import L3 auxiliary data", "&File", -1, [this] { OnImportL3Aux(); }, {},
            true),
        row(ID_CONVERT_ASCII, "Convert to Ascii", "Convert to text", "&File", -1,
            [this] { OnHeaderCommand(ID_CONVERT_ASCII, nullptr); }, anyFile),
        row(ID_CONVERT_IMAGE, "Convert to &Image", "Convert to image", "&File", -1,
            [this] { OnHeaderCommand(ID_CONVERT_IMAGE, nullptr); }, anyFile),
        row(ID_CONVERT_BINARY, "Convert to Binary", "Convert to binary", "&File", -1,
            [this] { OnHeaderCommand(ID_CONVERT_BINARY, nullptr); }, anyFile),
        row(ID_EXPORT_OTHER, "Export to Other Format", "Export to other format", "&File", -1,
            [this] { OnHeaderCommand(ID_EXPORT_OTHER, nullptr); }, anyFile),
        row(ID_CONVERT_GEOTIFF, "Convert to GeoTiff", "Convert to GeoTIFF", "&File"),
        row(ID_CONVERT_MAP_PROJECTION, "Convert Map Projection", "Convert map projection", "&File"),
        row(ID_PRINT_PREVIEW, "&Print with Preview", "Print with preview", "&File", 6, {}, {}, true),
        row(ID_APP_EXIT, "E&xit", "Quit the application", "&File", -1, [this] { close(); }, {}, true),

        row(ID_VIEW_NAVIGATION, "Navigation", "Show/Hide Navigiation", "&View", -1, bar(m_navigationBar)),
        row(ID_ZOOM_IN, "Zoom In", "Zoom in", "&View", 22, view(&CChildView::OnZoomIn), image),
        row(ID_ZOOM_OUT, "Zoom Out", "Zoom out", "&View", 23, view(&CChildView::OnZoomOut), image),
        row(ID_ZOOM_FIT, "Zoom Fit", "Zoom fit", "&View", 24, view(&CChildView::OnZoomFit), image),
        row(ID_ZOOM_100, "Zoom 100", "Zoom 100", "&View", 25, view(&CChildView::OnZoom100), image),
        row(ID_ZOOM_IN_RANGE, "Zoom In Range", "Zoom in range", "&View", 27, mode(CChildView::kModeZoomRange), image),
        row(ID_ANNOTATION_MANAGER, "ROI && Annotation Manager", "ROI and annotation manager",
                                    "&View/ROI && Annotation", 18, {}, {}, true),
        row(ID_ADD_LINE, "Add Line", "Add line", "&View/ROI && Annotation", 12),
        row(ID_ADD_SQUARE, "Add Square", "Add square", "&View/ROI && Annotation", 11),
        row(ID_ADD_CIRCLE, "Add Circle", "Add circle", "&View/ROI && Annotation", 10),
        row(ID_ADD_POLYGON, "Add Polygon", "Add polygon", "&View/ROI && Annotation", 13),
        row(ID_ADD_TEXT, "Add Text", "Add text", "&View/ROI && Annotation", 14),
        row(ID_ADD_POINT, "Add Point", "Add point", "&View/ROI && Annotation", 15),
        row(ID_ADD_DISTANCE, "Add Distance", "Add distance", "&View/ROI && Annotation", 16),
        row(ID_MASK, "Mask", "Mask", "&View"),
        row(ID_SHOW_COLORBAR, "Show Colorbar", "Show colour bar", "&View", -1, {}, {}, true),
        row(ID_SHOW_GRATICULE, "Show Graticule", "Show graticule", "&View"),
        row(ID_SHOW_CONTOUR, "Show Contour", "Show contour", "&View"),
        row(ID_SHOW_L3WCV, "Show L3 WCV", "Show L3 WCV", "&View"),
        row(ID_VIEW_POINT_INFO, "Mouse Position Information", "Show/Hide mouse position information", "&View",
                                 -1, bar(m_pointInfoBar), {}, true),
        row(ID_VIEW_TOOLBAR, "Toolbar", "Show or hide the toolbar", "&View", -1,
                              [this] { ToggleBar(MainToolBar()); }),
        row(ID_VIEW_STATUS_BAR, "Status Bar", "Show or hide the status bar", "&View", -1,
                                 [this] { ToggleBar(m_statusBar); }),
        row(ID_VIEW_DATASET, "Data Set Tree View", "Show/Hide data set tree view", "&View", -1,
                              bar(m_dataSetBar)),

        row(ID_CONTOUR, "Contour", "Contour", "Analysis"),
        row(ID_BANDMATH, "Bandmath", "Band math", "Analysis"),
        row(ID_COMPOSITE_3BAND, "Composite 3-Band", "Composite 3-band", "Analysis", -1, [this] { OnComposite3Band(); },
            anyFile),
        row(ID_SPECTRAL_PROFILE, "Spectral Profile", "Spectral profile", "Analysis", -1, {}, {}, true),
        row(ID_HISTOGRAM, "Histogram", "Histogram", "Analysis"),
        row(ID_SCATTER_DIAGRAM, "Scatter Diagram", "Scatter diagram", "Analysis"),
        row(ID_L3WCV_VIEWER, "L3 WCV Viewer", "L3 WCV viewer", "Analysis"),

        row(ID_COLOR_SCALE, "Color Scale", "Colour scale", "Option", 20),
        row(ID_COLOR_SCALE_3BAND, "Color Scale 3-Band", "Colour scale 3-band", "Option", 21),
        row(ID_GRATICULE_SETTING, "Graticule Setting", "Graticule setting", "Option"),
        row(ID_PARAMETER_SETTING, "Processing Parameter Setting", "Processing parameter setting", "Option",
                                   -1, {}, {}, true),
        row(ID_DATA_PATH_SETTING, "Data Path Setting", "Data path setting", "Option", -1,
                                   [this] { OnDataPathSetting(); }, {}, true),

        row(ID_WINDOW_CASCADE, "Cascade", "Cascade windows", "Window", 29,
                                [this] { MdiArea()->cascadeSubWindows(); }),
        row(ID_WINDOW_TILE_HORZ, "Tile Horizontally", "Tile horizontally", "Window", 31,
                                  [this] { TileHorizontally(); }),
        row(ID_WINDOW_TILE_VERT, "Tile Vertically", "Tile vertically", "Window", 30,
                                  [this] { TileVertically(); }),
        row(ID_TILE_WINDOWS, "Tile Windows", "Tile windows", "Window", 32),
        row(ID_CLOSE_WINDOW, "Close", "Close the active window", "Window", 3,
            [this] { if (CChildFrame* c = ActiveChild()) c->close(); }, [this] { return ActiveChild() != nullptr; }, true),
        row(ID_CLOSE_ALL_WINDOWS, "Close All", "Close All Windows", "Window", 4,
            [this] { MdiArea()->closeAllSubWindows(); }, [this] { return ActiveChild() != nullptr; }),
        row(ID_HELP_CONTENTS, "&Contents", "TALV Manual", "&Help", 38),
        row(ID_APP_ABOUT, "&About TALV...", "Display program information", "&Help", 36,
                           [this] { OnAbout(); }, {}, true),

        row(ID_SELECTION, "Selection", "Selection", {}, 8, mode(CChildView::kModeSelection), image),
        row(ID_VIEW_SCROLL, "View Scroll", "View scroll", {}, 9, mode(CChildView::kModeMove), image),
        row(ID_FILE_INFORMATION, "File Information", "File information", {}, 34),
    };
    for (const ToolRow& tool : kTools)
        rows.push_back(row(tool.id, tool.text, tool.tip, "Tool", tool.toolbar,
                           [this, program = tool.program] { LaunchTool(program, {}); }, {},
                           tool.id == ID_TOOL_DIVIDE_AREA));
    rows.push_back(row(ID_TOOL_BROWSE_IMAGE, "Generate Browsing Image(RGB)", "Generate browsing image", "Tool", -1,
                       [this] { OnBrowsingImage(); }, {}, true));
    rows.push_back(row(ID_MI_CONVERTER, "MI Projection Converter", "MI projection converter", "Tool"));
    rows.push_back(row(ID_ANALYSIS_SUPPLEMENT, "Analysis Supplement", "Analysis supplement", "Option", -1, {}, {},
                       true));
    rows.push_back(row(ID_DATA_SERVER_SETTING, "Data Server Setting", "Data server setting", "Option"));
    // The frame's own commands on files, analysis dialogs and windows.
    auto windows = [this] {
        for (CChildFrame* child : findChildren<CChildFrame*>())
            if (child->isVisible() && child->GetItem())
                return true;
        return false;
    };
    auto forSelected = [this](UINT id) {
        return [this, id] {
            QTreeWidgetItem* node = m_tree->CurrentNode();
            if (WvUIDataHeader* header = WvTreeControl::HeaderOf(node))
                OnHeaderCommand(id, header);
            else if (WvObjectTreeItem* item = WvTreeControl::ItemOf(node))
                OnItemCommand(id, item);
        };
    };
    struct FrameRow {
        UINT id;
        std::function<void()> handler;
        std::function<bool()> enabled;
    };
    const FrameRow frame[] = {
        {ID_CLOSE_ALL_FILES, [this] { CloseAllFiles(); }, anyFile},
        {ID_CONVERT_GEOTIFF, [this] { ConvertToGeoTiff(nullptr); }, anyFile},
        {ID_CONVERT_MAP_PROJECTION, [this] { ConvertMapProjection(SelectedFile()); }, anyFile},
        {ID_FILE_INFORMATION, forSelected(ID_FILE_INFORMATION), anyFile},
        {ID_BANDMATH, [this] { RunBandMath(); }, anyFile},
        {ID_SPECTRAL_PROFILE,
         [this] { if (WvObjectTreeItem* item = WvTreeControl::ItemOf(m_tree->CurrentNode())) ShowSpectralProfile(item); },
         windows},
        {ID_SCATTER_DIAGRAM, [this] { WvUIDlgScatterDiagram(m_manager.get(), nullptr).DoModal(); }, anyFile},
        {ID_PARAMETER_SETTING, [this] { WvUIAnalysisParameter(m_option.get(), this).DoModal(); }, {}},
        {ID_ANALYSIS_SUPPLEMENT, [this] { WvDlgAnalysisSupplement(m_option.get(), nullptr).exec(); }, {}},
        {ID_DATA_SERVER_SETTING, [this] { OnDataServerSetting(); }, {}},
        {ID_MI_CONVERTER, [this] { WvDlgMI2VEXA(m_option.get(), nullptr).exec(); }, {}},
        {ID_TILE_WINDOWS, [this] { TileWindows(); }, windows},
        {ID_CLOSE_ALL_WINDOWS, [this] { CloseAllWindows(); }, windows},
        {ID_HELP_CONTENTS,
         [this] { WvUIUtil::ViewHelpUrl(m_option->GetHelpPath() + "/TALV_HELP.html"); }, {}},
    };
    for (WvCommand& c : rows)
        for (const FrameRow& f : frame)
            if (c.id == IdName(f.id)) {
                c.handler = f.handler;
                c.enabled = f.enabled;
            }
    // The bars' commands show whether their bar is up.
    const std::pair<UINT, QWidget*> bars[] = {
        {ID_VIEW_NAVIGATION, m_navigationBar}, {ID_VIEW_POINT_INFO, m_pointInfoBar},
        {ID_VIEW_DATASET, m_dataSetBar}, {ID_VIEW_TOOLBAR, nullptr}, {ID_VIEW_STATUS_BAR, m_statusBar}};
    for (WvCommand& c : rows)
        for (const auto& [id, widget] : bars)
            if (c.id == IdName(id))
                c.checked = [this, w = widget] { return !(w ? w : MainToolBar())->isHidden(); };
    // The image windows' commands act on the active view, by its rules.
    for (const ViewCommand& command : CChildView::Commands()) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const WvCommand& c) { return c.id == IdName(command.id); });
        if (it == rows.end())
            it = rows.insert(rows.end(), row(command.id, {}, {}, {}));
        if (it->text.isEmpty())
            it->text = it->tip = CommandTexts().value(command.id);
        it->handler = [this, run = command.run] { OnView(run); };
        it->enabled = [image, this, rule = command.enabled] {
            return image() && (!rule || rule(ActiveImageView()));
        };
        if (command.checked)
            it->checked = [this, rule = command.checked] {
                const CChildView* v = ActiveImageView();
                return v != nullptr && v->GetItem() != nullptr && rule(v);
            };
    }
    SetCommands(std::move(rows));
    // The tools have a toolbar of their own, on a row of its own.
    MainToolBar()->clear();
    Commands()->BuildToolBar(MainToolBar(), 0, kToolToolBarFirstSlot - 1);
    addToolBarBreak();
    auto* tools = addToolBar("Tools");
    tools->setObjectName("idr_230");
    Commands()->BuildToolBar(tools, kToolToolBarFirstSlot, std::numeric_limits<int>::max());
}
