// The mouse over the canvas: scrolling by dragging, zooming into a dragged
// rectangle, and the grid position under the cursor.
#include "WvUICompositeAreaView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvToolCommon/WvToolViewPaint.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
UINT FlagsOf(const QMouseEvent* e) { return ToMouseFlags(e->buttons(), e->modifiers()); }
}  // namespace

CPoint WvUICompositeAreaView::ClientToCanvas(CPoint point) const
{
    return CPoint(static_cast<int>((point.x - m_origin.x) * 100 / m_fZoom),
                  static_cast<int>((point.y - m_origin.y) * 100 / m_fZoom));
}

CString WvUICompositeAreaView::ReadOut(CPoint point) const
{
    if (!m_pCanvas || point.x < 0 || point.y < 0 || point.x >= m_pCanvas->GetCountX() ||
        point.y >= m_pCanvas->GetCountY() || m_pFiles->GetCount() == 0)
        return "Invalid pos.";
    const WvObjectHDFMeta* first = m_pFiles->GetHeader(0)->GetMeta();
    float lon = 0.0f, lat = 0.0f;
    CPoint p = point;
    first->ConvertPixel2Degree(lon, lat, p, 1);
    CString text;
    text.Format("%d,%d [%s,%s]", point.x, point.y, first->ConvertPixel2DegreeS(lat).GetString(),
                first->ConvertPixel2DegreeS(lon).GetString());
    return text;
}

void WvUICompositeAreaView::SetMouseMode(int mode)
{
    m_annotation.DoneDraw();
    m_nMouseMode = mode;
    SetCursorForMode();
    Repaint();
    emit StateChanged();
}

void WvUICompositeAreaView::SetCursorForMode()
{
    switch (m_nMouseMode) {
    case ModeScroll: viewport()->setCursor(Qt::OpenHandCursor); break;
    case ModeZoomRange: viewport()->setCursor(Qt::CrossCursor); break;
    default: viewport()->unsetCursor(); break;
    }
}

void WvUICompositeAreaView::mousePressEvent(QMouseEvent* event)
{
    if (!m_pCanvas)
        return;
    if (event->button() == Qt::RightButton) {
        if (m_nMouseMode != ModeSelection)
            SetMouseMode(ModeSelection);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_bButtonDown = false;
    m_downPoint = m_lastPoint = PointOf(event);
    m_bandRect.SetRectEmpty();
    if (m_nMouseMode == ModeScroll) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        viewport()->grabMouse();
    }
    m_bButtonDown = true;
}

void WvUICompositeAreaView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pCanvas)
        return;
    const CPoint point = PointOf(event);
    m_annotation.OnMouseMove(FlagsOf(event), point);
    if (m_pFiles->GetCount() > 0)
        emit StatusText(2, ToQString(ReadOut(ClientToCanvas(point))));
    if (m_nMouseMode == ModeScroll && m_bButtonDown &&
        WvToolViewPaint::DragScroll(m_pScroll.get(), *this, m_lastPoint, point)) {
        ComputeOrigin();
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

void WvUICompositeAreaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pCanvas || event->button() != Qt::LeftButton)
        return;
    m_bButtonDown = false;
    if (m_nMouseMode == ModeScroll) {
        viewport()->releaseMouse();
        viewport()->setCursor(Qt::OpenHandCursor);
    }
    if (m_nMouseMode == ModeZoomRange) {
        if (!m_bandRect.IsRectEmpty())
            ZoomToRect(m_bandRect);
        m_bandRect.SetRectEmpty();
        SetMouseMode(ModeSelection);
    }
    Repaint();
}
