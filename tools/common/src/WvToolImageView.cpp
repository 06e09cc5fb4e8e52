/*
 * Common behaviour of the tools' picture views: painting, zooming, scrolling, the zoom band and
 * the link to the navigation panel. The zoom m_fZoom is in percent, and m_origin is where the
 * picture's top-left stands in the window; ClientToPicture needs both to be up to date. So
 * whatever changes the zoom, the window's size or the scroll position must be followed by
 * ComputeOrigin, and then by the navigation position and a repaint where they apply. Mouse
 * gestures run through BeginGesture, TrackGesture and EndGesture, with EndZoomBand to carry out a
 * zoom band.
 */
#include "WvToolCommon/WvToolImageView.h"

#include "WvToolCommon/WvToolViewPaint.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvDC/WvDCMain.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvUtil/WvZoomInOut.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

WvToolImageView::WvToolImageView(float zoom, QWidget* parent) : WvImageView(zoom, parent)
{
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

WvToolImageView::~WvToolImageView() { ReleaseNavigation(); }

// Rounded down: a point just left of or above the picture is outside it,
// not on its first column or row.
CPoint WvToolImageView::ClientToPicture(CPoint point) const
{
    // With the origin at 10 and a zoom of 200, x = 13 gives 1.5, so column 1, and x = 9 gives
    // -0.5, so column -1; a bare cast would make that 0.
    return CPoint(static_cast<int>(std::floor((point.x - m_origin.x) * 100 / m_fZoom)),
                  static_cast<int>(std::floor((point.y - m_origin.y) * 100 / m_fZoom)));
}

CString WvToolImageView::PixelReadOut(const WvObjectTreeItem* item, const WvObjectHDFMeta* meta, CPoint pixel) const
{
    const WvDCMain* picture = Picture();
    // This test must come before the item is asked for a value: pixels count from 0, so one equal
    // to the width or height is already outside.
    if (!picture || !item || !meta || pixel.x < 0 || pixel.y < 0 || pixel.x >= picture->GetCountX() ||
        pixel.y >= picture->GetCountY())
        return "Invalid pos.";
    float lon = 0.0f, lat = 0.0f;
    CPoint p = pixel;
    meta->ConvertPixel2Degree(lon, lat, p, 1);
    CString text;
    // Latitude is printed before longitude, the other way round from the conversion call.
    text.Format("%d,%d [%f,%f] : %.2f[%s]", pixel.x, pixel.y, lat, lon, item->GetPhysicalValue(pixel.x, pixel.y),
                item->GetImageUnitPhysical().GetString());
    return text;
}

QStringList WvToolImageView::AskProductFiles(const QString& filter, bool many)
{
    QFileDialog dialog(this, "Open VEXA Image File", QString(), filter);
    dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("he5");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty list, which callers must take as nothing chosen.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

CRect WvToolImageView::SurfaceRect() const
{
    return WvToolViewPaint::SurfaceRect(m_fZoom, viewport()->width(), viewport()->height());
}

CPoint WvToolImageView::DrawFramedPicture(WvDCMain* dc, WvDCMain* picture, const CRect& surface)
{
    const float s = m_fZoom / 100.0f;
    const CPoint origin = ComputeOrigin();
    const CRect rect = picture->GetRect();
    const int width = static_cast<int>(rect.Width() * s), height = static_cast<int>(rect.Height() * s);
    dc->SelectPen(PS_SOLID, 3, RGB(255, 255, 255));
    dc->SelectBrush(kBackground);
    // The frame is one pixel larger than the picture on each side and is drawn first, so the
    // picture then covers the inner part of its 3-pixel line.
    dc->Rectangle(CRect(origin.x - 1, origin.y - 1, origin.x + width + 1, origin.y + height + 1));
    WvToolViewPaint::CopyVisible(dc, picture, rect.Width(), rect.Height(), origin, m_fZoom, surface);
    return origin;
}

CPoint WvToolImageView::ComputeOrigin()
{
    const WvDCMain* basis = OriginPicture();
    // Without a picture to measure, the last origin stands.
    if (!basis)
        return m_origin;
    const CRect picture = basis->GetRect();
    SetOrigin(WvToolViewPaint::Origin(m_fZoom, picture.Width(), picture.Height(), basis->GetSpaceValue().x,
                                      m_pScroll->GetScrollPos(), viewport()->width(), viewport()->height()));
    return m_origin;
}

QImage WvToolImageView::Render()
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    // The surface may be larger than the window, being grown to whole multiples of the zoom, so it
    // is cut to the window's size. The copy has its own pixels and outlives dc.
    return dc->GetSurfaceImage().copy(0, 0, viewport()->width(), viewport()->height());
}

void WvToolImageView::PaintOverlay(QPainter&) {}

void WvToolImageView::paintEvent(QPaintEvent*)
{
    const std::unique_ptr<WvDCMain> dc = Draw();
    QPainter painter(viewport());
    painter.drawImage(0, 0, dc->GetSurfaceImage());
    PaintOverlay(painter);
    // Drawn last, so the band lies above the picture and the overlay, and only while the button is
    // held.
    if (m_nMouseMode == ModeZoomRange && m_bButtonDown && !m_bandRect.IsRectEmpty()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        // Qt's outline with a 1-pixel pen covers one pixel more than the size given, so a band 10
        // wide is drawn with 9.
        painter.drawRect(m_bandRect.left, m_bandRect.top, m_bandRect.Width() - 1, m_bandRect.Height() - 1);
    }
}

void WvToolImageView::OnZoomChanged(BOOL synchronise)
{
    if (synchronise)
        SyncNavigation();
}

void WvToolImageView::ZoomToRect(const CRect& band)
{
    const WvDCMain* picture = Picture();
    if (!picture)
        return;
    const int side = std::min(viewport()->width(), viewport()->height());
    const CPoint a = ClientToPicture(band.TopLeft()), b = ClientToPicture(band.BottomRight());
    // Taken in picture coordinates before SetZoom, because the new zoom changes what a window
    // point maps to.
    const CPoint centre = ClientToPicture(band.CenterPoint());
    const int r = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
    // At high zoom a small band can lie within one picture pixel; r is then 0 and would be divided
    // by below.
    if (r <= 0)
        return;
    // The window's shorter side is to hold the band's shorter side: in a window of 800 x 600, a
    // band covering 200 x 150 picture pixels asks UserZoomIn for 600 * 100 / 150 = 400 percent.
    SetZoom(WvZoomInOut::UserZoomIn(static_cast<float>(side) * 100.0f / static_cast<float>(r)), true);
    WvToolViewPaint::ScrollToCentre(m_pScroll.get(), centre, m_fZoom, picture->GetSpaceValue().x,
                                    viewport()->width(), viewport()->height());
    // The scroll position has just moved, so the origin must follow before the panel is told.
    ComputeOrigin();
    UpdateNavigationPosition();
}

void WvToolImageView::SyncNavigation()
{
    if (m_pThumbnail)
        BindNavigation(m_pThumbnail.get());
}

void WvToolImageView::OnNavigation(const WvNavigationRequest& request)
{
    if (!Picture())
        return;
    if (request.kind == WvNavigationRequest::Zoom) {
        // The request counts in hundredths of a percent: 15000 becomes 150. The panel is
        // synchronised only if it is showing this view.
        SetZoom(static_cast<float>(request.value) / 100.0f, m_pNavigation && m_pNavigation->GetView() == this);
    } else if (request.kind == WvNavigationRequest::Move && m_pNavigation) {
        MoveToNavigation(request.offset);
        ComputeOrigin();
        UpdateNavigationPosition();
    }
    Repaint();
}

void WvToolImageView::SetCursorForMode()
{
    switch (m_nMouseMode) {
    case ModeScroll: viewport()->setCursor(Qt::OpenHandCursor); break;
    case ModeZoomRange: viewport()->setCursor(Qt::CrossCursor); break;
    default: viewport()->unsetCursor(); break;
    }
}

void WvToolImageView::Repaint() { viewport()->update(); }

void WvToolImageView::BeginGesture(CPoint point)
{
    m_downPoint = m_lastPoint = point;
    m_bandRect.SetRectEmpty();
    if (m_nMouseMode == ModeScroll) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        // The grab keeps the moves coming when the mouse leaves the view during a drag; EndGesture
        // releases it.
        viewport()->grabMouse();
    }
    m_bButtonDown = true;
}

void WvToolImageView::TrackGesture(CPoint point)
{
    if (m_nMouseMode == ModeScroll && !m_bButtonDown)
        viewport()->setCursor(Qt::OpenHandCursor);
    // DragScroll does the scrolling within this test; where it reports that nothing scrolls, the
    // origin and the repaint are skipped.
    if (m_nMouseMode == ModeScroll && m_bButtonDown &&
        WvToolViewPaint::DragScroll(m_pScroll.get(), *this, m_lastPoint, point)) {
        ComputeOrigin();
        UpdateNavigationPosition();
        Repaint();
    } else if (m_nMouseMode == ModeZoomRange && m_bButtonDown) {
        const CRect band = WvToolViewPaint::Band(m_downPoint, point);
        // Repaints only when the band has changed, as each repaint draws the whole picture again.
        if (band != m_bandRect) {
            m_bandRect = band;
            Repaint();
        }
    }
    // Updated on each move, held button or not, so a drag step is measured from the previous move
    // and not from the press.
    m_lastPoint = point;
}

void WvToolImageView::EndGesture()
{
    // Stops the band being painted but leaves m_bandRect alone, so that EndZoomBand can still use
    // it.
    m_bButtonDown = false;
    if (m_nMouseMode == ModeScroll) {
        viewport()->releaseMouse();
        viewport()->setCursor(Qt::OpenHandCursor);
    }
}

bool WvToolImageView::EndZoomBand()
{
    if (m_nMouseMode != ModeZoomRange)
        return false;
    // A click without a drag leaves the band empty and does not zoom, yet the result is still
    // true: it tells that the mode was the zoom band, not that the zoom changed.
    if (!m_bandRect.IsRectEmpty())
        ZoomToRect(m_bandRect);
    m_bandRect.SetRectEmpty();
    return true;
}

void WvToolImageView::resizeEvent(QResizeEvent* event)
{
    WvImageView::resizeEvent(event);
    ComputeOrigin();
    // Only the view with the focus may bring the panel to itself; others being resized leave it
    // alone.
    if (m_bFocus)
        SyncNavigation();
}

void WvToolImageView::wheelEvent(QWheelEvent* event)
{
    if (!Picture())
        return;
    // Plain and Shift scrolling are already done when this returns, so what is left for them is
    // the repaint.
    const WvToolViewPaint::Wheel wheel = WvToolViewPaint::OnWheel(event, m_pScroll.get());
    if (wheel == WvToolViewPaint::Wheel::ZoomIn)
        OnZoomIn();
    else if (wheel == WvToolViewPaint::Wheel::ZoomOut)
        OnZoomOut();
    else
        Repaint();
}

void WvToolImageView::keyPressEvent(QKeyEvent* event)
{
    m_pScroll->KeyDown(static_cast<UINT>(event->key()));
    WvImageView::keyPressEvent(event);
}

// Focus back: the navigation panel shows this view again.
void WvToolImageView::focusInEvent(QFocusEvent* event)
{
    WvImageView::focusInEvent(event);
    m_bFocus = true;
    // The zoom stays the same; the call is made for its second argument, which asks for the panel
    // to be synchronised.
    if (Picture())
        SetZoom(m_fZoom, true);
}

void WvToolImageView::focusOutEvent(QFocusEvent* event)
{
    WvImageView::focusOutEvent(event);
    m_bFocus = false;
}
