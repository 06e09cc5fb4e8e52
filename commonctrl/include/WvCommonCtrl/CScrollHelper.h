// Scroll bars over a display larger than a window's client area, with a
// zoom. A plain object that a scroll area owns and feeds from its own event
// handlers (its scroll bars' actions, wheel, keys, resizes): it keeps the
// scroll position, sets the area's scroll bars and scrolls its viewport; the
// area paints its contents from GetScrollPos.
//
// The attached area's scrollContentsBy must only repaint (the
// QAbstractScrollArea default): this object moves the contents itself.
#pragma once

#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QMetaObject>

class QAbstractScrollArea;
class QScrollBar;

// Scroll-bar request codes of OnHScroll and OnVScroll.
enum : UINT {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
};

class CScrollHelper {
public:
    // Pixels of one line step.
    static constexpr int kLineStep = 80;

    CScrollHelper() = default;
    virtual ~CScrollHelper();
    // Copies the window, the sizes, the position and the zoom; a copy
    // follows the window's scroll bars only once attached itself.
    CScrollHelper(const CScrollHelper& other);
    CScrollHelper& operator=(const CScrollHelper& other);

    // Without an area the scrolling operations do nothing, and the sizes
    // and the zoom are only stored.
    void AttachWnd(QAbstractScrollArea* area);
    void DetachWnd();

    void SetDisplaySize(int cx, int cy);
    // The new display size at a new zoom; the contents' point at the
    // window's corner stays there.
    void SetZoom(int cx, int cy, float zoom);
    // To an absolute position, clamped per axis to 0 .. extent - page.
    void ScrollToCustom(int x, int y);
    // To the middle of each requested axis that scrolls.
    void ScrollToOrigin(bool horizontal, bool vertical);

    // bar is where the thumb position is read from for the thumb codes;
    // null reads the area's own bar of that axis.
    void OnHScroll(UINT code, UINT pos, QScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, QScrollBar* bar);
    // delta in eighths of a degree (120 a notch): line steps, a third of the
    // desktop's wheel lines a notch, at least one (Qt knows no page-wise
    // wheel setting). 0 when the area has no vertical range to scroll.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point, BOOL vertical);
    // Page Up/Down, Home/End and the arrows (Qt key codes) as scroll requests.
    void KeyDown(UINT key);
    void OnSize(UINT type, int cx, int cy);

    const CSize& GetDisplaySize() const { return m_displaySize; }
    const CSize& GetScrollPos() const { return m_scrollPos; }
    const CSize& GetPageSize() const { return m_pageSize; }
    // Stores the position only: no scroll bar change, no scrolling.
    void SetScrollPos(const CSize& pos) { m_scrollPos = pos; }

protected:
    // Moves the area's contents by dx, dy pixels (ScrollWindow).
    virtual void ScrollWindow(int dx, int dy);

private:
    // One axis of the area, so both scroll the same way.
    struct Axis;
    Axis Horizontal() const;
    Axis Vertical() const;

    void Scroll(const Axis& axis, UINT code, QScrollBar* bar);
    void UpdateScrollInfo();
    CSize WindowSize() const;

    QAbstractScrollArea* m_pWnd = nullptr;
    CSize m_pageSize;
    CSize m_scrollExtent;
    CSize m_scrollPos;
    CSize m_displaySize;
    float m_fZoom = 100.0f;
    QMetaObject::Connection m_horizontalAction;
    QMetaObject::Connection m_verticalAction;
};
