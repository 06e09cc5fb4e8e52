// The main menu and the toolbars as one flat table, each row with its
// handler and rules. Image-window commands act on the active image view,
// by the view's own rules.
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "TALVCommandIds.h"
#include "TALVVersion.h"
#include "WvDlgMI2VEXA.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvFrameCommands.h"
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

#include <limits>
#include <map>

namespace {

// Toolbar slots from here on belong to the tool toolbar.
constexpr int kToolToolBarFirstSlot = 60;

// The command's name as the table keeps it: one lasting copy per id.
const char* IdName(UINT id)
{
    // Static, so the byte arrays outlive the call and the pointers handed out stay good. A
    // std::map never moves its nodes on insertion, so adding a further id leaves the earlier
    // pointers valid; a container that relocates its elements would not give that promise.
    static std::map<UINT, QByteArray> names;
    // try_emplace stores the text only when the id is new. Asking twice for one id therefore
    // returns the same pointer; assigning a fresh array instead would free the buffer that an
    // earlier row may still point to.
    auto [it, added] = names.try_emplace(id, CommandName(id).toLatin1());
    return it->second.constData();
}

}  // namespace

// Builds the helper lambdas, hands the table to SetCommands, then fills two toolbars from it. The
// three bars must exist before this runs, because their pointers are copied into the rows here.
// The manager, the options and the tree are reached through this when a command runs, so a row
// picks up whatever these members hold at that time.
void CMainFrame::CreateCommands()
{
    // The manager is tested first because the table can exist before InitFrame has made it; until
    // then the rows with this rule are simply not enabled.
    auto anyFile = [this] { return m_manager && m_manager->GetCount() > 0; };
    // Rule for commands that need a drawn image. The view is looked up at each call, so the answer
    // follows the active window; a view without a renderer, or one that is disabled, does not
    // count.
    auto image = [this] {
        CChildView* view = ActiveImageView();
        return view != nullptr && view->GetRenderer() != nullptr && view->isEnabled();
    };
    // Looks at the windows themselves rather than at the active one, so it can hold while no image
    // window is active. Qt's isVisible is also false for a child whose parent is hidden, and a
    // window without an item is passed over.
    auto windows = [this] {
        for (CChildFrame* child : findChildren<CChildFrame*>())
            if (child->isVisible() && child->GetItem())
                return true;
        return false;
    };
    // Turns a CChildView method into a handler. The method pointer is copied into both inner
    // lambdas because the parameter is gone once this returns, and OnView picks the active view at
    // the click, doing nothing when there is none.
    auto view = [this](void (CChildView::*command)()) { return [this, command] { OnView([command](CChildView* v) { (v->*command)(); }); }; };
    // Handler for the conversions started from the main menu. The null header means that no file
    // is chosen yet, so the user picks it in the dialog, whatever node the tree has selected.
    auto header = [this](UINT id) { return [this, id] { OnHeaderCommand(id, nullptr); }; };
    // Handler for a command on the selected tree node, whichever kind it is. The node is read at
    // the click, not when the table is built.
    auto forSelected = [this](UINT id) {
        return [this, id] {
            QTreeWidgetItem* node = m_tree->CurrentNode();
            // A node that yields a header goes to the file commands; only otherwise is it tried as
            // an image. With neither, nothing happens, which can occur because the row using this
            // is enabled by an open file, not by a selection.
            if (WvUIDataHeader* header = WvTreeControl::HeaderOf(node))
                OnHeaderCommand(id, header);
            else if (WvObjectTreeItem* item = WvTreeControl::ItemOf(node))
                OnItemCommand(id, item);
        };
    };
    // Only the pointer to the program name is captured, so it must outlive the table. The rows
    // pass string literals, which do; the buffer of a temporary string would be gone by the time
    // of the click.
    auto tool = [this](const char* program) { return [this, program] { LaunchTool(program, {}); }; };
    // The defaults describe a plain menu row: no toolbar slot, no handler, no enabling rule, no
    // separator. Slot -1 lies below both toolbar ranges used at the end of this method, so such a
    // row gets no button.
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
    // An image window's command: it acts on the active view, by the view's rules.
    auto onView = [this, image, row](UINT id, const char* text, const char* tip, const char* menu,
                                     int toolbar = -1, bool separator = false) {
        // The result is read at once, so an id passed to onView must be one that CChildView's own
        // command list holds. Add a new image command there before giving it a row here.
        const ViewCommand* command = CChildView::FindCommand(id);
        // The view's functions are copied into the row. In the enabling rule image() comes first,
        // so the view's rule is never called with a null view; a command without a rule of its own
        // needs only a drawn image.
        WvCommand c = row(id, text, tip, menu, toolbar, [this, run = command->run] { OnView(run); },
                          [image, this, rule = command->enabled] { return image() && (!rule || rule(ActiveImageView())); },
                          separator);
        // A greyed command shows no tick: there is nothing it could turn off.
        if (command->checked)
            c.checked = [this, rule = command->checked, enabled = command->enabled] {
                // The order matters: the null test guards the item test, and both come before the
                // two view rules, which receive v directly.
                const CChildView* v = ActiveImageView();
                return v != nullptr && v->GetItem() != nullptr && (!enabled || enabled(v)) && rule(v);
            };
        return c;
    };
    // A bar's command: shows whether the bar is up.
    auto bar = [this, row](UINT id, const char* text, const char* tip, QWidget* widget, bool separator = false) {
        // The widget pointer is captured by value, so a bar created or replaced after this point
        // would not be the one toggled. The row has no enabling rule and no toolbar slot.
        WvCommand c = row(id, text, tip, "&View", -1, [this, widget] { ToggleBar(widget); }, {}, separator);
        // isHidden rather than isVisible: it reports whether the bar itself was hidden, so the
        // tick stays right while the main window is not yet shown or is itself hidden.
        c.checked = [widget] { return !widget->isHidden(); };
        return c;
    };
    // A slash in the menu path names a submenu, and a doubled ampersand is a literal one, since a
    // single one marks the shortcut letter. Toolbar slots are independent of the row order: Add
    // Line, Add Square and Add Circle stand in that order here but hold slots 12, 11 and 10.
    SetCommands({
        row(ID_OPEN_FILE, "Open L1B/L2/L3 Image File", "Open L1B/L2/L3 image file", "&File", 0,
            [this] { OnOpenFile(); }),
        row(ID_CLOSE_ALL_FILES, "Close All Files", "Close all files", "&File", 1, [this] { CloseAllFiles(); }, anyFile),
        row(ID_IMPORT_L3AUX, "Import L3 AUX", "Import L3 auxiliary data", "&File", -1, [this] { OnImportL3Aux(); }, {},
            true),
        row(ID_CONVERT_ASCII, "Convert to Ascii", "Convert to text", "&File", -1, header(ID_CONVERT_ASCII), anyFile),
        row(ID_CONVERT_IMAGE, "Convert to &Image", "Convert to image", "&File", -1, header(ID_CONVERT_IMAGE), anyFile),
        row(ID_CONVERT_BINARY, "Convert to Binary", "Convert to binary", "&File", -1, header(ID_CONVERT_BINARY),
            anyFile),
        row(ID_EXPORT_OTHER, "Export to Other Format", "Export to other format", "&File", -1,
            header(ID_EXPORT_OTHER), anyFile),
        row(ID_CONVERT_GEOTIFF, "Convert to GeoTiff", "Convert to GeoTIFF", "&File", -1,
            [this] { ConvertToGeoTiff(nullptr); }, anyFile),
        row(ID_CONVERT_MAP_PROJECTION, "Convert Map Projection", "Convert map projection", "&File", -1,
            [this] { ConvertMapProjection(SelectedFile()); }, anyFile),
        onView(ID_PRINT_PREVIEW, "&Print with Preview", "Print with preview", "&File", 6, true),
        wvkit::ExitCommand(this, {"E&xit", "Quit the application", "&File", -1, true, IdName(ID_APP_EXIT)}),

        bar(ID_VIEW_NAVIGATION, "Navigation", "Show/Hide Navigiation", m_navigationBar),
        row(ID_ZOOM_IN, "Zoom In", "Zoom in", "&View", 22, view(&CChildView::OnZoomIn), image),
        row(ID_ZOOM_OUT, "Zoom Out", "Zoom out", "&View", 23, view(&CChildView::OnZoomOut), image),
        row(ID_ZOOM_FIT, "Zoom Fit", "Zoom fit", "&View", 24, view(&CChildView::OnZoomFit), image),
        row(ID_ZOOM_100, "Zoom 100", "Zoom 100", "&View", 25, view(&CChildView::OnZoom100), image),
        onView(ID_ZOOM_IN_RANGE, "Zoom In Range", "Zoom in range", "&View", 27),
        onView(ID_ANNOTATION_MANAGER, "ROI && Annotation Manager", "ROI and annotation manager",
               "&View/ROI && Annotation", 18, true),
        onView(ID_ADD_LINE, "Add Line", "Add line", "&View/ROI && Annotation", 12),
        onView(ID_ADD_SQUARE, "Add Square", "Add square", "&View/ROI && Annotation", 11),
        onView(ID_ADD_CIRCLE, "Add Circle", "Add circle", "&View/ROI && Annotation", 10),
        onView(ID_ADD_POLYGON, "Add Polygon", "Add polygon", "&View/ROI && Annotation", 13),
        onView(ID_ADD_TEXT, "Add Text", "Add text", "&View/ROI && Annotation", 14),
        onView(ID_ADD_POINT, "Add Point", "Add point", "&View/ROI && Annotation", 15),
        onView(ID_ADD_DISTANCE, "Add Distance", "Add distance", "&View/ROI && Annotation", 16),
        onView(ID_MASK, "Mask", "Mask", "&View"),
        onView(ID_SHOW_COLORBAR, "Show Colorbar", "Show colour bar", "&View", -1, true),
        onView(ID_SHOW_GRATICULE, "Show Graticule", "Show graticule", "&View"),
        onView(ID_SHOW_CONTOUR, "Show Contour", "Show contour", "&View"),
        onView(ID_SHOW_L3WCV, "Show L3 WCV", "Show L3 WCV", "&View"),
        bar(ID_VIEW_POINT_INFO, "Mouse Position Information", "Show/Hide mouse position information",
            m_pointInfoBar, true),
        wvkit::ToolbarCommand({"Toolbar", "Show or hide the toolbar", "&View", -1, false, IdName(ID_VIEW_TOOLBAR)}, [this] { return MainToolBar(); }),
        wvkit::StatusBarCommand(this, {"Status Bar", "Show or hide the status bar", "&View", -1, false, IdName(ID_VIEW_STATUS_BAR)}),
        bar(ID_VIEW_DATASET, "Data Set Tree View", "Show/Hide data set tree view", m_dataSetBar),

        onView(ID_CONTOUR, "Contour", "Contour", "Analysis"),
        row(ID_BANDMATH, "Bandmath", "Band math", "Analysis", -1, [this] { RunBandMath(); }, anyFile),
        row(ID_COMPOSITE_3BAND, "Composite 3-Band", "Composite 3-band", "Analysis", -1, [this] { OnComposite3Band(); },
            anyFile),
        row(ID_SPECTRAL_PROFILE, "Spectral Profile", "Spectral profile", "Analysis", -1,
            [this] {
                // The row is enabled by an open image window, while the profile is taken from the
                // tree's current node. When that node is no image, the command does nothing.
                if (WvObjectTreeItem* item = WvTreeControl::ItemOf(m_tree->CurrentNode()))
                    ShowSpectralProfile(item);
            },
            windows, true),
        onView(ID_HISTOGRAM, "Histogram", "Histogram", "Analysis"),
        row(ID_SCATTER_DIAGRAM, "Scatter Diagram", "Scatter diagram", "Analysis", -1,
            [this] { WvUIDlgScatterDiagram(m_manager.get(), nullptr).DoModal(); }, anyFile),
        onView(ID_L3WCV_VIEWER, "L3 WCV Viewer", "L3 WCV viewer", "Analysis"),

        row(ID_TOOL_GENERATE_L2L3, "Generate L2/L3 Data", "Generate L2/L3 data", "Tool", 60, tool("WvL2Generator")),
        row(ID_TOOL_DATA_GENERATOR, "HDF-EOS5 Data Generator", "Generate HDF-EOS5 data", "Tool", 61,
            tool("WvDataGen")),
        row(ID_TOOL_BROWSE_IMAGE, "Generate Browsing Image(RGB)", "Generate browsing image", "Tool", -1,
            [this] { OnBrowsingImage(); }, anyFile),
        row(ID_TOOL_BATCH, "Batch Processing", "Batch processing", "Tool", -1, tool("WvBatchProc")),
        row(ID_TOOL_DIVIDE_AREA, "Divide Area", "Divide area", "Tool", 62, tool("WvAreaDivider"), {}, true),
        row(ID_TOOL_COMBINE_AREA, "Combine Area", "Combine area", "Tool", 63, tool("WvCombineArea")),
        row(ID_TOOL_COMBINE_TIME, "Combine Time-series/Animation Tool for TALV", "Combine time-series", "Tool", 64,
            tool("WvCombineTime")),
        row(ID_MI_CONVERTER, "MI Projection Converter", "MI projection converter", "Tool", -1,
            [this] {
                WvDlgMI2VEXA dialog(m_option.get(), nullptr);
                // With a null input the guard names only the files open in the tree. It is handed
                // over before exec, since the dialog has finished its work when exec returns.
                dialog.SetOpenFiles(OutputGuard(nullptr).open);
                dialog.exec();
            },
            {}, true),

        onView(ID_COLOR_SCALE, "Color Scale", "Colour scale", "Option", 20),
        onView(ID_COLOR_SCALE_3BAND, "Color Scale 3-Band", "Colour scale 3-band", "Option", 21),
        onView(ID_GRATICULE_SETTING, "Graticule Setting", "Graticule setting", "Option"),
        row(ID_PARAMETER_SETTING, "Processing Parameter Setting", "Processing parameter setting", "Option", -1,
            [this] { WvUIAnalysisParameter(m_option.get(), this).DoModal(); }, {}, true),
        row(ID_DATA_PATH_SETTING, "Data Path Setting", "Data path setting", "Option", -1,
            [this] { OnDataPathSetting(); }, {}, true),
        row(ID_ANALYSIS_SUPPLEMENT, "Analysis Supplement", "Analysis supplement", "Option", -1,
            [this] { WvDlgAnalysisSupplement(m_option.get(), nullptr).exec(); }, {}, true),
        row(ID_DATA_SERVER_SETTING, "Data Server Setting", "Data server setting", "Option", -1,
            [this] { OnDataServerSetting(); }),

        wvkit::ArrangeCommand(this, WvArrange::Cascade, {"Cascade", "Cascade windows", "Window", 29, false, IdName(ID_WINDOW_CASCADE)}, false),
        wvkit::ArrangeCommand(this, WvArrange::TileHorizontally, {"Tile Horizontally", "Tile horizontally", "Window", 31, false, IdName(ID_WINDOW_TILE_HORZ)},
                              false),
        wvkit::ArrangeCommand(this, WvArrange::TileVertically, {"Tile Vertically", "Tile vertically", "Window", 30, false, IdName(ID_WINDOW_TILE_VERT)},
                              false),
        row(ID_TILE_WINDOWS, "Tile Windows", "Tile windows", "Window", 32, [this] { TileWindows(); }, windows),
        row(ID_CLOSE_WINDOW, "Close", "Close the active window", "Window", 3,
            [this] { if (CChildFrame* c = ActiveChild()) c->close(); }, [this] { return ActiveChild() != nullptr; }, true),
        row(ID_CLOSE_ALL_WINDOWS, "Close All", "Close All Windows", "Window", 4, [this] { CloseAllWindows(); },
            windows),
        row(ID_HELP_CONTENTS, "&Contents", "TALV Manual", "&Help", 38,
            [this] { WvUIUtil::ViewHelpUrl(m_option->GetHelpPath() + "/TALV_HELP.html"); }),
        wvkit::AboutCommand(this, {"&About TALV...", "Display program information", "&Help", 36, true, IdName(ID_APP_ABOUT)}, "About TALV",
                            QString("TALV v%1 %2\n%3").arg(kTALVVersion, kTALVBits, kTALVNotice)),

        // On the toolbar and in the image windows' context menus only.
        onView(ID_SELECTION, "Selection", "Selection", {}, 8),
        onView(ID_VIEW_SCROLL, "View Scroll", "View scroll", {}, 9),
        row(ID_FILE_INFORMATION, "File Information", "File information", {}, 34, forSelected(ID_FILE_INFORMATION),
            anyFile),
        onView(ID_ANNOTATION_MANAGER_CONTEXT, "Manager", "Manager", {}),
        onView(ID_ANNOTATION_PROPERTY, "Property", "Property", {}),
        onView(ID_ANNOTATION_REMOVE, "Remove", "Remove", {}),
        onView(ID_ANNOTATION_REMOVE_ALL, "Remove All", "Remove All", {}),
        onView(ID_SHOW_SCALE_RULER, "Show Scale Ruler", "Show Scale Ruler", {}),
        onView(ID_SHOW_COMPASS, "Show Compass", "Show Compass", {}),
        onView(ID_FIT_CENTER_LONGITUDE, "Fit Center Longitude", "Fit Center Longitude", {}),
        onView(ID_SAVE_SUPERB, "Superb quality", "Superb quality", {}),
        onView(ID_SAVE_GOOD, "Good quality (default)", "Good quality (default)", {}),
        onView(ID_SAVE_NORMAL, "Normal quality", "Normal quality", {}),
        onView(ID_SAVE_AVERAGE, "Average quality", "Average quality", {}),
        onView(ID_SAVE_BAD, "Bad quality", "Bad quality", {}),
    });
    // The tools have a toolbar of their own, on a row of its own.
    MainToolBar()->clear();
    // The bounds split the slots without overlap: 0 to 59 go here and 60 upwards to the tools, so
    // Contents with slot 38 lands on this bar and Divide Area with 62 on the other.
    Commands()->BuildToolBar(MainToolBar(), 0, kToolToolBarFirstSlot - 1);
    // Must precede addToolBar: the break applies to toolbars added after it, so in the reverse
    // order the tools would share the main toolbar's row.
    addToolBarBreak();
    auto* tools = addToolBar("Tools");
    // QMainWindow's saveState and restoreState identify a toolbar by its object name, so a layout
    // saved under one name does not find the bar under another.
    tools->setObjectName("idr_230");
    // The open upper end takes in later tools: 60 to 64 are in use, and a row with slot 65 would
    // appear here with no change to this call.
    Commands()->BuildToolBar(tools, kToolToolBarFirstSlot, std::numeric_limits<int>::max());
}
