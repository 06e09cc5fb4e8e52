/*
 * Keeps one zoom factor in step between a picture, its scroll bars, two drawing helpers and a
 * navigation panel. SetZoom is the centre: the zoom handlers go through it, and it rescales the
 * scroll extent, redraws the overlays and then places the picture. Scrolling comes in through
 * scrollContentsBy, which places the picture again and reports the new position to the panel.
 * Moves made on the panel enter by MoveToNavigation. The panel may serve several views, so its
 * position is updated and its data released only while it shows this one.
 */
#include "WvCommonCtrl/WvImageView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvDC/WvDCMain.h"
#include "WvUtil/WvZoomInOut.h"

#include <QScopedValueRollback>

#include <algorithm>

WvImageView::WvImageView(float zoom, QWidget* parent)
    : QAbstractScrollArea(parent), m_pScroll(std::make_unique<CScrollHelper>()), m_fZoom(zoom)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    m_pScroll->AttachWnd(this);
}

WvImageView::~WvImageView()
{
    m_pScroll->DetachWnd();
}

void WvImageView::SetNavigation(WvUINavigation* navigation)
{
    m_pNavigation = navigation;
}

// synchronise decides whether the panel is told of the zoom. SetZoomCustom sends no request back,
// so view and panel cannot call each other in a loop. Without a picture nothing changes, not even
// m_fZoom.
void WvImageView::SetZoom(float zoom, bool synchronise)
{
    if (!HasPicture())
        return;
    m_fZoom = zoom;
    if (m_pAnnotation)
        m_pAnnotation->SetZoom(zoom);
    if (m_pObjects)
        m_pObjects->SetZoom(zoom);
    if (synchronise && m_pNavigation)
        m_pNavigation->SetZoomCustom(zoom);
    {
        // The bars' new ranges and positions come back through
        // scrollContentsBy, one axis and one setting at a time: the picture
        // is placed once, below, when both are set.
        const QScopedValueRollback<bool> zooming(m_bZooming, true);
        UpdateScrollExtent();
    }
    emit ZoomChanged(zoom);
    // The editors' drawings were made for the previous zoom.
    if (m_pAnnotation)
        m_pAnnotation->DrawAnnotationList();
    if (m_pObjects)
        m_pObjects->DrawScaleRuler();
    // The bars have their final ranges and positions by now; scrollContentsBy skipped these steps
    // while m_bZooming was set.
    PlacePicture();
    UpdateNavigationPosition();
    OnZoomChanged(synchronise);
    viewport()->update();
}

void WvImageView::OnZoomChanged(BOOL) {}

void WvImageView::OnZoomIn()
{
    if (HasPicture())
        SetZoom(WvZoomInOut::ZoomIn(m_fZoom), true);
}

void WvImageView::OnZoomOut()
{
    if (HasPicture())
        SetZoom(WvZoomInOut::ZoomOut(m_fZoom), true);
}

void WvImageView::OnZoom100()
{
    if (HasPicture())
        SetZoom(100.0f, true);
}

void WvImageView::OnZoomFit()
{
    if (!HasPicture())
        return;
    const float zoom = FitZoom(std::min(viewport()->width(), viewport()->height()));
    if (zoom > 0.0f)
        SetZoom(zoom, true);
}

// The space counts on both sides: a 1000 by 800 picture with a space of 50 by 20 gives 1100 by
// 840. Without a picture the extent is zero.
CSize WvImageView::PictureExtent() const
{
    const WvDCMain* picture = Picture();
    if (!picture)
        return CSize(0, 0);
    const CRect rect = picture->GetRect();
    const CPoint space = picture->GetSpaceValue();
    return CSize(rect.Width() + 2 * space.x, rect.Height() + 2 * space.y);
}

// The percentage at which the extent fills side: 500 pixels for an extent of 2000 give 25, which
// then passes through WvZoomInOut::ZoomFit. Zero means there is nothing to fit, and OnZoomFit
// leaves the zoom alone.
float WvImageView::FitZoom(int side) const
{
    const int extent = FitExtent();
    if (extent <= 0)
        return 0.0f;
    return WvZoomInOut::ZoomFit(static_cast<float>(side) * 100.0f / static_cast<float>(extent));
}

void WvImageView::AttachOverlays(WvUIAnnotationHelper* annotation, WvUIDrawingObjectHelper* objects)
{
    m_pAnnotation = annotation;
    m_pObjects = objects;
    if (annotation) {
        annotation->AttachWnd(viewport());
        annotation->SetPointMain(m_origin);
        annotation->SetZoom(m_fZoom);
    }
    if (objects) {
        objects->AttachWnd(viewport());
        objects->SetPointMain(m_origin);
        objects->SetZoom(m_fZoom);
    }
}

void WvImageView::SetOrigin(CPoint origin)
{
    m_origin = origin;
    if (m_pAnnotation)
        m_pAnnotation->SetPointMain(origin);
    if (m_pObjects)
        m_pObjects->SetPointMain(origin);
}

void WvImageView::SetDisplayToPicture()
{
    const CSize extent = PictureExtent();
    if (extent.cx > 0 || extent.cy > 0)
        m_pScroll->SetDisplaySize(extent.cx, extent.cy);
}

void WvImageView::UpdateScrollExtent()
{
    const CSize extent = PictureExtent();
    m_pScroll->SetZoom(static_cast<int>(extent.cx * m_fZoom / 100.0f), static_cast<int>(extent.cy * m_fZoom / 100.0f),
                       m_fZoom);
}

void WvImageView::MoveToNavigation(CPoint offset)
{
    if (!m_pNavigation)
        return;
    const CSize overview = m_pNavigation->GetSize();
    const CSize display = m_pScroll->GetDisplaySize();
    // Scales an offset on the overview to the display size: with a display 2000 wide and an
    // overview 200 wide, 50 becomes 500. An empty overview would divide by zero.
    if (overview.cx > 0 && overview.cy > 0)
        m_pScroll->ScrollToCustom(display.cx * offset.x / overview.cx, display.cy * offset.y / overview.cy);
}

void WvImageView::BindNavigation(WvDCThumbnail* overview)
{
    if (!m_pNavigation)
        return;
    m_pNavigation->SetData(overview, this);
    UpdateNavigationPosition();
}

void WvImageView::UpdateNavigationPosition()
{
    // A hidden panel keeps the place too: its first paint shows it.
    if (!m_pNavigation || m_pNavigation->GetView() != this)
        return;
    const CSize pos = m_pScroll->GetScrollPos();
    // Back to unzoomed picture pixels: a scroll position of 300 at 150 percent is reported as 200.
    m_pNavigation->SetPosition(static_cast<int>(pos.cx * 100 / m_fZoom), static_cast<int>(pos.cy * 100 / m_fZoom));
}

void WvImageView::ReleaseNavigation()
{
    if (m_pNavigation && m_pNavigation->GetView() == this)
        m_pNavigation->SetData(nullptr, nullptr);
}

void WvImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int width = viewport()->width(), height = viewport()->height();
    const CSize display = m_pScroll->GetDisplaySize();
    // Until a display size has been set, the viewport's own size stands in for it.
    if (display.cx == 0 && display.cy == 0 && width > 0 && height > 0)
        m_pScroll->SetDisplaySize(width, height);
    m_pScroll->OnSize(0, width, height);
}

void WvImageView::scrollContentsBy(int, int)
{
    if (m_bZooming)
        return;
    PlacePicture();
    UpdateNavigationPosition();
    viewport()->update();
}
