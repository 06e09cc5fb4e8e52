#include "WvToolCommon/WvToolViewPaint.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvDC/WvMemDC.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace WvToolViewPaint {

CRect SurfaceRect(float zoom, int viewWidth, int viewHeight)
{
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
    if (at.x < 0) {
        source.x = static_cast<int>(-at.x / s);
        at.x = static_cast<int>(-(-at.x - source.x * s));
    }
    if (at.y < 0) {
        source.y = static_cast<int>(-at.y / s);
        at.y = static_cast<int>(-(-at.y - source.y * s));
    }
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
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    event->accept();
    if (modifiers == Qt::ControlModifier)
        return delta > 0 ? Wheel::ZoomIn : Wheel::ZoomOut;
    const bool across = modifiers == Qt::ShiftModifier;
    scroll->OnMouseWheel(0, delta, at, across ? FALSE : TRUE);
    return across ? Wheel::ScrollAcross : Wheel::ScrollDown;
}

void OnResize(CScrollHelper* scroll, int viewWidth, int viewHeight)
{
    const CSize display = scroll->GetDisplaySize();
    if (display.cx == 0 && display.cy == 0 && viewWidth > 0)
        scroll->SetDisplaySize(viewWidth, viewHeight);
    scroll->OnSize(0, viewWidth, viewHeight);
}

void ScrollToCentre(CScrollHelper* scroll, CPoint centre, float zoom, int space, int viewWidth, int viewHeight)
{
    const float s = zoom / 100.0f;
    const int margin = static_cast<int>(space * s);
    scroll->ScrollToCustom(static_cast<int>(centre.x * s) + margin - viewWidth / 2,
                           static_cast<int>(centre.y * s) + margin - viewHeight / 2);
}

void NavigationPosition(WvUINavigation* navigation, const QWidget* view, const CScrollHelper* scroll, float zoom)
{
    if (!navigation || !navigation->isVisible() || navigation->GetView() != view)
        return;
    const CSize position = scroll->GetScrollPos();
    navigation->SetPosition(static_cast<int>(position.cx / zoom * 100), static_cast<int>(position.cy / zoom * 100));
}

void NavigationMove(const WvUINavigation& navigation, CScrollHelper* scroll, CPoint offset)
{
    const CSize overview = navigation.GetSize();
    const CSize display = scroll->GetDisplaySize();
    if (overview.cx > 0 && overview.cy > 0)
        scroll->ScrollToCustom(display.cx * offset.x / overview.cx, display.cy * offset.y / overview.cy);
}

bool DragScroll(CScrollHelper* scroll, const QAbstractScrollArea& view, CPoint last, CPoint point)
{
    if (view.verticalScrollBar()->maximum() <= 0)
        return false;
    CSize target = scroll->GetScrollPos();
    if (view.horizontalScrollBar()->maximum() > 0)
        target.cx += last.x - point.x;
    target.cy += last.y - point.y;
    scroll->ScrollToCustom(target.cx, target.cy);
    return true;
}

CRect Band(CPoint down, CPoint point)
{
    return CRect(std::min(down.x, point.x), std::min(down.y, point.y), std::max(down.x, point.x),
                 std::max(down.y, point.y));
}

} // namespace WvToolViewPaint
