// The mouse over an image: the four modes, picking a pixel, dragging the
// image, the zoom band, the helpers' gestures and the cursor text.
#include "CChildView.h"

#include "CChildViewHost.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvParm/WvParmAnnotation.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>

namespace {

CPoint At(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}

// Polygons and distance lines collect points over several clicks.
bool CollectsPoints(int type)
{
    return type == ANNO_POLYGON || type == ANNO_DISTANCE;
}

}  // namespace

// A view without a host draws no mark. SetSelectedPoint and ComposeOverlays both ask here, so the
// repaint and the drawing agree.
bool CChildView::DrawsPoint() const
{
    return m_pHost != nullptr && m_pHost->IsDrawPoint();
}

// Drawing mode is taken first and leaves the cursor and the annotation helper as they are. The
// other modes end a drawing in progress through DoneDraw, and a value outside the range changes
// nothing and emits nothing.
void CChildView::SetMouseMode(int mode)
{
    // Indexed by the mode value, so the order here must follow the mode constants.
    static const Qt::CursorShape kCursors[] = {Qt::ArrowCursor, Qt::OpenHandCursor, Qt::ArrowCursor,
                                               Qt::CrossCursor};
    if (mode == kModeDrawing) {
        m_nMouseMode = mode;
        emit MouseModeChanged();
        return;
    }
    if (mode < kModeSelection || mode > kModeZoomRange)
        return;
    m_pAnnotation->DoneDraw();
    viewport()->setCursor(kCursors[mode]);
    m_nMouseMode = mode;
    emit MouseModeChanged();
}

void CChildView::SetSelectedPoint(int x, int y)
{
    // The old screen place has to be worked out before the point is overwritten, or the old cross
    // would stay on screen.
    const CPoint before = DataToScreen(m_ptSelected);
    m_ptSelected = CPoint(x, y);
    if (!DrawsPoint())
        return;
    const CPoint after = DataToScreen(m_ptSelected);
    // The cross reaches 4 pixels from its centre. For a point at x = 100 the square covers 95 to
    // 105, which holds the whole cross with a pixel to spare.
    viewport()->repaint(QRect(before.x - 5, before.y - 5, 11, 11));
    viewport()->repaint(QRect(after.x - 5, after.y - 5, 11, 11));
}

void CChildView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (IsRotating())
        return;
    if (event->button() == Qt::LeftButton && m_pRenderer)
        OnLeftPress(At(event));
    else if (event->button() == Qt::RightButton)
        OnRightPress(At(event));
}

void CChildView::OnLeftPress(CPoint at)
{
    // Tracking starts only at the end, once a pixel has been picked. A press that a helper takes
    // or that lands on the margin therefore neither scrolls nor draws a zoom band.
    m_bTracking = false;
    m_ptPress = m_ptLastMouse = at;
    // OnRelease zooms to this rectangle even when the mouse never moved, so the band of an earlier
    // drag must not survive here.
    m_rcZoom = CRect();
    const CPoint image = ScreenToData(at);
    // The drawing objects come first, and the annotations see the press only if those decline it.
    // When either takes it, the selected point stays where it was.
    if (m_pDrawingObjects->OnLButtonDown(0, at) || m_pAnnotation->OnLButtonDown(0, at))
        return;
    // The margin holds no pixel to pick.
    if (image.x < 0 || image.x >= m_pRenderer->GetCountX() || image.y < 0 || image.y >= m_pRenderer->GetCountY())
        return;
    SetSelectedPoint(image.x, image.y);
    emit PointChanged(this);
    if (m_nMouseMode == kModeMove)
        viewport()->setCursor(Qt::ClosedHandCursor);
    m_bTracking = true;
}

void CChildView::OnRightPress(CPoint at)
{
    // Outside selection mode a right click only leaves the current mode; the menu needs another
    // click.
    if (m_nMouseMode != kModeSelection) {
        SetMouseMode(kModeSelection);
        return;
    }
    m_ptPress = at;
    ShowContextMenu(at);
}

void CChildView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pRenderer || IsBusy())
        return;
    const CPoint at = At(event);
    const CPoint image = ScreenToData(at);
    if (m_nMouseMode == kModeMove && !m_bTracking)
        viewport()->setCursor(Qt::OpenHandCursor);
    else if (m_nMouseMode == kModeZoomRange)
        viewport()->setCursor(Qt::CrossCursor);
    // The helpers follow a drag only while they are told a button is held.
    const UINT flags = ToMouseFlags(event->buttons(), event->modifiers());
    if (!m_pDrawingObjects->OnMouseMove(flags, at))
        m_pAnnotation->OnMouseMove(flags, at);
    ShowPositionInfo(image);
    if (m_nMouseMode == kModeMove && m_bTracking) {
        // Last position minus the current one: a drag from x = 100 to x = 90 gives +10, which
        // raises the scroll position and moves the image 10 pixels left, along with the mouse.
        CSize delta(m_ptLastMouse.x - at.x, m_ptLastMouse.y - at.y);
        // Dragging scrolls only while there is something to scroll to.
        if (verticalScrollBar()->minimum() != verticalScrollBar()->maximum()) {
            if (horizontalScrollBar()->maximum() == horizontalScrollBar()->minimum())
                delta.cx = 0;
            if (delta.cx != 0 || delta.cy != 0) {
                const CSize pos = m_pScroll->GetScrollPos();
                m_pScroll->ScrollToCustom(pos.cx + delta.cx, pos.cy + delta.cy);
                viewport()->update();
            }
        }
    }
    if (m_nMouseMode == kModeZoomRange && m_bTracking) {
        CRect band(m_ptPress.x, m_ptPress.y, at.x, at.y);
        // A drag may go up or left. From (200,150) to (120,90) the band becomes left 120, top 90,
        // 80 wide and 60 high.
        band.NormalizeRect();
        if (!(band == m_rcZoom)) {
            m_rcZoom = band;
            m_pZoomBand->setGeometry(QRect(band.left, band.top, band.Width(), band.Height()));
            m_pZoomBand->show();
        }
    }
    // Kept on every move, so the next scroll step covers only the distance since this event, not
    // since the press.
    m_ptLastMouse = at;
}

void CChildView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pRenderer || IsRotating())
        return;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnRelease(At(event));
}

void CChildView::OnRelease(CPoint at)
{
    // Read before the helper handles the release, so the tests below use the type the gesture was
    // made with.
    const int type = m_pAnnotation->GetAnnoType();
    m_bTracking = false;
    if (m_nMouseMode == kModeMove)
        viewport()->setCursor(Qt::OpenHandCursor);
    if (m_pDrawingObjects->OnLButtonUp(0, at))
        return;
    m_pAnnotation->OnLButtonUp(0, at);
    if (m_nMouseMode == kModeZoomRange) {
        m_pZoomBand->hide();
        ZoomToRect(m_rcZoom);
    }
    // One release completes a zoom or a simple annotation. A polygon or distance line stays in
    // drawing mode for its next point, and move mode stays on too.
    if ((m_nMouseMode == kModeDrawing && !CollectsPoints(type)) || m_nMouseMode == kModeZoomRange)
        SetMouseMode(kModeSelection);
    // Tests the mode as it is after the possible change above, so only a point-collecting drawing
    // still under way skips the repaint.
    if (!(m_nMouseMode == kModeDrawing && CollectsPoints(type)))
        viewport()->repaint();
}

void CChildView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_pRenderer || IsRotating() || event->button() != Qt::LeftButton)
        return;
    int done = 0;
    m_pAnnotation->OnLButtonDbClk(0, At(event), &done);
    // Returning here keeps the double click that ends a drawing from also opening the editor on an
    // annotation under it.
    if (done) {
        SetMouseMode(kModeSelection);
        return;
    }
    // A double click on an annotation opens its property editor.
    int index = -1;
    if (WvParmAnnotation* hit = m_pAnnotation->CheckAnnotation(At(event), index)) {
        EditAnnotation(hit, index);
        SetMouseMode(kModeSelection);
    }
}

// Gives an empty text when there is no image, which ShowPositionInfo takes as a reason to leave
// the status bar alone. A point off the image still gets a text.
CString CChildView::PositionText(CPoint p) const
{
    CString text;
    if (!m_pItem || !m_pRenderer)
        return text;
    if (p.x < 0 || p.x >= m_pRenderer->GetCountX() || p.y < 0 || p.y >= m_pRenderer->GetCountY())
        return "Invalid pos.";
    WvObjectHDFMeta* meta = m_pItem->GetMeta();
    float lon = 0, lat = 0;
    int x = p.x, y = p.y;
    meta->ConvertPixel2Degree(lon, lat, x, y, 1);
    const float v = m_pItem->GetPhysicalValue(p.x, p.y);
    CString value;
    if (v == m_pItem->GetFillValue()) {
        value = "blank";
    } else if (m_pItem->IsComposite3BandImage()) {
        // The three bands are packed as bytes, red lowest: 1971210 is 10 + 20 * 256 + 30 * 65536
        // and shows as "10,20,30 [RGB]". A float holds such 24-bit values exactly.
        const unsigned int rgb = static_cast<unsigned int>(v);
        value.Format("%d,%d,%d [RGB]", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    } else {
        const CString unit = m_pItem->GetImageUnitPhysical();
        if (unit.IsEmpty())
            value.Format("%g", v);
        else
            value.Format("%g [%s]", v, unit.GetString());
    }
    text.Format("%d,%d [%s, %s] %s : %s", p.x, p.y, meta->ConvertPixel2DegreeS(lon).GetString(),
                meta->ConvertPixel2DegreeS(lat).GetString(), m_pItem->GetImageName().GetString(), value.GetString());
    return text;
}

void CChildView::ShowPositionInfo(CPoint p)
{
    const CString text = PositionText(p);
    if (!text.IsEmpty())
        emit StatusText(2, QString::fromUtf8(text.GetString()));
}
