// The mouse over the canvas: scrolling by dragging, zooming into a dragged
// rectangle, and the grid position under the cursor.
#include "WvUICompositeAreaView.h"


#include "WvCommonCtrl/WvAreaCorners.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
UINT FlagsOf(const QMouseEvent* e) { return ToMouseFlags(e->buttons(), e->modifiers()); }
}  // namespace

// Valid columns run from 0 to the canvas width less one, and rows likewise. The first file lends
// only its degree formatting, which is why one must be open. A point that ToDegree cannot convert
// gets the "x,y" part alone; otherwise latitude is printed before longitude.
CString WvUICompositeAreaView::ReadOut(CPoint point) const
{
    if (!m_pCanvas || point.x < 0 || point.y < 0 || point.x >= m_pCanvas->GetCountX() ||
        point.y >= m_pCanvas->GetCountY() || m_pFiles->GetCount() == 0)
        return "Invalid pos.";
    const WvObjectHDFMeta* first = m_pFiles->GetHeader(0)->GetMeta();
    CString text;
    text.Format("%d,%d", point.x, point.y);
    float lon = 0.0f, lat = 0.0f;
    // Canvas positions are columns and rows of the full-disk grid.
    if (WvAreaCorners::Grid().ToDegree(point.x, point.y, lon, lat))
        text.AppendFormat(" [%s,%s]", first->ConvertPixel2DegreeS(lat).GetString(),
                          first->ConvertPixel2DegreeS(lon).GetString());
    return text;
}

void WvUICompositeAreaView::SetMouseMode(int mode)
{
    // Ends whatever the annotation helper is drawing before the mode changes under it.
    m_annotation.DoneDraw();
    m_nMouseMode = mode;
    SetCursorForMode();
    Repaint();
    emit StateChanged();
}

void WvUICompositeAreaView::mousePressEvent(QMouseEvent* event)
{
    if (!m_pCanvas)
        return;
    if (event->button() == Qt::RightButton) {
        // The right button leaves any other mode; when selection is already on, nothing is
        // repainted or signalled.
        if (m_nMouseMode != ModeSelection)
            SetMouseMode(ModeSelection);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    BeginGesture(PointOf(event));
}

void WvUICompositeAreaView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pCanvas)
        return;
    const CPoint point = PointOf(event);
    m_annotation.OnMouseMove(FlagsOf(event), point);
    // With no file open ReadOut could only say "Invalid pos.", so the status text is left alone.
    if (m_pFiles->GetCount() > 0)
        emit StatusText(2, ToQString(ReadOut(ClientToCanvas(point))));
    TrackGesture(point);
}

void WvUICompositeAreaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pCanvas || event->button() != Qt::LeftButton)
        return;
    EndGesture();
    // Once a zoom rectangle has been completed the mode falls back to selection, so the next
    // rectangle needs the zoom mode set again.
    if (EndZoomBand())
        SetMouseMode(ModeSelection);
    Repaint();
}
