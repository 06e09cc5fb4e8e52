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
// image.
CString WvUICompositeTimeView::ReadOut(CPoint pixel) const
{
    return PixelReadOut(m_pItem, m_pItem ? m_pItem->GetMeta() : nullptr, pixel);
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
