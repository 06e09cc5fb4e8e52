// The mouse over the image: scrolling by dragging, zooming into a dragged
// rectangle, and the read-out of the pixel under the cursor.
#include "WvUICompositeTimeView.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
}  // namespace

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
