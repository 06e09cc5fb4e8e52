// The view's picture (one client-sized surface a paint), its zoom and its
// scrolling by bars, wheel, keys and the navigation panel.
#include "WvUICompositeTimeView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvDC/WvDCMain.h"
#include "WvToolCommon/WvToolViewPaint.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvZoomInOut.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

void WvUICompositeTimeView::paintEvent(QPaintEvent*)
{
    const float s = m_fZoom / 100.0f;
    const CRect client = WvToolViewPaint::SurfaceRect(m_fZoom, viewport()->width(), viewport()->height());
    WvDCMain dc(nullptr, &client);
    WvDCMain* shown = Source();
    dc.FillSolidRect(client, shown ? kBackground : RGB(0, 0, 0));
    if (m_anim.display && m_anim.index >= 0 && m_anim.index < static_cast<int>(m_frames.size()))
        emit StatusText(0, ToQString(m_frames[static_cast<size_t>(m_anim.index)].name));
    if (shown) {
        const CPoint origin = ComputeOrigin();
        const CRect picture = shown->GetRect();
        const int width = static_cast<int>(picture.Width() * s), height = static_cast<int>(picture.Height() * s);
        dc.SelectPen(PS_SOLID, 3, RGB(255, 255, 255));
        dc.SelectBrush(kBackground);
        dc.Rectangle(CRect(origin.x - 1, origin.y - 1, origin.x + width + 1, origin.y + height + 1));
        WvToolViewPaint::CopyVisible(&dc, shown, picture.Width(), picture.Height(), origin, m_fZoom, client);
        m_objects.OnPaint(&dc, FALSE);
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, dc.GetSurfaceImage());
    if (m_nMouseMode == ModeZoomRange && m_bButtonDown && !m_bandRect.IsRectEmpty()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bandRect.left, m_bandRect.top, m_bandRect.Width() - 1, m_bandRect.Height() - 1);
    }
}

WvDCMain* WvUICompositeTimeView::Source() const
{
    if (!m_anim.display)
        return m_pImage.get();
    if (m_anim.index < 0 || m_anim.index >= static_cast<int>(m_frames.size()))
        return nullptr;
    return m_frames[static_cast<size_t>(m_anim.index)].image.get();
}

CPoint WvUICompositeTimeView::ComputeOrigin()
{
    const WvDCMain* basis = m_pImage ? m_pImage.get() : Source();
    if (!basis)
        return m_origin;
    const CRect picture = basis->GetRect();
    const CPoint origin =
        WvToolViewPaint::Origin(m_fZoom, picture.Width(), picture.Height(), basis->GetSpaceValue().x,
                                m_pScroll->GetScrollPos(), viewport()->width(), viewport()->height());
    m_origin = origin;
    m_objects.SetPointMain(origin);
    return origin;
}

void WvUICompositeTimeView::SetZoom(float zoom, BOOL synchronise)
{
    if (!m_pImage)
        return;
    m_fZoom = zoom;
    m_objects.SetZoom(zoom);
    if (synchronise && m_pNavigation)
        m_pNavigation->SetZoomCustom(zoom);
    const int space = m_pImage->GetSpaceValue().x;
    m_pScroll->SetZoom(static_cast<int>((m_nImageWidth + 2 * space) * zoom / 100.0f),
                       static_cast<int>((m_nImageHeight + 2 * space) * zoom / 100.0f), zoom);
    if (WvZoomCombo* combo = WvZoomCombo::This)
        combo->SetZoom(zoom);
    ComputeOrigin();
    m_objects.DrawScaleRuler();
    if (synchronise)
        SyncNavigation();
    Repaint();
}

void WvUICompositeTimeView::OnZoomIn()
{
    if (m_pImage)
        SetZoom(WvZoomInOut::ZoomIn(m_fZoom), TRUE);
}

void WvUICompositeTimeView::OnZoomOut()
{
    if (m_pImage)
        SetZoom(WvZoomInOut::ZoomOut(m_fZoom), TRUE);
}

void WvUICompositeTimeView::OnZoom100()
{
    if (m_pImage)
        SetZoom(100.0f, TRUE);
}

// Only the image width decides, also for a tall image.
void WvUICompositeTimeView::OnZoomFit()
{
    if (!m_pImage)
        return;
    const int side = std::min(viewport()->width(), viewport()->height());
    const int extent = m_nImageWidth + 2 * m_pImage->GetSpaceValue().x;
    if (extent > 0)
        SetZoom(WvZoomInOut::ZoomFit(static_cast<float>(side) * 100.0f / static_cast<float>(extent)), TRUE);
}

void WvUICompositeTimeView::ZoomToRect(const CRect& band)
{
    if (!m_pImage || band.Width() == 0 || band.Height() == 0)
        return;
    const int side = std::min(viewport()->width(), viewport()->height());
    const CPoint a = ScreenToPixel(band.TopLeft()), b = ScreenToPixel(band.BottomRight());
    const CPoint centre = ScreenToPixel(band.CenterPoint());
    const int r = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (r <= 0)
        return;
    SetZoom(WvZoomInOut::UserZoomIn(static_cast<float>(side) * 100.0f / static_cast<float>(r)), TRUE);
    WvToolViewPaint::ScrollToCentre(m_pScroll.get(), centre, m_fZoom, m_pImage->GetSpaceValue().x,
                                    viewport()->width(), viewport()->height());
    ComputeOrigin();
    UpdateNavigationPosition();
}

void WvUICompositeTimeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    WvToolViewPaint::OnResize(m_pScroll.get(), viewport()->width(), viewport()->height());
    ComputeOrigin();
    if (m_bFocus)
        SyncNavigation();
}

void WvUICompositeTimeView::scrollContentsBy(int, int)
{
    ComputeOrigin();
    UpdateNavigationPosition();
    Repaint();
}

void WvUICompositeTimeView::SyncNavigation()
{
    if (!m_pNavigation || !m_pThumbnail)
        return;
    m_pNavigation->SetData(m_pThumbnail.get(), this);
    UpdateNavigationPosition();
}

void WvUICompositeTimeView::UpdateNavigationPosition()
{
    WvToolViewPaint::NavigationPosition(m_pNavigation, this, m_pScroll.get(), m_fZoom);
}

void WvUICompositeTimeView::OnNavigation(const WvNavigationRequest& request)
{
    if (!m_pImage)
        return;
    if (request.kind == WvNavigationRequest::Zoom) {
        SetZoom(static_cast<float>(request.value) / 100.0f, m_pNavigation && m_pNavigation->GetView() == this);
    } else if (request.kind == WvNavigationRequest::Move && m_pNavigation) {
        WvToolViewPaint::NavigationMove(*m_pNavigation, m_pScroll.get(), request.offset);
        ComputeOrigin();
        UpdateNavigationPosition();
    }
    Repaint();
}

void WvUICompositeTimeView::wheelEvent(QWheelEvent* event)
{
    const WvToolViewPaint::Wheel wheel = WvToolViewPaint::OnWheel(event, m_pScroll.get());
    if (wheel == WvToolViewPaint::Wheel::ZoomIn)
        OnZoomIn();
    else if (wheel == WvToolViewPaint::Wheel::ZoomOut)
        OnZoomOut();
}

void WvUICompositeTimeView::keyPressEvent(QKeyEvent* event)
{
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    QAbstractScrollArea::keyPressEvent(event);
}

void WvUICompositeTimeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Refresh();
}

void WvUICompositeTimeView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_bFocus = false;
}
