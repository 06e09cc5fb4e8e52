// The mouse over the image: scrolling by dragging, zooming into a dragged
// rectangle, and the read-out of the pixel under the cursor.
#include "WvUICompositeTimeView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvToolCommon/WvToolViewPaint.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
}  // namespace

CPoint WvUICompositeTimeView::ScreenToPixel(CPoint point) const
{
    return CPoint(static_cast<int>((point.x - m_origin.x) * 100 / m_fZoom),
                  static_cast<int>((point.y - m_origin.y) * 100 / m_fZoom));
}

// The value and unit of the band on screen, not of the first file's first
// image.
CString WvUICompositeTimeView::ReadOut(CPoint pixel) const
{
    if (!m_pImage || !m_pItem || pixel.x < 0 || pixel.y < 0 || pixel.x >= m_pImage->GetCountX() ||
        pixel.y >= m_pImage->GetCountY())
        return "Invalid pos.";
    float lon = 0.0f, lat = 0.0f;
    CPoint p = pixel;
    m_pItem->GetMeta()->ConvertPixel2Degree(lon, lat, p, 1);
    CString text;
    text.Format("%d,%d [%f,%f] : %.2f[%s]", pixel.x, pixel.y, lat, lon, m_pItem->GetPhysicalValue(pixel.x, pixel.y),
                m_pItem->GetImageUnitPhysical().GetString());
    return text;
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
    m_downPoint = m_lastPoint = PointOf(event);
    m_bandRect.SetRectEmpty();
    if (m_nMouseMode == ModeScroll) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        viewport()->grabMouse();
    }
    m_bButtonDown = true;
}

void WvUICompositeTimeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pImage || m_bLoading)
        return;
    const CPoint point = PointOf(event);
    if (m_nMouseMode == ModeScroll && !m_bButtonDown)
        viewport()->setCursor(Qt::OpenHandCursor);
    emit StatusText(2, ToQString(ReadOut(ScreenToPixel(point))));
    if (m_nMouseMode == ModeScroll && m_bButtonDown &&
        WvToolViewPaint::DragScroll(m_pScroll.get(), *this, m_lastPoint, point)) {
        ComputeOrigin();
        UpdateNavigationPosition();
        Repaint();
    } else if (m_nMouseMode == ModeZoomRange && m_bButtonDown) {
        const CRect band = WvToolViewPaint::Band(m_downPoint, point);
        if (band != m_bandRect) {
            m_bandRect = band;
            Repaint();
        }
    }
    m_lastPoint = point;
}

void WvUICompositeTimeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pImage || event->button() != Qt::LeftButton)
        return;
    m_bButtonDown = false;
    if (m_nMouseMode == ModeScroll) {
        viewport()->releaseMouse();
        viewport()->setCursor(Qt::OpenHandCursor);
    }
    if (m_nMouseMode == ModeZoomRange && !m_bandRect.IsRectEmpty())
        ZoomToRect(m_bandRect);
    m_bandRect.SetRectEmpty();
    if (m_nMouseMode == ModeZoomRange || m_nMouseMode == ModeReserved)
        SetMouseMode(ModeSelection);
    Repaint();
}
