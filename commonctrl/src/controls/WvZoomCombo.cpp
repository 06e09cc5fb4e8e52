#include "WvCommonCtrl/WvZoomCombo.h"

#include "WvCommonCtrl/WvImageView.h"

#include "WvUtil/WvZoomInOut.h"

namespace {

// An entry's text: "%d%c, 1:%dm" with the zoom and the ground metres a
// screen pixel covers at it.
CString EntryText(int zoom, float pixelSize)
{
    // Single precision, in this order, as the list has always shown it.
    const float p = pixelSize;
    const float metres = p * (p / (p * static_cast<float>(zoom) / 100.0f));
    CString text;
    text.Format("%d%c, 1:%dm", zoom, '%', static_cast<int>(metres));
    return text;
}

}  // namespace

WvZoomCombo::WvZoomCombo(QWidget* owner, QWidget* parent) : WvComboBoxEx(parent), m_pOwner(owner)
{
    setObjectName("WvZoomCombo");
    InitZoomCombo(500.0f);
    // Only a choice of the user's is a request; selections made by SetZoom
    // are not.
    connect(this, &QComboBox::activated, this, [this] { OnCbnSelchange(); });
}

void WvZoomCombo::Follow(WvImageView* view)
{
    disconnect(m_follow);
    m_follow = {};
    if (view == nullptr)
        return;
    m_follow = connect(view, &WvImageView::ZoomChanged, this, &WvZoomCombo::SetZoom);
    SetZoom(view->GetZoom());
}

void WvZoomCombo::InitZoomCombo(float pixelSize)
{
    if (pixelSize == m_fPixelSize)
        return;
    clear();
    int previous = 0;
    for (int step = 5; step <= 1601; ++step) {
        const int zoom = static_cast<int>(WvZoomInOut::UserZoomIn(static_cast<float>(step)));
        if (zoom == previous)
            continue;
        previous = zoom;
        InsertItemEx(-1, EntryText(zoom, pixelSize).GetString(), zoom);
    }
    m_fPixelSize = pixelSize;
}

void WvZoomCombo::SetZoom(float percent)
{
    if (!m_bBusy)
        SelecteItem(static_cast<unsigned long>(static_cast<int>(percent)));
}

void WvZoomCombo::OnCbnSelchange()
{
    const unsigned long zoom = GetSelectedItemData();
    if (zoom == 0 || m_pOwner == nullptr || !m_pOwner->isEnabled())
        return;
    m_bBusy = TRUE;
    emit ZoomActiveView(static_cast<int>(zoom));
    m_bBusy = FALSE;
}
