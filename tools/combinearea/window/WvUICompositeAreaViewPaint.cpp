// The canvas on screen: each paint copies only the part of the canvas in
// the window onto a window-sized surface, then the coast lines, the file
// rectangles and a white frame.
#include "WvUICompositeAreaView.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvDCPaint/WvPainter.h"
#include "WvToolCommon/WvToolViewPaint.h"

#include <QPainter>

#include <algorithm>

std::unique_ptr<WvDCMain> WvUICompositeAreaView::Draw()
{
    const float s = m_fZoom / 100.0f;
    const CRect client = SurfaceRect();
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
    // The coast comes in the auxiliary file's pixels: drawn where its window
    // lies on the grid.
    if (m_pBaseMap && m_pBaseMap->GetItemCount() > 0) {
        const CPoint start = BaseMapStart();
        dc->SetPositionData(s, origin.x, origin.y, -start.x, -start.y);
        WvUIUtil::DrawCoastLine(dc.get(), m_pBaseMap->GetItem(0), &m_shoreline, 0);
    }
    dc->SetPositionData(s, origin.x, origin.y, 0, 0);
    m_annotation.DrawAnnotationList(dc.get(), FALSE);
    dc->SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    dc->Frame(CRect(origin.x - 1, origin.y - 1, origin.x + width + 1, origin.y + height + 1));
    return dc;
}

void WvUICompositeAreaView::PaintOverlay(QPainter& painter)
{
    WvPainter overlay(painter);
    m_annotation.DrawAnnotationSelectedEdge(&overlay, m_origin.x, m_origin.y);
}

float WvUICompositeAreaView::FitZoom(int side) const
{
    const int extent = std::min(m_nCanvasWidth, m_nCanvasHeight) + 2 * m_pCanvas->GetSpaceValue().x;
    return static_cast<float>(side) * 100.0f / static_cast<float>(extent);
}
