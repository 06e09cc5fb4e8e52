// The view's picture (one client-sized surface a paint), its zoom and its
// scrolling by bars, wheel and keys.
#include "WvUIDividePartitionView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvPainter.h"
#include "WvToolCommon/WvToolViewPaint.h"
#include "WvUtil/WvZoomInOut.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

std::unique_ptr<WvDCMain> WvUIDividePartitionView::Draw()
{
    const float s = m_fZoom / 100.0f;
    const CRect client = WvToolViewPaint::SurfaceRect(m_fZoom, viewport()->width(), viewport()->height());
    auto dc = std::make_unique<WvDCMain>(nullptr, &client);
    dc->FillSolidRect(client, kBackground);
    if (!m_pImage)
        return dc;

    const CPoint origin = ComputeOrigin();
    const CRect picture = m_pImage->GetRect();
    const int width = static_cast<int>(picture.Width() * s), height = static_cast<int>(picture.Height() * s);

    dc->SelectPen(PS_SOLID, 3, RGB(255, 255, 255));
    dc->SelectBrush(kBackground);
    dc->Rectangle(CRect(origin.x - 1, origin.y - 1, origin.x + width + 1, origin.y + height + 1));

    WvToolViewPaint::CopyVisible(dc.get(), m_pImage.get(), picture.Width(), picture.Height(), origin, m_fZoom, client);
    m_annotation.DrawAnnotationList(dc.get(), FALSE);
    m_objects.OnPaint(dc.get(), FALSE);
    return dc;
}

CPoint WvUIDividePartitionView::ComputeOrigin()
{
    if (!m_pImage)
        return m_origin;
    const CRect picture = m_pImage->GetRect();
    const CPoint origin =
        WvToolViewPaint::Origin(m_fZoom, picture.Width(), picture.Height(), m_pImage->GetSpaceValue().x,
                                m_pScroll->GetScrollPos(), viewport()->width(), viewport()->height());
    m_origin = origin;
    m_annotation.SetPointMain(origin);
    m_objects.SetPointMain(origin);
    return origin;
}

QImage WvUIDividePartitionView::Render()
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    return dc->GetSurfaceImage().copy(0, 0, viewport()->width(), viewport()->height());
}

void WvUIDividePartitionView::paintEvent(QPaintEvent*)
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    QPainter painter(viewport());
    painter.drawImage(0, 0, dc->GetSurfaceImage());
    WvPainter overlay(painter);
    m_annotation.DrawAnnotationSelectedEdge(&overlay, m_origin.x, m_origin.y);
    m_annotation.DrawRubberBand(&overlay);
    m_objects.DrawDragFrame(&overlay);
    if (m_nMouseMode == ModeZoomRange && m_bButtonDown && !m_bandRect.IsRectEmpty()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bandRect.left, m_bandRect.top, m_bandRect.Width() - 1, m_bandRect.Height() - 1);
    }
}

void WvUIDividePartitionView::SetZoom(float zoom, BOOL synchronise)
{
    if (!m_pImage)
        return;
    m_fZoom = zoom;
    if (synchronise && m_pNavigation)
        m_pNavigation->SetZoomCustom(zoom);
    m_annotation.SetZoom(zoom);
    m_objects.SetZoom(zoom);
    const CPoint space = m_pImage->GetSpaceValue();
    m_pScroll->SetZoom(static_cast<int>((m_pImage->GetRect().Width() + 2 * space.x) * zoom / 100.0f),
                       static_cast<int>((m_pImage->GetRect().Height() + 2 * space.x) * zoom / 100.0f), zoom);
    if (WvZoomCombo* combo = WvZoomCombo::This)
        combo->SetZoom(zoom);
    ComputeOrigin();
    m_annotation.DrawAnnotationList();
    m_objects.DrawScaleRuler();
    if (synchronise)
        SyncNavigation();
    Repaint();
}

void WvUIDividePartitionView::OnZoomIn()
{
    if (m_pImage)
        SetZoom(WvZoomInOut::ZoomIn(m_fZoom), TRUE);
}

void WvUIDividePartitionView::OnZoomOut()
{
    if (m_pImage)
        SetZoom(WvZoomInOut::ZoomOut(m_fZoom), TRUE);
}

void WvUIDividePartitionView::OnZoom100()
{
    if (m_pImage)
        SetZoom(100.0f, TRUE);
}

void WvUIDividePartitionView::OnZoomFit()
{
    if (!m_pImage)
        return;
    const int side = std::min(viewport()->width(), viewport()->height());
    const int extent = m_pImage->GetRect().Width() + 2 * m_pImage->GetSpaceValue().x;
    if (extent > 0)
        SetZoom(WvZoomInOut::ZoomFit(static_cast<float>(side) * 100.0f / static_cast<float>(extent)), TRUE);
}

void WvUIDividePartitionView::ZoomToRect(const CRect& band)
{
    const int side = std::min(viewport()->width(), viewport()->height());
    const CPoint a = ClientToData(band.TopLeft()), b = ClientToData(band.BottomRight());
    const CPoint centre = ClientToData(band.CenterPoint());
    const int r = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (r <= 0)
        return;
    SetZoom(WvZoomInOut::UserZoomIn(static_cast<float>(side) * 100.0f / static_cast<float>(r)), TRUE);
    WvToolViewPaint::ScrollToCentre(m_pScroll.get(), centre, m_fZoom, m_pImage->GetSpaceValue().x,
                                    viewport()->width(), viewport()->height());
    ComputeOrigin();
    UpdateNavigationPosition();
}

void WvUIDividePartitionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    WvToolViewPaint::OnResize(m_pScroll.get(), viewport()->width(), viewport()->height());
    ComputeOrigin();
    if (m_bFocus)
        SyncNavigation();
}

void WvUIDividePartitionView::scrollContentsBy(int, int)
{
    ComputeOrigin();
    UpdateNavigationPosition();
    Repaint();
}

void WvUIDividePartitionView::SyncNavigation()
{
    if (!m_pNavigation || !m_pThumbnail)
        return;
    m_pNavigation->SetData(m_pThumbnail.get(), this);
    UpdateNavigationPosition();
}

void WvUIDividePartitionView::UpdateNavigationPosition()
{
    WvToolViewPaint::NavigationPosition(m_pNavigation, this, m_pScroll.get(), m_fZoom);
}

void WvUIDividePartitionView::OnNavigation(const WvNavigationRequest& request)
{
    if (request.kind == WvNavigationRequest::Zoom) {
        SetZoom(static_cast<float>(request.value) / 100.0f, m_pNavigation && m_pNavigation->GetView() == this);
    } else if (request.kind == WvNavigationRequest::Move && m_pNavigation) {
        WvToolViewPaint::NavigationMove(*m_pNavigation, m_pScroll.get(), request.offset);
        ComputeOrigin();
        UpdateNavigationPosition();
    }
    Repaint();
}

void WvUIDividePartitionView::wheelEvent(QWheelEvent* event)
{
    const WvToolViewPaint::Wheel wheel = WvToolViewPaint::OnWheel(event, m_pScroll.get());
    if (wheel == WvToolViewPaint::Wheel::ZoomIn)
        OnZoomIn();
    else if (wheel == WvToolViewPaint::Wheel::ZoomOut)
        OnZoomOut();
}

void WvUIDividePartitionView::keyPressEvent(QKeyEvent* event)
{
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    QAbstractScrollArea::keyPressEvent(event);
}

void WvUIDividePartitionView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_bFocus = true;
    if (m_pImage)
        SetZoom(m_fZoom, TRUE);
}

void WvUIDividePartitionView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_bFocus = false;
}
