// The canvas on screen: each paint copies only the part of the canvas in
// the window onto a window-sized surface, then the coast lines, the file
// rectangles and a white frame; zoom and scrolling.
#include "WvUICompositeAreaView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvToolCommon/WvToolViewPaint.h"
#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvZoomInOut.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

std::unique_ptr<WvDCMain> WvUICompositeAreaView::Draw()
{
    const float s = m_fZoom / 100.0f;
    const CRect client = WvToolViewPaint::SurfaceRect(m_fZoom, viewport()->width(), viewport()->height());
    auto dc = std::make_unique<WvDCMain>(nullptr, &client);
    if (!m_pCanvas) {
        dc->FillSolidRect(client, RGB(0, 0, 0));
        return dc;
    }
    dc->CopyAttribute(m_pCanvas.get());
    dc->SetData(nullptr, m_nCanvasWidth, m_nCanvasHeight, 0, 0, 0);
    dc->FillSolidRect(client, kBackground);

    const CPoint origin = ComputeOrigin();
    const int width = static_cast<int>(m_nCanvasWidth * s), height = static_cast<int>(m_nCanvasHeight * s);
    WvToolViewPaint::CopyVisible(dc.get(), m_pCanvas.get(), m_nCanvasWidth, m_nCanvasHeight, origin, m_fZoom, client);
    dc->SetPositionData(s, origin.x, origin.y, 0, 0);
    if (m_pBaseMap && m_pBaseMap->GetItemCount() > 0)
        WvUIUtil::DrawCoastLine(dc.get(), m_pBaseMap->GetItem(0), &m_shoreline, 0);
    m_annotation.DrawAnnotationList(dc.get(), FALSE);
    dc->SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    dc->Frame(CRect(origin.x - 1, origin.y - 1, origin.x + width + 1, origin.y + height + 1));
    return dc;
}

CPoint WvUICompositeAreaView::ComputeOrigin()
{
    if (!m_pCanvas)
        return m_origin;
    const CPoint origin =
        WvToolViewPaint::Origin(m_fZoom, m_nCanvasWidth, m_nCanvasHeight, m_pCanvas->GetSpaceValue().x,
                                m_pScroll->GetScrollPos(), viewport()->width(), viewport()->height());
    m_origin = origin;
    m_annotation.SetPointMain(origin);
    return origin;
}

QImage WvUICompositeAreaView::Render()
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    return dc->GetSurfaceImage().copy(0, 0, viewport()->width(), viewport()->height());
}

void WvUICompositeAreaView::paintEvent(QPaintEvent*)
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    QPainter painter(viewport());
    painter.drawImage(0, 0, dc->GetSurfaceImage());
    WvPainter overlay(painter);
    m_annotation.DrawAnnotationSelectedEdge(&overlay, m_origin.x, m_origin.y);
    if (m_nMouseMode == ModeZoomRange && m_bButtonDown && !m_bandRect.IsRectEmpty()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bandRect.left, m_bandRect.top, m_bandRect.Width() - 1, m_bandRect.Height() - 1);
    }
}

void WvUICompositeAreaView::Repaint() { viewport()->update(); }

void WvUICompositeAreaView::SetZoom(float zoom, BOOL)
{
    if (!m_pCanvas)
        return;
    m_fZoom = zoom;
    m_annotation.SetZoom(zoom);
    const int margin = m_pCanvas->GetSpaceValue().x;
    m_pScroll->SetZoom(static_cast<int>((m_nCanvasWidth + 2 * margin) * zoom / 100.0f),
                       static_cast<int>((m_nCanvasHeight + 2 * margin) * zoom / 100.0f), zoom);
    if (WvZoomCombo* combo = WvZoomCombo::This)
        combo->SetZoom(zoom);
    ComputeOrigin();
    m_annotation.DrawAnnotationList();
    Repaint();
}

void WvUICompositeAreaView::OnZoomIn()
{
    if (m_pCanvas)
        SetZoom(WvZoomInOut::ZoomIn(m_fZoom), TRUE);
}

void WvUICompositeAreaView::OnZoomOut()
{
    if (m_pCanvas)
        SetZoom(WvZoomInOut::ZoomOut(m_fZoom), TRUE);
}

void WvUICompositeAreaView::OnZoom100()
{
    if (m_pCanvas)
        SetZoom(100.0f, TRUE);
}

void WvUICompositeAreaView::OnZoomFit()
{
    if (!m_pCanvas)
        return;
    const int side = std::min(viewport()->width(), viewport()->height());
    const int extent = std::min(m_nCanvasWidth, m_nCanvasHeight) + 2 * m_pCanvas->GetSpaceValue().x;
    SetZoom(static_cast<float>(side) * 100.0f / static_cast<float>(extent), TRUE);
}

void WvUICompositeAreaView::ZoomToRect(const CRect& band)
{
    const int side = std::min(viewport()->width(), viewport()->height());
    const CPoint a = ClientToCanvas(band.TopLeft()), b = ClientToCanvas(band.BottomRight());
    const CPoint centre = ClientToCanvas(band.CenterPoint());
    const int r = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (r <= 0)
        return;
    SetZoom(WvZoomInOut::UserZoomIn(static_cast<float>(side) * 100.0f / static_cast<float>(r)), TRUE);
    WvToolViewPaint::ScrollToCentre(m_pScroll.get(), centre, m_fZoom, m_pCanvas->GetSpaceValue().x,
                                    viewport()->width(), viewport()->height());
    ComputeOrigin();
}

void WvUICompositeAreaView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    WvToolViewPaint::OnResize(m_pScroll.get(), viewport()->width(), viewport()->height());
    ComputeOrigin();
}

void WvUICompositeAreaView::scrollContentsBy(int, int)
{
    ComputeOrigin();
    Repaint();
}

void WvUICompositeAreaView::wheelEvent(QWheelEvent* event)
{
    if (!m_pCanvas)
        return;
    const WvToolViewPaint::Wheel wheel = WvToolViewPaint::OnWheel(event, m_pScroll.get());
    if (wheel == WvToolViewPaint::Wheel::ZoomIn)
        OnZoomIn();
    else if (wheel == WvToolViewPaint::Wheel::ZoomOut)
        OnZoomOut();
    else if (wheel == WvToolViewPaint::Wheel::ScrollDown)
        Repaint();
}

void WvUICompositeAreaView::keyPressEvent(QKeyEvent* event)
{
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    QAbstractScrollArea::keyPressEvent(event);
}
