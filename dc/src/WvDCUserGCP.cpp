/*
 * Draws control points as labelled crosses, for a single pair or a whole list. SetData gives the
 * offset and the zoom in percent that turn point coordinates into surface ones, so it comes before
 * drawing. Each pair has a first and a second position, and the pair overloads can join the two
 * with a line.
 */
#include "WvDC/WvDCUserGCP.h"

#include "WvParm/WvDataParmGCP.h"

#include <cmath>

WvDCUserGCP::WvDCUserGCP(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCUserGCP::~WvDCUserGCP() = default;

void WvDCUserGCP::SetData(int left, int top, int width, int height, float zoom)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    m_zoom = zoom;
}

CPoint WvDCUserGCP::FirstPosition(float x, float y) const
{
    return CPoint(static_cast<int>(x * m_zoom / 100.0f + m_left), static_cast<int>(y * m_zoom / 100.0f + m_top));
}

// The added half rounds non-negative results to the nearest pixel where FirstPosition cuts the
// fraction off: 11 at zoom 150 with offset 0 is 16.5, giving 17 here and 16 there.
CPoint WvDCUserGCP::SecondPosition(float x, float y) const
{
    return CPoint(static_cast<int>(x * m_zoom / 100.0f + m_left + 0.5f),
                  static_cast<int>(y * m_zoom / 100.0f + m_top + 0.5f));
}

void WvDCUserGCP::DrawCross(CPoint at, COLORREF colour)
{
    SelectGeometricPen(PS_SOLID, 1, colour);
    MoveTo(at.x - m_crossHalf, at.y);
    LineTo(at.x + m_crossHalf, at.y);
    MoveTo(at.x, at.y - m_crossHalf);
    LineTo(at.x, at.y + m_crossHalf);
}

void WvDCUserGCP::SelectLabelFont() { SelectFont("tahoma", 13, FW_LIGHT); }

// The mode picks what is drawn by divisibility: 2 gives the second position alone, 3 the first
// alone, and 0 both with a line and an arrow. Modes 1 and 5 draw nothing.
int WvDCUserGCP::DrawGCP(WvParmGCP* point, int mode)
{
    if (point == nullptr)
        return 1;
    SetBkColor(RGB(255, 255, 255));
    SetTextColor(RGB(0, 0, 0));
    SelectLabelFont();
    const CPoint in = SecondPosition(point->x2, point->y2);
    const CPoint out = FirstPosition(point->x1, point->y1);
    if (mode % 2 == 0) {
        DrawCross(in, m_firstColour);
        TextOut(in.x, in.y, "I");
    }
    if (mode % 3 == 0) {
        DrawCross(out, m_secondColour);
        TextOut(out.x, out.y, "O");
    }
    if (mode == 0) {
        SelectGeometricPen(PS_SOLID, 1, m_secondColour);
        // The arrow head is a filled polygon, so the brush has to match the line's colour before
        // DrawArrow.
        SelectBrush(m_secondColour);
        MoveTo(in.x, in.y);
        LineTo(out.x, out.y);
        DrawArrow(in, out);
    }
    return 1;
}

int WvDCUserGCP::DrawGCP(int secondX, int secondY, int firstX, int firstY, COLORREF colour, int mode)
{
    SetBkMode(TRANSPARENT);
    SetTextColor(colour);
    SelectLabelFont();
    const CPoint in = SecondPosition(static_cast<float>(secondX), static_cast<float>(secondY));
    const CPoint first = FirstPosition(static_cast<float>(firstX), static_cast<float>(firstY));
    if (mode % 2 == 0) {
        DrawCross(in, colour);
        TextOut(in.x + 1, in.y + 1, "I");
    }
    if (mode % 3 == 0) {
        DrawCross(first, colour);
        TextOut(first.x + 1, first.y + 1, "M");
    }
    if (mode == 0) {
        SelectGeometricPen(PS_SOLID, 1, colour);
        MoveTo(in.x, in.y);
        LineTo(first.x, first.y);
    }
    return 1;
}

int WvDCUserGCP::DrawGCP(WvDataParmGCP* list, BOOL second)
{
    if (list == nullptr)
        return 1;
    SetBkMode(OPAQUE);
    SetBkColor(RGB(255, 255, 255));
    SetTextColor(RGB(0, 0, 0));
    SelectLabelFont();
    const COLORREF colour = second ? m_secondColour : m_firstColour;
    for (int i = 0; i < list->GetCount(); ++i) {
        const WvParmGCP* p = list->GetParameter(i);
        if (p == nullptr)
            continue;
        const CPoint at = second ? SecondPosition(p->x2, p->y2) : FirstPosition(p->x1, p->y1);
        DrawCross(at, colour);
        CString label;
        // Labels count from 1 by list index, so a null entry leaves a gap in the numbers.
        label.Format("%d", i + 1);
        TextOut(at.x, at.y, label);
    }
    return 1;
}

// Puts a filled head near the middle of the segment, pointing at the second point. From (0, 0) to
// (0, 20) the length is -15 and the angle 0; the tip moves from the midpoint (0, 10) to (0, 17),
// and the back corners land at (6, 4) and (-6, 4).
int WvDCUserGCP::DrawArrow(CPoint from, CPoint to)
{
    constexpr float kSpread = 0.4487989505128276f;
    // Two equal points have no direction (atan of 0 / 0).
    if (from == to)
        return 1;
    int length = 15;
    // atan cannot tell a direction from its opposite, so the sign of the length carries which way
    // the segment runs in y.
    if (from.y < to.y)
        length = -length;
    CPoint m((from.x + to.x) / 2, (from.y + to.y) / 2);
    // A level segment has a quarter turn; atan of x / 0 gives it.
    const float a = std::atan(static_cast<float>(from.x - to.x) / static_cast<float>(from.y - to.y));
    m.x -= static_cast<int>(std::sin(a) * static_cast<float>(length / 2));
    m.y -= static_cast<int>(std::cos(a) * static_cast<float>(length / 2));
    const CPoint head[3] = {
        m,
        CPoint(m.x + static_cast<int>(std::sin(a - kSpread) * length), m.y + static_cast<int>(std::cos(a - kSpread) * length)),
        CPoint(m.x + static_cast<int>(std::sin(a + kSpread) * length), m.y + static_cast<int>(std::cos(a + kSpread) * length)),
    };
    Polygon(head, 3);
    return 1;
}
