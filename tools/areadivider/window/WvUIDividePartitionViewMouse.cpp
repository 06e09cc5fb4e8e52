// The mouse over the image: areas drawn and moved through the annotation
// editor, scrolling by dragging, zooming into a dragged rectangle, and the
// read-out of the pixel under the cursor.
#include "WvUIDividePartitionView.h"

#include "WvUIViewArea.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>

namespace {
CPoint PointOf(const QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
UINT FlagsOf(const QMouseEvent* e) { return ToMouseFlags(e->buttons(), e->modifiers()); }
}  // namespace

// The value and unit of the image on screen, not of the file's first image.
CString WvUIDividePartitionView::ReadOut(CPoint pixel) const
{
    return PixelReadOut(m_pItem, m_pFile ? m_pFile->GetMeta() : nullptr, pixel);
}

void WvUIDividePartitionView::mousePressEvent(QMouseEvent* event)
{
    if (!m_pImage || event->button() != Qt::LeftButton)
        return;
    const CPoint point = PointOf(event);
    m_annotation.OnLButtonDown(FlagsOf(event), point);
    BeginGesture(point);
}

void WvUIDividePartitionView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pImage || IsLoading())
        return;
    const CPoint point = PointOf(event);
    m_annotation.OnMouseMove(FlagsOf(event), point);
    emit StatusText(2, ToQString(ReadOut(ClientToData(point))));
    TrackGesture(point);
}

void WvUIDividePartitionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pImage || event->button() != Qt::LeftButton)
        return;
    EndGesture();
    const int index = m_annotation.OnLButtonUp(FlagsOf(event), PointOf(event));
    if (index >= 0 && m_pAreaPane) {
        if (m_annotations.GetCount() > m_pAreaPane->GetAreaCount()) {
            const CRect r = m_annotations.GetParameter(m_annotations.GetCount() - 1)->GetRect();
            m_pAreaPane->AddArea(r.left, r.top, r.right, r.bottom);
        } else if (const WvParmAnnotation* annotation = m_annotations.GetParameter(index)) {
            m_pAreaPane->UpdateArea(index, annotation->GetRect());
        }
        emit StateChanged();
    }
    if (EndZoomBand()) {
        m_nMouseMode = ModeSelection;
        SetCursorForMode();
        emit StateChanged();
    }
    if (!m_annotation.IsDraw() && m_nMouseMode == ModeSelection)
        viewport()->unsetCursor();
    Repaint();
}
