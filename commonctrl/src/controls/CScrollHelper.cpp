/*
 * Scrolls a QAbstractScrollArea by its own bookkeeping: position, page and extent of each axis are
 * kept here, and the bars are set to show them. Bar actions, wheel and keys all arrive at
 * OnHScroll or OnVScroll, and from there at Scroll, which limits the step, updates position and
 * bar, and shifts the viewport. Changes of picture size, zoom or window size go through
 * UpdateScrollInfo, which recomputes page and extent. A page of 0 marks an axis that shows its
 * whole extent and does not scroll.
 */
#include "WvCommonCtrl/CScrollHelper.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

// Request codes of the scroll bars' own actions.
bool ActionCode(int action, UINT& code)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; return true;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; return true;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; return true;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; return true;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; return true;
    default: return false;
    }
}

// A Windows scroll range (0 .. rangeMax, page) as the positions a Qt bar
// takes: its top position goes up to rangeMax - page + 1.
void SetScrollInfo(QScrollBar* bar, int rangeMax, int page, int pos)
{
    // An extent of 1000 with a page of 400 arrives as rangeMax 999 and gives 0 .. 999 - 399 = 600.
    // The range must be set before the value, which the bar clamps to it.
    bar->setRange(0, rangeMax - std::max(page - 1, 0));
    bar->setPageStep(page);
    bar->setSingleStep(CScrollHelper::kLineStep);
    bar->setValue(pos);
}

}  // namespace

// One axis as data, so that the same code serves both. It is built fresh from m_pWnd for each use,
// so a window must be attached.
struct CScrollHelper::Axis {
    LONG CSize::*field;  // cx or cy
    QScrollBar* bar;
    int thickness;       // of the other axis's bar, which eats into this one
    int client;          // the viewport's extent on this axis
};

// The connected lambdas hold this pointer, so they must be cut before the object goes.
CScrollHelper::~CScrollHelper() { DetachWnd(); }

CScrollHelper::CScrollHelper(const CScrollHelper& other) { *this = other; }

// The connections to the bars are not copied: the copy refers to the same area, but bar actions
// reach it only after an AttachWnd of its own.
CScrollHelper& CScrollHelper::operator=(const CScrollHelper& other)
{
    if (this != &other) {
        DetachWnd();
        m_pWnd = other.m_pWnd;
        m_pageSize = other.m_pageSize;
        m_scrollExtent = other.m_scrollExtent;
        m_scrollPos = other.m_scrollPos;
        m_displaySize = other.m_displaySize;
        m_fZoom = other.m_fZoom;
    }
    return *this;
}

CScrollHelper::Axis CScrollHelper::Horizontal() const
{
    return {&CSize::cx, m_pWnd->horizontalScrollBar(), m_pWnd->verticalScrollBar()->sizeHint().width(),
            m_pWnd->viewport()->width()};
}

CScrollHelper::Axis CScrollHelper::Vertical() const
{
    return {&CSize::cy, m_pWnd->verticalScrollBar(), m_pWnd->horizontalScrollBar()->sizeHint().height(),
            m_pWnd->viewport()->height()};
}

// Drops the previous area first, so one object never listens to two areas; a null area just
// detaches.
void CScrollHelper::AttachWnd(QAbstractScrollArea* area)
{
    DetachWnd();
    m_pWnd = area;
    if (area == nullptr)
        return;
    // The bars' own steps are replaced by this object's: it sets the
    // position the bar goes to once the action has been handled.
    const auto follow = [this](QScrollBar* bar, bool horizontal) {
        return QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar, horizontal](int action) {
            UINT code = 0;
            if (!ActionCode(action, code))
                return;
            if (horizontal)
                OnHScroll(code, 0, bar);
            else
                OnVScroll(code, 0, bar);
            bar->setSliderPosition(horizontal ? m_scrollPos.cx : m_scrollPos.cy);
        });
    };
    m_horizontalAction = follow(area->horizontalScrollBar(), true);
    m_verticalAction = follow(area->verticalScrollBar(), false);
}

void CScrollHelper::DetachWnd()
{
    QObject::disconnect(m_horizontalAction);
    QObject::disconnect(m_verticalAction);
    m_pWnd = nullptr;
}

void CScrollHelper::SetDisplaySize(int cx, int cy)
{
    m_displaySize = CSize(cx, cy);
    if (m_pWnd != nullptr)
        UpdateScrollInfo();
}

// Scales the position with the zoom, so the same spot stays at the top left: from zoom 1 to 2,
// position 100 becomes 200. The display size is set first because ScrollToCustom limits its
// request by the new extent. The old zoom is a divisor and must not be 0.
void CScrollHelper::SetZoom(int cx, int cy, float zoom)
{
    const float old = m_fZoom;
    m_fZoom = zoom;
    SetDisplaySize(cx, cy);
    ScrollToCustom(static_cast<int>(static_cast<float>(m_scrollPos.cx) * zoom / old),
                   static_cast<int>(zoom * static_cast<float>(m_scrollPos.cy) / old));
}

void CScrollHelper::ScrollToCustom(int x, int y)
{
    if (m_pWnd == nullptr)
        return;
    int changes[2] = {0, 0};
    const Axis axes[2] = {Horizontal(), Vertical()};
    const int requests[2] = {x, y};
    for (int i = 0; i < 2; ++i) {
        LONG& pos = m_scrollPos.*axes[i].field;
        // An axis whose whole extent shows does not scroll.
        if (m_pageSize.*axes[i].field <= 0)
            continue;
        // The last position at which a full page still shows. With extent 1000 and page 400 it is
        // 600, so from position 100 a request for 700 becomes a change of 500, and one for -20 a
        // change of -100.
        const int last = m_scrollExtent.*axes[i].field - m_pageSize.*axes[i].field;
        int change = requests[i] - pos;
        if (requests[i] < 0)
            change = -pos;
        if (requests[i] > last)
            change = last - pos;
        if (change != 0) {
            pos += change;
            axes[i].bar->setValue(requests[i]);  // the bar keeps its thumb in its range
        }
        changes[i] = change;
    }
    // Both axes move in one call. The signs flip because a position further right or down moves
    // the picture left or up.
    if (changes[0] != 0 || changes[1] != 0)
        ScrollWindow(-changes[0], -changes[1]);
}

// Goes to the middle of the extent, not to position 0, on each wanted axis that can scroll.
void CScrollHelper::ScrollToOrigin(bool horizontal, bool vertical)
{
    if (m_pWnd == nullptr)
        return;
    const Axis axes[2] = {Horizontal(), Vertical()};
    const bool wanted[2] = {horizontal, vertical};
    int changes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const int extent = m_scrollExtent.*axes[i].field;
        if (!wanted[i] || extent <= 0 || m_pageSize.*axes[i].field <= 0)
            continue;
        LONG& pos = m_scrollPos.*axes[i].field;
        // Extent 1000, viewport 400 and a bar of 20 give (1000 - 400 - 20) / 2 = 290.
        const int middle = (extent - axes[i].client - axes[i].thickness) / 2;
        changes[i] = middle - pos;
        pos = middle;
        axes[i].bar->setValue(middle);
    }
    if (changes[0] != 0 || changes[1] != 0)
        ScrollWindow(-changes[0], -changes[1]);
}

void CScrollHelper::OnHScroll(UINT code, UINT, QScrollBar* bar)
{
    if (m_pWnd != nullptr)
        Scroll(Horizontal(), code, bar);
}

void CScrollHelper::OnVScroll(UINT code, UINT, QScrollBar* bar)
{
    if (m_pWnd != nullptr)
        Scroll(Vertical(), code, bar);
}

void CScrollHelper::Scroll(const Axis& axis, UINT code, QScrollBar* bar)
{
    LONG& pos = m_scrollPos.*axis.field;
    const int page = m_pageSize.*axis.field;
    // The whole extent shows: nothing to scroll.
    if (page <= 0)
        return;
    int change = 0;
    switch (code) {
    case SB_LINEUP: change = -kLineStep; break;
    case SB_LINEDOWN: change = kLineStep; break;
    case SB_PAGEUP: change = -page; break;
    case SB_PAGEDOWN: change = page; break;
    case SB_THUMBPOSITION:
    // Reads sliderPosition, not value, because the bar's value has not yet followed when its
    // action is reported. A caller without a bar gets the axis's own.
    case SB_THUMBTRACK: change = (bar != nullptr ? bar : axis.bar)->sliderPosition() - pos; break;
    default: return;
    }
    const int last = m_scrollExtent.*axis.field - page;
    // Cuts the step at either end: from 500 with extent 1000 and page 400, a page down of 400
    // shrinks to 100 and stops at 600.
    if (pos + change < 0)
        change = -pos;
    if (pos + change > last)
        change = last - pos;
    if (change == 0)
        return;
    pos += change;
    // setValue does not emit actionTriggered, so this does not come back here through the
    // connection.
    axis.bar->setValue(pos);
    if (axis.field == &CSize::cx)
        ScrollWindow(-change, 0);
    else
        ScrollWindow(0, -change);
}

BOOL CScrollHelper::OnMouseWheel(UINT, short delta, CPoint, BOOL vertical)
{
    if (m_pWnd == nullptr)
        return 0;
    const QScrollBar* range = m_pWnd->verticalScrollBar();
    if (range->minimum() == range->maximum())
        return 0;
    // A wheel notch is a delta of 120. With 3 lines per notch, a delta of 240 gives 2 * 3 / 3 = 2
    // steps; a delta of 60 gives 0, which is raised to 1 so that small turns still move.
    const int notches = std::abs(delta) / 120;
    const int lines = QApplication::wheelScrollLines();
    // Down and right for a turn towards the user vertically, away from him
    // horizontally, as the platform's wheel has always gone.
    const bool forward = vertical ? delta <= 0 : delta > 0;
    const int count = std::max(notches * lines / 3, 1);
    for (int i = 0; i < count; ++i) {
        if (vertical)
            OnVScroll(forward ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
        else
            OnHScroll(forward ? SB_LINERIGHT : SB_LINELEFT, 0, nullptr);
    }
    return 1;
}

// Takes Qt key codes and ignores those not in the table. Home and End move one page left and
// right; they do not jump to the ends.
void CScrollHelper::KeyDown(UINT key)
{
    struct KeyStep {
        int key;
        bool vertical;
        UINT code;
    };
    static constexpr KeyStep kKeys[] = {
        {Qt::Key_PageUp, true, SB_PAGEUP},    {Qt::Key_PageDown, true, SB_PAGEDOWN},
        {Qt::Key_End, false, SB_PAGERIGHT},   {Qt::Key_Home, false, SB_PAGELEFT},
        {Qt::Key_Left, false, SB_LINELEFT},   {Qt::Key_Up, true, SB_LINEUP},
        {Qt::Key_Right, false, SB_LINERIGHT}, {Qt::Key_Down, true, SB_LINEDOWN},
    };
    for (const KeyStep& k : kKeys) {
        if (static_cast<UINT>(k.key) != key)
            continue;
        if (k.vertical)
            OnVScroll(k.code, 0, nullptr);
        else
            OnHScroll(k.code, 0, nullptr);
        return;
    }
}

void CScrollHelper::OnSize(UINT, int, int)
{
    if (m_pWnd != nullptr)
        UpdateScrollInfo();
}

CSize CScrollHelper::WindowSize() const
{
    // The frame's inside holds the viewport and both bars, so it does not
    // depend on which bars are shown.
    const QRect inside = m_pWnd->contentsRect();
    return CSize(inside.width(), inside.height());
}

// Recomputes extent, page and position of both axes from the window and picture sizes, sets the
// bars, and shifts what is on screen by the difference.
void CScrollHelper::UpdateScrollInfo()
{
    const CSize window = WindowSize();
    const Axis axes[2] = {Horizontal(), Vertical()};
    int shifts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const auto field = axes[i].field;
        const int windowSize = window.*field;
        const int display = m_displaySize.*field;
        // A picture larger than the window gets the other bar's thickness added, so the strip that
        // bar covers can be scrolled into view: display 1000 and a bar of 20 make 1020.
        m_scrollExtent.*field = display + (windowSize < display ? axes[i].thickness : 0);
        const int extent = m_scrollExtent.*field;
        LONG& page = m_pageSize.*field;
        // The picture is painted from this position and the bar shows it:
        // both change together, back to 0 when the whole extent shows.
        LONG& pos = m_scrollPos.*field;
        int rangeMax = 0;
        if (windowSize < extent) {
            rangeMax = extent - 1;
            // page still holds the previous window size here, so this must come before it is
            // overwritten. Position 100 with the window going from 400 to 200 becomes 50.
            if (page > 0 && pos > 0)
                pos = static_cast<LONG>(static_cast<double>(pos) * windowSize / page);
            page = windowSize;
            // windowSize < extent holds in this branch, so the upper bound is at least 0, as
            // std::clamp requires.
            pos = std::clamp<LONG>(pos, 0, extent - page - 1);
            // Read before SetScrollInfo moves the bar: its old value minus the new position is how
            // far the picture must shift, so 100 to 50 moves it 50 right or down.
            shifts[i] = axes[i].bar->value() - pos;
        } else {
            page = 0;
            pos = 0;
            shifts[i] = axes[i].bar->value();
        }
        SetScrollInfo(axes[i].bar, rangeMax, page, pos);
    }
    if (shifts[0] != 0 || shifts[1] != 0)
        ScrollWindow(shifts[0], shifts[1]);
}

// Moves the pixels already on screen and leaves Qt to repaint the uncovered strip. Callers make
// sure a window is attached.
void CScrollHelper::ScrollWindow(int dx, int dy)
{
    m_pWnd->viewport()->scroll(dx, dy);
}
