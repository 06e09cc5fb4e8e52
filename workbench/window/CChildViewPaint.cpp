// One paint: the visible part of the bitmap stretched into a window-sized
// surface, the overlays on it, one copy to the screen. The mask is burnt
// into the bitmap once per load instead.
#include "CChildView.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvParm/WvDataParmContour.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCScale.h"
#include "WvDCPaint/WvPainter.h"
#include "WvDataSet/WvGshhs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ViewLayout ViewLayout::Compute(float zoom, CSize client, CSize bitmap, int margin, CSize scroll)
{
    const float s = zoom / 100.0f;
    ViewLayout l;
    l.client = CRect(0, 0, client.cx, client.cy);
    const int k = static_cast<int>(s);
    if (s >= 1.0f) {
        l.client.right = l.client.right / k * k + k;
        l.client.bottom = l.client.bottom / k * k + k;
    }
    const int W = static_cast<int>(bitmap.cx * s), H = static_cast<int>(bitmap.cy * s);
    const int m = static_cast<int>(margin * s);
    CPoint origin(m - scroll.cx, m - scroll.cy);
    if (W < l.client.Width())
        origin.x = (l.client.Width() - W) / 2;
    if (H < l.client.Height())
        origin.y = (l.client.Height() - H) / 2;
    if (s >= 1.0f) {
        origin.x = origin.x / k * k;
        origin.y = origin.y / k * k;
    }
    l.origin = origin;
    l.destination = origin;
    l.source = CPoint(0, 0);
    if (l.destination.x < 0) {
        l.source.x = static_cast<int>(-l.destination.x * 100 / zoom);
        l.destination.x = 0;
    }
    if (l.destination.y < 0) {
        l.source.y = static_cast<int>(-l.destination.y * 100 / zoom);
        l.destination.y = 0;
    }
    l.destinationSize = CSize(l.client.Width() - l.destination.x, l.client.Height() - l.destination.y);
    l.sourceSize = CSize(static_cast<int>(l.destinationSize.cx * 100 / zoom),
                         static_cast<int>(l.destinationSize.cy * 100 / zoom));
    l.frame = CRect(0, 0, W + 2, H + 2);
    l.frame.OffsetRect(origin.x - 1, origin.y - 1);
    return l;
}

ViewLayout CChildView::PlaceImage()
{
    const QImage& picture = m_pRenderer->GetSelectedImage();
    const ViewLayout l = ViewLayout::Compute(m_fZoom, CSize(viewport()->width(), viewport()->height()),
                                             CSize(picture.width(), picture.height()),
                                             m_pRenderer->GetSpaceValue().x, m_pScroll->GetScrollPos());
    SetOrigin(l.origin);
    return l;
}

void CChildView::FitColorBar()
{
    const WvDCScale* bar = m_pDrawingObjects->GetScaleDC();
    if (bar == nullptr || m_fZoom <= 0.0f)
        return;
    // The bar keeps the width the user set whatever the zoom: its labels need it.
    const CSize size = m_colorBarSize;
    if (bar->GetRect().Size() != size) {
        m_pDrawingObjects->SetScaleSize(size);
        m_pDrawingObjects->DrawScaleColor(m_pItem->IsLogScale());
    }
    // Image pixels above row 0 that hold the bar and a gap at this zoom.
    if (m_pDrawingObjects->GetScalePosition() == m_colorBarPlace) {
        const int above = static_cast<int>(std::ceil((size.cy + kColorBarGap) * 100.0f / m_fZoom));
        m_colorBarPlace = CPoint(0, -above);
        m_pDrawingObjects->SetScalePosition(m_colorBarPlace);
    }
}

void CChildView::paintEvent(QPaintEvent*)
{
    QPainter screen(viewport());
    if (!m_pRenderer) {
        screen.fillRect(viewport()->rect(), QColor(0x33, 0x33, 0x33));
        return;
    }
    const ViewLayout l = PlaceImage();
    FitColorBar();
    const CSize bitmap(m_pRenderer->GetSelectedImage().width(), m_pRenderer->GetSelectedImage().height());
    // The surface stays from paint to paint and from zoom to zoom (the
    // client grows by under two zoom factors, at most 31 pixels): a new one
    // costs a page fault per 4 kB of it. Beyond the window nothing shows.
    const CRect wanted(0, 0, std::max(viewport()->width() + kSurfaceSlack, static_cast<int>(l.client.right)),
                       std::max(viewport()->height() + kSurfaceSlack, static_cast<int>(l.client.bottom)));
    if (!m_pSurface || m_pSurface->GetRect() != wanted)
        m_pSurface = std::make_unique<WvDCMain>(nullptr, &wanted);
    WvDCMain& dc = *m_pSurface;
    dc.CopyAttribute(m_pRenderer.get());
    dc.SetData(nullptr, bitmap.cx, bitmap.cy, 0.0f, 0.0f, 0.0f);
    dc.FillSolidRect(wanted, kBackground);
    dc.SetShownSize(CSize(viewport()->width(), viewport()->height()));
    if (dc.StretchBltCustom(l.destination.x, l.destination.y, l.destinationSize.cx, l.destinationSize.cy,
                            m_pRenderer.get(), l.source.x, l.source.y, l.sourceSize.cx, l.sourceSize.cy, SRCCOPY,
                            m_fZoom, FALSE)) {
        dc.SetPositionData(m_fZoom / 100.0f, l.destination.x, l.destination.y, l.source.x, l.source.y);
        ComposeOverlays(dc);
        dc.SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
        dc.Frame(l.frame);
    }
    screen.drawImage(0, 0, dc.GetSurfaceImage());
    // Gestures in progress go over the copied picture.
    WvPainter over(screen);
    m_pAnnotation->DrawRubberBand(&over);
    m_pDrawingObjects->DrawDragFrame(&over);
}

void CChildView::ComposeOverlays(WvDCMain& dc)
{
    const WvDataParmMaskConfig* mask = m_pItem->GetMaskConfig();
    if (m_pCoast && mask && mask->IsDraw(0)) {
        // Runs are worked out once per set of polygons, not on every paint
        // as WvUIUtil::DrawCoastLine does: the conversion of every shoreline
        // point would take most of a frame.
        if (m_nShorelineCount != m_pCoast->GetHdrCount()) {
            m_shorelines = WvUIUtil::ShorelineRuns(m_pItem, m_pCoast);
            m_nShorelineCount = m_pCoast->GetHdrCount();
        }
        for (const std::vector<CPoint>& line : m_shorelines) {
            // The drawing turns the points it gets into screen positions.
            m_shoreScratch.assign(line.begin(), line.end());
            dc.DrawCoastLine(m_shoreScratch.data(), static_cast<int>(m_shoreScratch.size()), mask->GetColor(0),
                             mask->GetTransparency(0), mask->GetCoastlineSize());
        }
    }
    if (m_wcv.IsShow() && m_wcv.GetLineCount() > 0)
        dc.DrawWCV(&m_wcv, m_pItem->GetMeta()->GetDimSize());
    if (m_pContours && m_bShowContour) {
        const WvDataParmContour* settings = m_pItem->GetContourInfo();
        dc.DrawContour(m_pContours.get(), settings->GetGridSize().cx, settings->GetGridSize().cy,
                       settings->GetLineSize());
    }
    if (m_pItem->IsShowGraticule())
        WvUIUtil::DrawGraticule(&dc, m_pItem);
    m_pAnnotation->DrawAnnotationList(&dc, FALSE);
    m_pAnnotation->DrawAnnotationSelectedEdge(&dc, m_origin.x, m_origin.y);
    m_pDrawingObjects->OnPaint(&dc, FALSE);
    if (DrawsPoint()) {
        const CPoint p = DataToScreen(m_ptSelected);
        dc.SelectPen(PS_SOLID, 1, RGB(255, 0, 0));
        dc.MoveTo(p.x - 4, p.y);
        dc.LineTo(p.x + 5, p.y);
        dc.MoveTo(p.x, p.y - 4);
        dc.LineTo(p.x, p.y + 5);
    }
}
