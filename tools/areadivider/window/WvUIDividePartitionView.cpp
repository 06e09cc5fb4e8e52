// Opening a file, loading its images in the worker, the commands and the
// area pane's requests.
#include "WvUIDividePartitionView.h"

#include "WvAreaDividerIds.h"
#include "WvDataParmBatch.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolProductFile.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QPrinter>

// Sets up the loading job with its two callbacks and the overlays for the areas. The first
// callback takes over the pictures a load delivers, the second handles the end of the load.
WvUIDividePartitionView::WvUIDividePartitionView(QWidget* parent)
    : WvToolImageView(100.0f, parent)
{
    // Both pointers are owned from here on: each goes into a smart pointer that deletes the
    // picture it replaces.
    const auto loaded = [this](WvDCMain* image, WvDCThumbnail* thumbnail) {
        if (thumbnail)
            m_pThumbnail.reset(thumbnail);
        // A load without a picture keeps the previous one.
        if (image)
            SetImage(image);
    };
    const auto ended = [this] {
        // The fit to the window is done once per opened file, so choosing another band keeps the
        // user's zoom. Without any picture the flag stays set, and the fit waits for a later load.
        if (m_bJustOpened && m_pImage) {
            m_bJustOpened = false;
            OnZoomFit();
        }
        emit StateChanged();
        // In a batch the end of the load is what drives the next stage, which divides the entry
        // whose file was just opened.
        if (m_bBatchMode)
            RunBatchStep(1);
    };
    m_pLoad = std::make_unique<WvToolImageLoad>(this, loaded, ended, false);
    setObjectName("WvUIDividePartitionView");
    AttachOverlays(&m_annotation, &m_objects);
    m_annotation.SetFillColor(kAreaColour, TRUE);
    m_annotation.SetLineColor(kAreaColour);
    m_annotation.SetAnnoType(ANNO_RECT);
    m_annotation.SetAnnoInfo(&m_annotations);
}

// The worker reads the item: it ends before the file goes.
WvUIDividePartitionView::~WvUIDividePartitionView()
{
    m_pLoad.reset();
}

void WvUIDividePartitionView::SetAreaPane(WvUIViewArea* pane)
{
    m_pAreaPane = pane;
    // The unique connection keeps a second call with the same pane from connecting twice, which
    // would make one delete command remove two areas.
    if (pane)
        connect(pane, &WvUIViewArea::AreaCommand, this, &WvUIDividePartitionView::OnAreaCommand,
                Qt::UniqueConnection);
}

BOOL WvUIDividePartitionView::OpenFile(CString path)
{
    if (path.IsEmpty()) {
        const QStringList chosen = AskProductFiles("VEXA Image File(*.he5)", false);
        if (chosen.isEmpty())
            return 0;
        path = ToCString(chosen.first());
    }
    // The worker reads an item that belongs to the current file, so that file must not be replaced
    // during a load. The check comes after the file dialog, because the answer has to hold now.
    if (IsLoading())
        return 0;
    CString folder, name;
    WvUIUtil::FilterFolderandFilename(path, &folder, &name);
    // The new file is read into a local object and takes the old one's place only after success.
    auto file = std::make_unique<WvUIDataHeader>();
    // A file that cannot be opened is told and changes nothing.
    if (!WvToolReadProductFile(*file, folder, name, CString(), WvDlgColorTable::GetColorTable()))
        return 0;

    // The item belongs to the old file, so every pointer to it is dropped before the move below
    // destroys that file.
    m_pItem = nullptr;
    m_nItemIndex = -1;
    m_objects.SetItem(nullptr);
    m_pFile = std::move(file);
    // The pane's areas and the annotations are matched by index, so both lists are emptied
    // together.
    if (m_pAreaPane)
        m_pAreaPane->ClearAreas();
    m_annotations.ClearList();
    m_annotation.ClearAll();

    WvObjectHDFMeta* meta = m_pFile->GetMeta();
    meta->SetFileOpenSequence(1);
    if (m_pFilePane)
        m_pFilePane->SetFileDescription(meta->GetDataProperty());
    if (m_pBandPane)
        m_pBandPane->ClearBands();
    if (m_pAreaPane)
        m_pAreaPane->SetMeta(meta);
    if (m_pBandPane)
        for (int i = 0; i < meta->GetDataCount(); ++i)
            m_pBandPane->AddBand(-1, meta->GetImageName(i));
    // Set before the load starts, because the load's end callback reads it to decide on the fit.
    m_bJustOpened = true;
    // The outcome is not checked: the return value 1 says that the file was opened, not that its
    // first image could be shown.
    LoadItem(0);
    emit StateChanged();
    return 1;
}

void WvUIDividePartitionView::LoadItem(int index)
{
    // Valid indexes run from 0 to the item count minus 1; anything else, or a load still running,
    // is ignored without a message.
    if (!m_pFile || index < 0 || index >= m_pFile->GetItemCount() || IsLoading())
        return;
    WvObjectTreeItem* item = m_pFile->GetItem(index);
    if (item == nullptr) {
        WvUtil::AfxMessageBox("%s", "Can't Load Data");
        return;
    }
    // The current item is set before the worker starts, since SetImage takes the title, value
    // range and fill value from it when the picture arrives.
    m_pItem = item;
    m_nItemIndex = index;
    m_objects.SetItem(item);

    if (m_pLoad->Start(item, "Loading and Drawing Image"))
        emit StateChanged();
}

// Takes ownership of image. A file and a current item must be set, as both are used without a
// check.
void WvUIDividePartitionView::SetImage(WvDCMain* image)
{
    wvkit::WaitCursor wait;
    m_objects.DrawScaleColor(m_pItem->IsLogScale());
    const CSize size = m_pFile->GetMeta()->GetDimSize();
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
    m_pImage.reset(image);
    emit TitleChanged(ToQString(m_pItem->GetImageName()));
    m_pImage->SetData(nullptr, m_nImageWidth, m_nImageHeight, m_pItem->GetMin(), m_pItem->GetMax(),
                      m_pItem->GetFillValue());
    // The margin counts on both sides: an image 1000 wide with a margin of 20 gives a display
    // width of 1040.
    const CPoint space = m_pImage->GetSpaceValue();
    m_pScroll->SetDisplaySize(m_nImageWidth + 2 * space.x, m_nImageHeight + 2 * space.y);
    m_bFocus = true;
    // Applies the zoom already in use to the new picture.
    SetZoom(m_fZoom, true);
}

bool WvUIDividePartitionView::HasAreas() const { return m_pAreaPane && m_pAreaPane->GetAreaCount() > 0; }

bool WvUIDividePartitionView::IsShowColorBar() const { return m_pItem && m_pItem->IsShowScale(); }

void WvUIDividePartitionView::OnDrawArea()
{
    m_annotation.SetAnnoType(ANNO_RECT);
    m_annotation.SetDraw(TRUE);
    viewport()->setCursor(Qt::CrossCursor);
}

void WvUIDividePartitionView::SetMouseMode(int mode)
{
    // Ends a rectangle drawing begun by OnDrawArea, so that the new mouse mode does not start with
    // it still active.
    m_annotation.DoneDraw();
    m_nMouseMode = mode;
    SetCursorForMode();
    Repaint();
}

void WvUIDividePartitionView::OnShowColorBar()
{
    if (!m_pItem)
        return;
    m_pItem->SetShowScale(!m_pItem->IsShowScale());
    Repaint();
}

// Carries out the area pane's requests. The row is used as the index into both the pane's areas
// and the annotations, so a change to one list needs the same change in the other.
void WvUIDividePartitionView::OnAreaCommand(UINT command, int row)
{
    if (!m_pAreaPane)
        return;
    if (command == ID_AREA_DELETE) {
        // Both results are stored before they are tested: with the calls joined by && the second
        // deletion would be skipped when the first fails, and the lists could drift apart.
        const BOOL areaGone = m_pAreaPane->DeleteArea(row);
        const BOOL annotationGone = m_annotation.DeleteAnnotation(row);
        if (areaGone && annotationGone)
            Repaint();
        // Export and Run Divide are enabled by the number of areas, which a deletion may have
        // brought to 0.
        emit StateChanged();
    } else if (command == ID_AREA_UPDATE) {
        WvArea* area = m_pAreaPane->GetAreaList()->GetParameter(row);
        WvParmAnnotation* annotation = m_annotations.GetParameter(row);
        if (row < 0 || area == nullptr || annotation == nullptr)
            return;
        // The pane's record is the source here: its corners are copied to the rectangle, which is
        // then redrawn.
        annotation->SetRect(area->m_nLeft, area->m_nTop, area->m_nRight, area->m_nBottom);
        m_annotation.DrawAnnotationList();
        Repaint();
    }
}
