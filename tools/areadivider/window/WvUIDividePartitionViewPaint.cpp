// The view's picture: the image on one client-sized surface a paint, the
// areas and the drawing objects over it.
#include "WvUIDividePartitionView.h"

#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvPainter.h"

#include <QPainter>

std::unique_ptr<WvDCMain> WvUIDividePartitionView::Draw()
{
    const CRect client = SurfaceRect();
    auto dc = std::make_unique<WvDCMain>(nullptr, &client);
    dc->FillSolidRect(client, kBackground);
    if (!m_pImage)
        return dc;
    DrawFramedPicture(dc.get(), m_pImage.get(), client);
    m_annotation.DrawAnnotationList(dc.get(), FALSE);
    m_objects.OnPaint(dc.get(), FALSE);
    return dc;
}

void WvUIDividePartitionView::PaintOverlay(QPainter& painter)
{
    WvPainter overlay(painter);
    m_annotation.DrawAnnotationSelectedEdge(&overlay, m_origin.x, m_origin.y);
    m_annotation.DrawRubberBand(&overlay);
    m_objects.DrawDragFrame(&overlay);
}
