// The commands of an image window: the table the main frame's menus and
// toolbars and the context menu run, the annotation, overlay, colour-scale,
// mask, contour, current-vector, screen-saving, printing, property and
// histogram commands.
#include "CChildView.h"

#include "CChildViewHost.h"
#include "TALVCommandIds.h"
#include "TALVTrace.h"
#include "WvDlgPrintPreview.h"
#include "WvDlgWCV.h"
#include "WvUIDlgConfigGraticule.h"

#include "WvAnnotation/WvDlgAnnotationManager.h"
#include "WvAnnotation/WvDlgAnnotationProp.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvConvertImageText/WvProcSaveScreen.h"
#include "WvDC/WvDCMain.h"
#include "WvHistogram/WvDlgHistogram.h"
#include "WvMask/WvDlgContourManage.h"
#include "WvMask/WvUIDlgMask.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvProc/WvDataContour.h"
#include "WvProc/WvProcContour.h"

#include "platform/messagebox.h"

#include <QMenu>

#include <algorithm>
#include <new>

namespace {

// Builds a dialog title from the kind, the file's open sequence number and the image name: kind
// "Contour", sequence 3 and image "SST" give "Contour - [3]SST". The item and its metadata are
// used without a check, so callers need a non-null item. GetString is needed because Format takes
// plain character pointers for %s.
CString Titled(const char* kind, const WvObjectTreeItem* item)
{
    CString title;
    title.Format("%s - [%d]%s", kind, item->GetMeta()->GetFileOpenSequence(), item->GetImageName().GetString());
    return title;
}

// The context menu's rows; "-" a separator, ">" the save submenu.
constexpr UINT kSaveQualities[][2] = {{ID_SAVE_SUPERB, WvProcSaveScreen::kQualitySuperb},
                                      {ID_SAVE_GOOD, WvProcSaveScreen::kQualityDefault},
                                      {ID_SAVE_NORMAL, WvProcSaveScreen::kQualityNormal},
                                      {ID_SAVE_AVERAGE, WvProcSaveScreen::kQualityAverage},
                                      {ID_SAVE_BAD, WvProcSaveScreen::kQualityBad}};

// One row of the context menu or its save submenu. The click handler dereferences what FindCommand
// returns for the id, so each id used here must also have a row in MakeCommands.
struct MenuRow {
    UINT id;
    const char* text;
};
const MenuRow kContextRows[] = {{ID_ANNOTATION_MANAGER_CONTEXT, "Manager"},
                                {ID_ANNOTATION_PROPERTY, "Property"},
                                {ID_ANNOTATION_REMOVE, "Remove"},
                                {ID_ANNOTATION_REMOVE_ALL, "Remove All"}};
// These ids must match those in kSaveQualities: that table supplies the quality each command saves
// with, this one supplies the text shown.
const MenuRow kSaveRows[] = {{ID_SAVE_SUPERB, "Superb quality"},
                             {ID_SAVE_GOOD, "Good quality (default)"},
                             {ID_SAVE_NORMAL, "Normal quality"},
                             {ID_SAVE_AVERAGE, "Average quality"},
                             {ID_SAVE_BAD, "Bad quality"}};

using Rule = std::function<bool(const CChildView*)>;

// Puts one command together. A rule left out stays an empty std::function, and calling an empty
// one throws std::bad_function_call, so whoever reads enabled or checked must test it first.
ViewCommand Run(UINT id, std::function<void(CChildView*)> run, Rule enabled = {}, Rule checked = {})
{
    return ViewCommand{id, std::move(run), std::move(enabled), std::move(checked)};
}

// An item flag toggled on the item, this view invalidated.
ViewCommand Toggle(UINT id, int (WvObjectTreeItem::*get)() const, void (WvObjectTreeItem::*set)(int))
{
    // The getter and setter are member pointers captured by value, so one function serves several
    // flags. The new value is the reverse of what the getter returns: 0 becomes 1, and any nonzero
    // value becomes 0. The check mark reads the same getter and therefore follows the flag. Both
    // lambdas use GetItem() unchecked, so the view must have its item before these commands are
    // run or queried.
    return Run(
        id,
        [get, set](CChildView* v) {
            WvObjectTreeItem* item = v->GetItem();
            (item->*set)((item->*get)() ? 0 : 1);
            v->viewport()->update();
        },
        {}, [get](const CChildView* v) { return (v->GetItem()->*get)() != 0; });
}

// Builds the whole table: first the commands written out one by one, then three loops that add the
// mouse modes, the annotation types and the save qualities. The lambdas hold no view; they work on
// whichever one is passed in, so a single table serves all image windows.
std::vector<ViewCommand> MakeCommands()
{
    std::vector<ViewCommand> rows = {
        Run(ID_PRINT_PREVIEW, [](CChildView* v) { v->OnPrintPreview(); }),
        Run(ID_ANNOTATION_MANAGER, [](CChildView* v) { v->OnAnnotationManager(); }),
        Run(ID_ANNOTATION_MANAGER_CONTEXT, [](CChildView* v) { v->OnAnnotationManager(); }),
        Run(ID_ANNOTATION_PROPERTY, [](CChildView* v) { v->OnAnnotationProperty(); }),
        Run(ID_ANNOTATION_REMOVE, [](CChildView* v) { v->OnAnnotationRemove(); }),
        Run(ID_ANNOTATION_REMOVE_ALL, [](CChildView* v) { v->OnAnnotationRemoveAll(); }),
        Run(ID_MASK, [](CChildView* v) { v->OnMask(); }),
        Toggle(ID_SHOW_COLORBAR, &WvObjectTreeItem::IsShowScale, &WvObjectTreeItem::SetShowScale),
        Toggle(ID_SHOW_SCALE_RULER, &WvObjectTreeItem::IsShowScaleRuler, &WvObjectTreeItem::SetShowScaleRuler),
        Toggle(ID_SHOW_GRATICULE, &WvObjectTreeItem::IsShowGraticule, &WvObjectTreeItem::SetShowGraticule),
        // What the compass command should turn is open: it only shows the flag.
        Run(ID_SHOW_COMPASS, [](CChildView*) {}, {},
            [](const CChildView* v) { return v->GetItem()->IsShowCompass() != 0; }),
        Run(
            ID_SHOW_CONTOUR,
            [](CChildView* v) {
                // Only the flag changes here and the contour list stays, so switching back on
                // needs no new analysis. The rule below enables the command once the list has at
                // least one level, whether or not that level produced lines.
                v->SetShowContour(!v->IsShowContour());
                v->viewport()->update();
            },
            [](const CChildView* v) { return v->GetContourList() && v->GetContourList()->GetCount() > 0; },
            [](const CChildView* v) { return v->IsShowContour(); }),
        Run(
            ID_SHOW_L3WCV,
            [](CChildView* v) {
                v->GetWCV()->SetShowFlag(v->GetWCV()->IsShow() ? 0 : 1);
                v->viewport()->update();
            },
            [](const CChildView* v) { return v->GetWCV()->GetWCVCount() != 0; },
            [](const CChildView* v) { return v->GetWCV()->IsShow() != 0; }),
        Run(ID_CONTOUR, [](CChildView* v) { v->OnContour(); }),
        Run(ID_HISTOGRAM, [](CChildView* v) { v->OnHistogram(v->GetItem()); }),
        Run(ID_L3WCV_VIEWER, [](CChildView* v) { v->OnWCVViewer(); }),
        Run(ID_COLOR_SCALE, [](CChildView* v) { v->OnColorScale(); },
            [](const CChildView* v) { return !v->GetItem()->IsComposite3BandImage(); }),
        Run(ID_COLOR_SCALE_3BAND, [](CChildView* v) { v->OnColorScale3Band(); },
            [](const CChildView* v) { return v->GetItem()->IsComposite3BandImage() != 0; }),
        Run(ID_GRATICULE_SETTING, [](CChildView* v) { v->OnGraticuleSetting(); }),
        Run(ID_FIT_CENTER_LONGITUDE, [](CChildView* v) { v->OnFitCenterLongitude(); }),
    };
    // These commands behave like radio buttons, since each is checked when its own mode is the
    // current one. kModeDrawing is not in the list, so while an annotation is drawn none of the
    // three is checked and the annotation commands show the state instead.
    const std::pair<UINT, int> modes[] = {{ID_SELECTION, CChildView::kModeSelection},
                                          {ID_VIEW_SCROLL, CChildView::kModeMove},
                                          {ID_ZOOM_IN_RANGE, CChildView::kModeZoomRange}};
    for (const auto& [id, mode] : modes)
        rows.push_back(Run(
            id,
            [mode](CChildView* v) {
                v->SetMouseMode(mode);
                v->viewport()->update();
            },
            {}, [mode](const CChildView* v) { return v->GetMouseMode() == mode; }));
    const std::pair<UINT, int> annotations[] = {{ID_ADD_LINE, ANNO_LINE},       {ID_ADD_SQUARE, ANNO_RECT},
                                                {ID_ADD_CIRCLE, ANNO_ELLIPSE},  {ID_ADD_POLYGON, ANNO_POLYGON},
                                                {ID_ADD_TEXT, ANNO_TEXT},       {ID_ADD_POINT, ANNO_POINT},
                                                {ID_ADD_DISTANCE, ANNO_DISTANCE}};
    for (const auto& [id, type] : annotations)
        rows.push_back(Run(
            id, [type](CChildView* v) { v->AddAnnotation(type); }, {},
            [type](const CChildView* v) {
                // Both tests are needed: the type alone could still be that of an annotation
                // finished earlier, so IsDraw has to confirm that drawing is going on now.
                const WvUIAnnotationHelper* helper = v->GetAnnotationHelper();
                return helper->IsDraw() && helper->GetAnnoType() == type;
            }));
    // The table stores the quality as UINT beside the id, while SaveScreen takes an int; the cast
    // happens once, when the command is built. The value is captured by copy because the loop
    // variable is gone by the time the command runs.
    for (const auto& [id, quality] : kSaveQualities)
        rows.push_back(Run(id, [q = static_cast<int>(quality)](CChildView* v) { v->SaveScreen(q); }));
    return rows;
}

}  // namespace

// The table is built on the first call and shared by all views from then on. It is constant and
// lives until the program ends, which is what lets FindCommand hand out pointers into it.
const std::vector<ViewCommand>& CChildView::Commands()
{
    static const std::vector<ViewCommand> rows = MakeCommands();
    return rows;
}

// Linear search that returns the first row with the id, so a duplicate id added later in the table
// would never be reached. Returns null for an unknown id; the pointer stays valid because the
// table does not change.
const ViewCommand* CChildView::FindCommand(UINT id)
{
    for (const ViewCommand& c : Commands())
        if (c.id == id)
            return &c;
    return nullptr;
}

// Null when the view has no host, and possibly null with one. Callers that dereference the result
// test it first; the others hand it on to a dialog as it is.
WvUIDataHeaderManager* CChildView::Headers() const
{
    return m_pHost != nullptr ? m_pHost->GetDataHeaderManager() : nullptr;
}

WvDataParmColorTable* CChildView::ColorTables() const
{
    return m_pHost != nullptr ? m_pHost->GetColorTables() : nullptr;
}

// The first group runs the shared table's command on this view and so works on the view's own
// item, not on the item argument. Histogram and properties use the item passed in, which is why
// the histogram is called directly here: its table row would take GetItem() instead.
void CChildView::OnItemCommand(UINT id, WvObjectTreeItem* item)
{
    switch (id) {
    case ID_PRINT_PREVIEW:
    case ID_ANNOTATION_MANAGER:
    case ID_MASK:
    case ID_SHOW_COLORBAR:
    case ID_CONTOUR:
        if (const ViewCommand* c = FindCommand(id))
            c->run(this);
        break;
    case ID_HISTOGRAM:
        OnHistogram(item);
        break;
    case ID_DATA_PROPERTIES:
        OnProperty(item);
        break;
    default:
        break;
    }
}

// ---- annotations ----

void CChildView::AddAnnotation(int type)
{
    SetMouseMode(kModeDrawing);
    m_pAnnotation->SetDraw(1);
    m_pAnnotation->SetAnnoType(type);
    viewport()->setCursor(type == ANNO_LINE ? Qt::ArrowCursor : Qt::CrossCursor);
}

// Serves both new and existing annotations. With index below 0 the accepted annotation is copied
// into the list and the copy is drawn; with an index from CheckAnnotation the existing one is
// redrawn and nothing is added. Cancel returns before the list is touched, so a new annotation is
// then not kept.
void CChildView::EditAnnotation(WvParmAnnotation* annotation, int index)
{
    if (annotation == nullptr || m_pItem == nullptr)
        return;
    WvDlgAnnotationProp dialog(annotation, m_pItem, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    WvDataParmAnnotation* list = m_pAnnotation->GetDataParmAnnotationList();
    if (index < 0 && list != nullptr) {
        list->AddParameter(*annotation);
        // The list's copy is the one drawn and kept.
        annotation = list->GetParameter(list->GetCount() - 1);
    }
    m_pAnnotation->DrawAnnotation(annotation, index);
    viewport()->update();
}

void CChildView::OnAnnotationAdded(WvParmAnnotation* annotation)
{
    // The index -1 marks the annotation as new. DoneDraw follows whether the dialog was accepted
    // or cancelled, because EditAnnotation reports no result and the drawing has to end in both
    // cases.
    EditAnnotation(annotation, -1);
    m_pAnnotation->DoneDraw();
}

void CChildView::OnAnnotationManager()
{
    // Drawing is switched off before the dialog opens, and it stays off even if the dialog is
    // cancelled.
    m_pAnnotation->SetDraw(0);
    WvDlgAnnotationManager dialog(m_pItem, m_pAnnotation->GetDataParmAnnotationList(), Headers(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_pAnnotation->DrawAnnotationList();
    viewport()->update();
}

void CChildView::OnAnnotationProperty()
{
    int index = -1;
    // The menu action carries no position, so the annotation is searched again at the point of the
    // last press. CheckAnnotation also fills index, which makes EditAnnotation change the
    // annotation found instead of adding one.
    WvParmAnnotation* hit = m_pAnnotation->CheckAnnotation(m_ptPress, index);
    if (hit == nullptr)
        return;
    EditAnnotation(hit, index);
    SetMouseMode(kModeSelection);
}

void CChildView::OnAnnotationRemove()
{
    int index = -1;
    // Only the index is needed for the deletion; the returned pointer just tells whether anything
    // lies under the press point.
    if (m_pAnnotation->CheckAnnotation(m_ptPress, index) == nullptr)
        return;
    m_pAnnotation->DeleteAnnotation(index);
    viewport()->update();
}

void CChildView::OnAnnotationRemoveAll()
{
    if (platform::MessageBox("Are you sure to delete all annotations ?", "TALV", MB_OKCANCEL | MB_ICONINFORMATION) !=
        IDOK)
        return;
    m_pAnnotation->ClearAll();
    viewport()->update();
}

void CChildView::ShowContextMenu(CPoint at)
{
    // popup returns at once while the menu is still open, so the menu cannot be a local object. It
    // is kept in the member and deleted when the next one is opened; deleting null the first time
    // does nothing.
    delete m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName("IDR_MENU_221");
    int index = -1;
    // The hit test is made once, as the menu opens, and decides whether Property and Remove are
    // enabled. Remove All depends on the annotation count instead, and Manager stays available
    // even with no annotations.
    const bool hit = m_pAnnotation->CheckAnnotation(at, index) != nullptr;
    for (const MenuRow& row : kContextRows) {
        QAction* action = m_pContextMenu->addAction(row.text);
        action->setObjectName(CommandName(row.id));
        const UINT id = row.id;
        // The id is captured by value because row is gone when the action fires. FindCommand is
        // not tested for null here, so a menu row without a command in the table would crash on
        // click.
        connect(action, &QAction::triggered, this, [this, id] { FindCommand(id)->run(this); });
        if (id == ID_ANNOTATION_PROPERTY || id == ID_ANNOTATION_REMOVE)
            action->setEnabled(hit);
        else if (id == ID_ANNOTATION_REMOVE_ALL)
            action->setEnabled(m_pAnnotation->GetCount() > 0);
    }
    m_pContextMenu->addSeparator();
    QMenu* save = m_pContextMenu->addMenu("Save Current Image");
    for (const MenuRow& row : kSaveRows) {
        QAction* action = save->addAction(row.text);
        action->setObjectName(CommandName(row.id));
        const UINT id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { FindCommand(id)->run(this); });
    }
    m_pContextMenu->popup(viewport()->mapToGlobal(QPoint(at.x, at.y)));
}

// ---- overlays and settings ----

void CChildView::OnMask()
{
    WvUIDlgMask dialog(m_pItem, m_pHost != nullptr ? m_pHost->GetOption() : nullptr, m_pCoast, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view takes over the mask array and later frees it with delete[]; any earlier mask is
    // freed here. It must be stored before StartLoadingImage, since that load is the one that uses
    // it.
    m_pMaskBuffer.reset(dialog.GetMask());
    StartLoadingImage();
}

void CChildView::OnColorScale()
{
    if (m_pHost == nullptr || m_pHost->GetOption() == nullptr || m_pItem == nullptr)
        return;
    WvDlgColorTable dialog(nullptr);
    // A successful load takes a reference on the item's values, which the UnLoadData(1) at the end
    // gives back. That line is reached after OK, after Cancel and when Init fails, so a return
    // added in between would leave the values loaded. A failed load returns early with nothing to
    // release.
    float* values = m_pItem->LoadData(0, 1, nullptr, nullptr);
    if (values == nullptr) {
        TraceLogAndShow("%s", "Failed to load data.");
        return;
    }
    const CSize size = m_pItem->GetMeta()->GetDimSize();
    if (dialog.Init(m_pHost->GetOption(), m_pItem, values, static_cast<int>(size.cx * size.cy),
                    m_pItem->GetImageName())) {
        dialog.SetScaleInfo(m_pItem->IsShowScale(), m_pDrawingObjects->IsFixScale(), m_colorBarSize);
        dialog.SetOpenFiles(WvOpenFiles(Headers()));
        if (dialog.exec() == QDialog::Accepted && dialog.GetCurColorTable() != nullptr) {
            wvkit::WaitCursor wait;
            m_pDrawingObjects->SetIsFixScale(dialog.IsFixScale());
            m_colorBarSize = dialog.GetScaleSize();
            m_pDrawingObjects->SetScaleSize(m_colorBarSize);
            m_pItem->SetShowScale(dialog.IsShowScale());
            // The scale flag and the colour table are set on the item before the loading job
            // starts, so that the image is built again with the new colours.
            m_pItem->SetColorTable(*dialog.GetCurColorTable());
            StartLoadingImage();
            viewport()->update();
            if (m_pNavigation)
                m_pNavigation->update();
        }
    }
    m_pItem->UnLoadData(1);
}

// The three-band colour stretch dialog belongs to the frame: the host opens it.
void CChildView::OnColorScale3Band()
{
    if (m_pHost != nullptr)
        m_pHost->OnColorScale3BandView(this);
}

void CChildView::OnGraticuleSetting()
{
    WvUIDlgConfigGraticule dialog(nullptr);
    dialog.SetView(this);
    dialog.exec();
}

void CChildView::OnWCVViewer()
{
    WvDlgWCV dialog(m_pItem, &m_wcv, ColorTables(), nullptr);
    dialog.SetTitle(Titled("WCV", m_pItem));
    if (dialog.exec() == QDialog::Accepted)
        viewport()->update();
}

void CChildView::OnFitCenterLongitude()
{
    // A compass angle of 120 degrees gives RotateImage(30). RotateImage takes an absolute angle,
    // so repeating the command with the same compass angle asks for the same position and does not
    // add another turn.
    RotateImage(m_fCompassAngle - 90.0f);
}

// ---- contours ----

void CChildView::ClearContours()
{
    if (!m_pContours)
        return;
    POSITION at = m_pContours->GetHeadPosition();
    // The list holds plain pointers and does not delete them, so each level is deleted before the
    // list goes. GetNext moves the position on before it returns the current level, so the loop
    // does not touch a deleted one.
    while (at != nullptr)
        delete m_pContours->GetNext(at);
    m_pContours.reset();
}

// Runs in a fixed order: dialog, check for a running analysis, clearing the old levels, one new
// level per setting, loading the values, then the job. The job ends in OnContourFinished, which
// decides whether the contours are shown.
void CChildView::OnContour()
{
    if (m_pItem == nullptr)
        return;
    const CSize size = m_pItem->GetMeta()->GetDimSize();
    WvDlgContourManage dialog(m_pItem, ColorTables(), nullptr);
    dialog.SetTitle(Titled("Contour", m_pItem));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A run in progress fills the old list: the new one waits for it.
    if (m_pRunner->IsRunning(RUNTIME_CLASS(WvProcContour))) {
        TraceLogAndShow("%s", "Contour analysis is running.");
        return;
    }
    // Must stay below the check for a running job: that job still writes into these levels, and
    // deleting them earlier would leave it with dangling pointers.
    ClearContours();
    WvDataParmContour* settings = m_pItem->GetContourInfo();
    // With no levels set the old contours are already gone, so a repaint is all that is left to do
    // and no job starts.
    if (settings->GetCount() == 0) {
        viewport()->update();
        return;
    }
    m_pContours = std::make_unique<ContourList>(10);
    for (int k = 0; k < settings->GetCount(); ++k)
        m_pContours->AddTail(new WvDataContour(settings->GetParameter(k)));
    // Both sides are widened before the multiplication. An image of 50000 x 50000 has
    // 2,500,000,000 pixels, more than a 32-bit signed integer can hold.
    const std::size_t pixels = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
    if (!m_pContourBuffer) {
        // The nothrow form returns null when memory is short, so the failure can be reported here;
        // plain new would throw and the test below would have no effect.
        m_pContourBuffer.reset(new (std::nothrow) float[pixels]);
        if (!m_pContourBuffer) {
            TraceLogAndShow("%s", "Failed to memory assignment.");
            return;
        }
    }
    WvObjectHDFMeta* meta = m_pItem->GetMeta();
    int start[2] = {0, 0};
    int edge[2] = {static_cast<int>(size.cx), static_cast<int>(size.cy)};
    if (!meta->LoadPhysicalDataImage(m_pItem->GetIndex(), m_pContourBuffer.get(), start, edge)) {
        TraceLogAndShow("%s", "Failed to load data.");
        m_pContourBuffer.reset();
        return;
    }
    // The job gets plain pointers to the level list and the value buffer, both owned by the view.
    // They must stay alive and unchanged until OnContourFinished, which is where the buffer is
    // freed.
    auto job = std::make_unique<WvProcContour>(m_pRunner.get(), m_pContours.get());
    // File name and path are passed only when the settings ask for the mask; otherwise both are
    // empty strings.
    const bool mask = settings->IsUsingMask() != 0;
    job->SetGridParm({static_cast<int>(size.cx), static_cast<int>(size.cy), -999.0f,
                      mask ? meta->GetFilename() : CString(), mask ? meta->GetFilePath() : CString(),
                      m_pContourBuffer.get(), static_cast<float>(settings->GetGridSize().cx),
                      static_cast<float>(settings->GetGridSize().cy), 0.5f, 0.5f});
    m_pRunner->ShowProgress({"Progress of Parsing Contour", "Analysis Contour Data"});
    AddJob(std::move(job), [this](WvProcessGUI&, int) { OnContourFinished(); });
}

// The job read the image with LoadPhysicalDataImage and its own mask: it
// holds no reference of the item's values nor the file's mask, so none is
// released here.
void CChildView::OnContourFinished()
{
    m_pRunner->CloseProgress();
    int lines = 0;
    if (m_pContours) {
        POSITION at = m_pContours->GetHeadPosition();
        while (at != nullptr)
            if (m_pContours->GetNext(at)->GetLine() != nullptr)
                ++lines;
    }
    // A level counts when it has at least a line object. With three levels of which two have
    // lines, the overlay is switched on; with none it is switched off and the message appears. A
    // finished run thus sets the flag itself, whatever the user had chosen before.
    m_bShowContour = lines > 0;
    if (!m_bShowContour)
        TraceLogAndShow("%s", "Failed Analysis Contour");
    m_pContourBuffer.reset();
    viewport()->update();
}

// ---- saving, printing, properties, histogram ----

void CChildView::SaveScreen(int quality)
{
    if (!m_pRenderer)
        return;
    // The paths of the files now open go to the save dialog in guard, so that it knows which files
    // are in use. Without a host or header manager the list stays empty.
    platform::OutputSet guard;
    if (Headers())
        guard.open = Headers()->GetFullPaths();
    const CString path = WvUIUtil::SaveImageFileDialog("Save Current Screen", CString(), guard);
    if (path.IsEmpty())
        return;
    auto job = std::make_unique<WvProcSaveScreen>(m_pRunner.get());
    // The job borrows the bitmap, the coast, the current vectors and the helpers from the view and
    // owns none of them, so they must outlive it.
    job->SetData({m_pItem, path, m_pRenderer.get(), m_pCoast, &m_wcv, quality});
    job->SetAnnotationHelper(m_pAnnotation.get());
    const WvDataParmContour* settings = m_pItem->GetContourInfo();
    // Contours are saved only if they are shown: null stands for a hidden overlay. The grid and
    // line sizes are passed either way.
    job->SetContour(m_bShowContour ? m_pContours.get() : nullptr, settings->GetGridSize().cx,
                    settings->GetGridSize().cy, settings->GetLineSize());
    job->SetDrawingObjectHelper(m_pDrawingObjects.get());
    m_pRunner->ShowProgress({"Progress of Save Current Screen", "Ready to Save Current Screen"});
    // Typed gives the reaction the job as its own class, so GetFailure can be read. The progress
    // dialog is closed first, so it is gone when a failure message appears; an empty failure text
    // shows nothing.
    AddJob(std::move(job), WvJobRunner::Typed<WvProcSaveScreen>([this](WvProcSaveScreen& done, int) {
        m_pRunner->CloseProgress();
        const CString& failure = done.GetFailure();
        if (!failure.IsEmpty())
            TraceLogAndShow("%s", failure.GetString());
    }));
}

void CChildView::OnPrintPreview()
{
    if (!m_pRenderer)
        return;
    // The dialog works on the view's own bitmap and overlay objects, not on copies. That holds
    // because exec returns only when the dialog has closed, and the view keeps the objects until
    // then.
    WvDlgPrintPreview dialog(m_pRenderer.get(), m_pPrinterOption.get(), m_pCoast, &m_wcv, nullptr);
    dialog.SetContourList(m_pContours.get());
    dialog.SetAnnotationHelper(m_pAnnotation.get());
    dialog.SetItem(m_pItem, m_pDrawingObjects.get());
    if (Headers() != nullptr)
        dialog.SetOpenFiles(Headers()->GetFullPaths());
    dialog.exec();
}

void CChildView::OnProperty(WvObjectTreeItem* item)
{
    if (item == nullptr)
        return;
    WvUIDlgProperty dialog(Titled("Property", item), item->GetProperty(), nullptr);
    if (Headers() != nullptr)
        dialog.SetFilesInUse({}, Headers()->GetFullPaths());
    dialog.exec();
}

// The item may come from the tree and need not be the one this view shows, so the values are
// loaded from and released on the argument, not on m_pItem.
void CChildView::OnHistogram(WvObjectTreeItem* item)
{
    if (item == nullptr)
        return;
    WvDlgHistogram dialog(nullptr);
    const int loaded = dialog.SetData(item);
    dialog.SetTitle(Titled("Histogram", item));
    dialog.exec();
    // The dialog holds one reference of the item's values when it closes,
    // none when they did not load.
    if (loaded)
        item->UnLoadData(1);
}
