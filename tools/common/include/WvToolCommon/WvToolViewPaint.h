// The picture arithmetic the tools' image views share: the paint surface,
// where the picture stands in the window, the copy of its visible part,
// the wheel, hand scrolling and the zoom band.
#pragma once

#include "platform/afx.h"

class CScrollHelper;
class QAbstractScrollArea;
class QWheelEvent;
class WvMemDC;

namespace WvToolViewPaint {

// The window grown to whole multiples of the zoom, so magnified pixels keep
// their grid.
CRect SurfaceRect(float zoom, int viewWidth, int viewHeight);

// The picture's top-left on screen: centred where it is smaller than the
// window, else behind its margin (space) less the scroll position; on the
// zoom's grid.
CPoint Origin(float zoom, int pictureWidth, int pictureHeight, int space, CSize scroll, int viewWidth,
              int viewHeight);

// Copies only the part of the picture inside the surface onto dc at origin.
void CopyVisible(WvMemDC* dc, WvMemDC* picture, int pictureWidth, int pictureHeight, CPoint origin, float zoom,
                 const CRect& surface);

enum class Wheel { ZoomIn, ZoomOut, ScrollDown, ScrollAcross };
// Ctrl zooms, Shift scrolls across, a plain wheel scrolls down; the
// scrolling is done here, the zoom is the caller's.
Wheel OnWheel(QWheelEvent* event, CScrollHelper* scroll);

// Scrolls so the picture point centre (at zoom, behind margin space) stands
// in the middle of the window.
void ScrollToCentre(CScrollHelper* scroll, CPoint centre, float zoom, int space, int viewWidth, int viewHeight);

// Hand scrolling: moves the scroll position by the mouse's step from last
// to point; false where the picture does not scroll.
bool DragScroll(CScrollHelper* scroll, const QAbstractScrollArea& view, CPoint last, CPoint point);

// The zoom band between the press point and point.
CRect Band(CPoint down, CPoint point);

} // namespace WvToolViewPaint
