// The mouse over the image: scrolling by dragging, zooming into a dragged
// rectangle, and the read-out of the pixel under the cursor.
#include "WvUICompositeTimeView.h"

#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
}  // namespace

// The value and unit of the band on screen, not of the first file's first
// image: while frames are shown, of the frame's own file.
CString WvUICompositeTimeView::ReadOut(CPoint pixel) const
{
    const WvObjectTreeItem* item = m_pItem;
    if (m_anim.display)
        item = m_anim.index >= 0 && m_anim.index < static_cast<int>(m_frames.size())
                   ? m_frames[static_cast<size_t>(m_anim.index)].item
                   : nullptr;
    return PixelReadOut(item, item ? item->GetMeta() : nullptr, pixel);
}

void WvUICompositeTimeView::RefreshReadOut()
{
    if (!m_pImage || IsLoading() || !viewport()->underMouse())
        return;
    emit StatusText(2, ToQString(ReadOut(ScreenToPixel(m_cursor))));
}

void WvUICompositeTimeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_nMouseMode != ModeSelection)
            SetMouseMode(ModeSelection);
        return;
    }
    if (!m_pImage || event->button() != Qt::LeftButton)
        return;
    BeginGesture(PointOf(event));
}

void WvUICompositeTimeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pImage || IsLoading())
        return;
    const CPoint point = PointOf(event);
    m_cursor = point;
    emit StatusText(2, ToQString(ReadOut(ScreenToPixel(point))));
    TrackGesture(point);
}

void WvUICompositeTimeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pImage || event->button() != Qt::LeftButton)
        return;
    EndGesture();
    if (EndZoomBand() || m_nMouseMode == ModeReserved)
        SetMouseMode(ModeSelection);
    Repaint();
}
