/*
 * Works out where a zoomed picture lies in its view, paints the part in sight and turns mouse
 * input into scrolling or zooming. Zoom is in percent throughout. Origin and ScrollToCentre must
 * compute the margin alike, and CopyVisible paints from the point that Origin gives.
 */
#include "WvToolCommon/WvToolViewPaint.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvDC/WvMemDC.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace WvToolViewPaint {

CRect SurfaceRect(float zoom, int viewWidth, int viewHeight)
{
    // From 100 percent up, each side becomes a multiple of k that still covers the view: at 300
    // percent a width of 420 gives 423. Below that k is 0, and the check keeps it out of the
    // division.
    const int k = static_cast<int>(zoom / 100.0f);
    if (k >= 1) {
        viewWidth = viewWidth / k * k + k;
        viewHeight = viewHeight / k * k + k;
    }
    return CRect(0, 0, viewWidth, viewHeight);
}

CPoint Origin(float zoom, int pictureWidth, int pictureHeight, int space, CSize scroll, int viewWidth,
              int viewHeight)
{
    const float s = zoom / 100.0f;
    const int k = static_cast<int>(s);
    const int width = static_cast<int>(pictureWidth * s), height = static_cast<int>(pictureHeight * s);
    const int margin = static_cast<int>(space * s);
    CPoint origin(margin - scroll.cx, margin - scroll.cy);
    if (width < viewWidth)
        origin.x = (viewWidth - width) / 2;
    if (height < viewHeight)
        origin.y = (viewHeight - height) / 2;
    // Rounding goes toward zero: at 800 percent, with space 10 and scroll 300, 80 - 300 = -220
    // becomes -216.
    if (k >= 1) {
        origin.x = origin.x / k * k;
        origin.y = origin.y / k * k;
    }
    return origin;
}

void CopyVisible(WvMemDC* dc, WvMemDC* picture, int pictureWidth, int pictureHeight, CPoint origin, float zoom,
                 const CRect& surface)
{
    const float s = zoom / 100.0f;
    CPoint at = origin, source(0, 0);
    // A negative origin skips the whole picture pixels left of the surface and keeps the rest as a
    // small negative offset: at 150 percent, -10 gives source 6 and at.x -1.
    if (at.x < 0) {
        source.x = static_cast<int>(-at.x / s);
        at.x = static_cast<int>(-(-at.x - source.x * s));
    }
    if (at.y < 0) {
        source.y = static_cast<int>(-at.y / s);
        at.y = static_cast<int>(-(-at.y - source.y * s));
    }
    // The 2 extra pixels make up for the truncated division and a partly hidden first pixel; min
    // keeps the copy inside the picture.
    const int sourceWidth = std::min(pictureWidth - source.x, static_cast<int>((surface.Width() - at.x) / s) + 2);
    const int sourceHeight = std::min(pictureHeight - source.y, static_cast<int>((surface.Height() - at.y) / s) + 2);
    if (sourceWidth > 0 && sourceHeight > 0)
        dc->StretchBltCustom(at.x, at.y, static_cast<int>(sourceWidth * s), static_cast<int>(sourceHeight * s),
                             picture, source.x, source.y, sourceWidth, sourceHeight, SRCCOPY, zoom, FALSE);
}

Wheel OnWheel(QWheelEvent* event, CScrollHelper* scroll)
{
    const short delta =
        static_cast<short>(event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x());
    const CPoint at(event->position().toPoint().x(), event->position().toPoint().y());
    // Other modifiers are masked out. Shift and Ctrl together equal neither single value, so they
    // scroll down like a plain wheel.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    event->accept();
    if (modifiers == Qt::ControlModifier)
        return delta > 0 ? Wheel::ZoomIn : Wheel::ZoomOut;
    const bool across = modifiers == Qt::ShiftModifier;
    scroll->OnMouseWheel(0, delta, at, across ? FALSE : TRUE);
    return across ? Wheel::ScrollAcross : Wheel::ScrollDown;
}

// Solves Origin for the scroll position: at 800 percent, centre 40, space 10 and view width 400
// give 320 + 80 - 200 = 200, which paints that pixel at x 200.
void ScrollToCentre(CScrollHelper* scroll, CPoint centre, float zoom, int space, int viewWidth, int viewHeight)
{
    const float s = zoom / 100.0f;
    const int margin = static_cast<int>(space * s);
    scroll->ScrollToCustom(static_cast<int>(centre.x * s) + margin - viewWidth / 2,
                           static_cast<int>(centre.y * s) + margin - viewHeight / 2);
}

bool DragScroll(CScrollHelper* scroll, const QAbstractScrollArea& view, CPoint last, CPoint point)
{
    if (view.verticalScrollBar()->maximum() <= 0)
        return false;
    CSize target = scroll->GetScrollPos();
    // The picture follows the hand: moving from x 200 to 160 adds 40 to the scroll position.
    if (view.horizontalScrollBar()->maximum() > 0)
        target.cx += last.x - point.x;
    target.cy += last.y - point.y;
    scroll->ScrollToCustom(target.cx, target.cy);
    return true;
}

// Sorts the corners, so a drag up and left from (30, 24) to (20, 16) still gives the rectangle 20,
// 16, 30, 24.
CRect Band(CPoint down, CPoint point)
{
    return CRect(std::min(down.x, point.x), std::min(down.y, point.y), std::max(down.x, point.x),
                 std::max(down.y, point.y));
}

} // namespace WvToolViewPaint
