// The image windows as the main frame sees them: opening one per image (six
// at most), activation, the status text, and the point-information pane.
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "TALVCommandIds.h"
#include "TALVTrace.h"
#include "WvChildTabCtrl.h"
#include "WvTreeControl.h"
#include "WvUIViewPointInfo.h"

#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include <QMdiArea>

// Ties each image item to its window and fills the point-information pane. The item itself holds
// the window pointer, so looking a window up needs no search, and OpenItemWindow creates one only
// where none exists. The signals connected there lead back into the frame: a picked pixel to
// UpdatePointInfo, an activation to OnChildActivated, a closed item to its tree icon. A typed
// position enters through OnApplyEditedPoint and uses UpdatePointInfo too, but also moves the
// marker.
CChildFrame* CMainFrame::FindItemWindow(const WvObjectTreeItem* item) const
{
    return item ? qobject_cast<CChildFrame*>(item->GetWindowPointer()) : nullptr;
}

CChildFrame* CMainFrame::ActiveChild() const
{
    // Gives null when no window is active or when the active one is not an image window; callers
    // have to test for it.
    return qobject_cast<CChildFrame*>(MdiArea()->activeSubWindow());
}

CChildView* CMainFrame::ActiveImageView() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->GetView() : nullptr;
}

// Runs f on the active image view, and silently does nothing when there is none or the view is
// disabled.
void CMainFrame::OnView(const std::function<void(CChildView*)>& f)
{
    CChildView* view = ActiveImageView();
    if (view && view->isEnabled())
        f(view);
}

void CMainFrame::OpenItemWindow(WvObjectTreeItem* item)
{
    // The item keeps its window: the file's loaded flags may have been read
    // anew since (Save As moves and reopens the file).
    if (CChildFrame* child = FindItemWindow(item)) {
        // An existing window is looked for before the limit is tested, so an open image can still
        // be brought forward when the maximum is reached.
        MdiArea()->setActiveSubWindow(child);
        child->GetView()->setFocus();
    } else if (CChildFrame::WindowCount() >= CChildFrame::kMaxWindows) {
        TraceLogAndShow("You can open maximum %d images.", CChildFrame::kMaxWindows);
        return;
    } else {
        item->SetLoad(1);
        auto* child = new CChildFrame(this);
        // From here FindItemWindow finds the window, so a second open of this item activates it
        // instead of creating another.
        item->SetWindowPointer(child);
        CString title;
        // An image of the third file opened gets a title starting with "[3]", the number its file
        // node carries in the tree.
        title.Format("[%d]%s", item->GetMeta()->GetFileOpenSequence(), item->GetImageName().GetString());
        child->setWindowTitle(QString::fromUtf8(title.GetString()));
        CChildView* view = child->GetView();
        // All connections are made before the window is shown and bound, so signals sent during
        // those steps already reach the frame.
        connect(view, &CChildView::StatusText, this, &CMainFrame::SetStatusText);
        connect(view, &CChildView::PointChanged, this, [this](CChildView* v) {
            // Two null pointers select the view's own picked pixel. The last 0 leaves the marker
            // alone, since the pick came from the view.
            UpdatePointInfo(v, nullptr, nullptr, 1, 0);
            // An open spectral profile follows the picked pixel.
            WvObjectTreeItem* picked = v->GetItem();
            if (m_spectralProfile && m_spectralProfile->isVisible() && picked && picked->GetMeta()) {
                m_spectralProfile->SetMetaInfo(picked->GetMeta(), picked->GetIndex());
                m_spectralProfile->SetMousePixel(v->GetSelectedPoint());
            }
        });
        connect(view, &CChildView::BusyChanged, this, [this](bool loading) {
            // Disables the whole frame, not just this view, until the loading ends.
            setEnabled(!loading);
            Commands()->RequestRefresh();
        });
        connect(view, &CChildView::ZoomChanged, Commands(), &WvCommandTable::RequestRefresh);
        connect(view, &CChildView::MouseModeChanged, Commands(), &WvCommandTable::RequestRefresh);
        connect(child, &CChildFrame::ChildActivated, this, &CMainFrame::OnChildActivated);
        connect(child, &CChildFrame::ItemClosed, this, [this](WvObjectTreeItem* closed) {
            if (QTreeWidgetItem* node = m_tree->SelectItemByData(closed))
                m_tree->SetNodeIcon(node, kIconImage);
        });
        // destroyed is emitted while the window is still being torn down; the queued call updates
        // the tabs at a later turn of the event loop.
        connect(child, &QObject::destroyed, m_tabs, &WvChildTabCtrl::Update, Qt::QueuedConnection);
        MdiArea()->addSubWindow(child);
        child->showMaximized();
        child->BindItem(item, m_navigation, m_coast.get(), m_option.get());
    }
    // Reached for a new and for a reused window alike; only the refusal at the limit has returned
    // before.
    if (QTreeWidgetItem* node = m_tree->SelectItemByData(item))
        m_tree->SetNodeIcon(node, kIconImageOpen);
    m_tabs->Update();
}

void CMainFrame::OnChildActivated(CChildFrame* child)
{
    Commands()->RequestRefresh();
    // A window is shown before BindItem gives it an item, so an activation can arrive with nothing
    // to select; OpenItemWindow selects the node itself afterwards.
    if (child != ActiveChild() || child->GetItem() == nullptr)
        return;
    m_tree->SelectItemByData(child->GetItem());
    child->ActivateItemView();
    child->GetView()->setFocus();
}

void CMainFrame::OnItemWindowCommand(UINT id, WvObjectTreeItem* item)
{
    CChildFrame* child = FindItemWindow(item);
    if (child == nullptr)
        return;
    if (id == ID_ACTIVATE_WINDOW) {
        MdiArea()->setActiveSubWindow(child);
        child->GetView()->setFocus();
    } else if (id == ID_CLOSE_WINDOW) {
        child->close();
    } else {
        // Ids other than activating and closing are left to the image's view.
        child->GetView()->OnItemCommand(id, item);
    }
}

void CMainFrame::SetStatusText(int pane, const QString& text)
{
    // A pane grows to its longest text, so the value after the position
    // shows; the message pane gives way.
    UINT id = 0, style = 0;
    int width = 0;
    m_statusBar->GetPaneInfo(pane, id, style, width);
    const int needed = m_statusBar->fontMetrics().horizontalAdvance(text) + kStatusPaneMargin;
    // The width is only ever raised here, so a shorter text later leaves the pane as wide as it
    // was.
    if (needed > width)
        m_statusBar->SetPaneWidth(pane, needed);
    m_statusBar->SetPaneText(pane, text.toUtf8().constData());
}

// Takes a pixel, a position, or neither, which means the view's selected point. Callers pass
// toDegree 1 to get the position of a pixel and 0 to get the pixel of a position; the conversion
// works on the same four variables in both directions.
void CMainFrame::UpdatePointInfo(CChildView* view, const CPoint* pixel, const double* lonLat, int toDegree,
                                 int moveMarker)
{
    CPoint point = pixel ? *pixel : view->GetSelectedPoint();
    double lon = lonLat ? lonLat[0] : 0.0, lat = lonLat ? lonLat[1] : 0.0;
    // With the pane hidden nothing more happens, and the marker is not moved either.
    if (m_pointInfoBar->isHidden())
        return;
    WvObjectTreeItem* item = view->GetItem();
    if (item == nullptr)
        return;
    m_tree->SelectItemByData(item);
    WvObjectHDFMeta* meta = item->GetMeta();
    int x = point.x, y = point.y;
    meta->ConvertPixel2Degree(lon, lat, x, y, toDegree);
    const CString latText = meta->ConvertPixel2DegreeS(static_cast<float>(lat));
    const CString lonText = meta->ConvertPixel2DegreeS(static_cast<float>(lon));
    const CSize size = meta->GetDimSize();
    // A moved or typed pixel may lie outside the image: nothing is read there.
    const bool inside = x >= 0 && x < size.cx && y >= 0 && y < size.cy;
    std::vector<WvPointInfo> records;
    if (WvUIDataHeader* header = GetDataHeader(item))
        for (int i = 0; i < header->GetItemCount(); ++i) {
            WvObjectTreeItem* image = header->GetItem(i);
            // Images not loaded get no record, so a record's place in the list need not equal the
            // image's index.
            if (!image->IsLoaded())
                continue;
            WvPointInfo record;
            record.name = image->GetImageName();
            record.unit = image->GetImageUnitPhysical();
            record.inside = inside;
            if (inside) {
                record.digital = image->GetDigitalValue(x, y);
                record.physical = image->GetPhysicalValue(x, y);
            }
            // Outside the image the record is still added, with name and unit but no values read;
            // its inside flag tells the pane so.
            records.push_back(record);
        }
    m_pointInfo->SetPointInfo(view, std::move(records), x, y, static_cast<float>(lat), static_cast<float>(lon),
                              latText, lonText);
    // Uses x and y as they stand after the conversion, so a typed position puts the marker on the
    // pixel computed from it.
    if (moveMarker)
        view->SetSelectedPoint(x, y);
}

void CMainFrame::OnApplyEditedPoint(bool degrees)
{
    CChildView* view = ActiveImageView();
    if (view == nullptr)
        return;
    if (degrees) {
        // The position is taken as the conversion takes it: in floats.
        const double lonLat[2] = {static_cast<float>(m_pointInfo->GetLongitude()),
                                  static_cast<float>(m_pointInfo->GetLatitude())};
        // The 0 asks for the pixel of this position. Through the float, a typed 0.1 arrives as
        // about 0.1000000015.
        UpdatePointInfo(view, nullptr, lonLat, 0, 1);
    } else {
        // Column comes first, as x, then row, as y.
        const CPoint pixel(m_pointInfo->GetColumn(), m_pointInfo->GetRow());
        UpdatePointInfo(view, &pixel, nullptr, 1, 1);
    }
}
