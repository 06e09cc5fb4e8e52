#include "WvUtil/WvButton.h"

#include "WvUtil/WvQtBridge.h"

#include <QPainter>
#include <QPen>

#include <initializer_list>

namespace {

// The drawing follows the platform's rules, so a sample looks the same
// pixel for pixel: a rectangle holds left <= x < right, a 1-pixel line
// leaves out its last point, wider lines have round ends.

void FillRect(QPainter& dc, const CRect& r, const QColor& colour)
{
    if (!r.IsRectEmpty())
        dc.fillRect(ToQRect(r), colour);
}

// Outline in pen, inside filled with brush.
void Rectangle(QPainter& dc, const CRect& r, const QColor& pen, const QColor& brush)
{
    if (r.IsRectEmpty())
        return;
    dc.fillRect(ToQRect(r), brush);
    dc.setPen(QPen(pen, 1));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// Straight segments through points, each horizontal or vertical. A thin
// segment covers the pixels from its start up to, not including, its end;
// it is drawn from its lower end, as a flat-capped line covers [from, to).
void Polyline(QPainter& dc, QPen pen, std::initializer_list<QPoint> points)
{
    const bool thin = pen.width() <= 1;
    pen.setCapStyle(thin ? Qt::FlatCap : Qt::RoundCap);
    dc.setPen(pen);
    const QPoint* from = points.begin();
    for (const QPoint* to = from + 1; to != points.end(); from = to++) {
        if (!thin) {
            dc.drawLine(*from, *to);
            continue;
        }
        const QPoint step((to->x() > from->x()) - (to->x() < from->x()),
                          (to->y() > from->y()) - (to->y() < from->y()));
        if (step.isNull())
            continue;
        const bool forward = step.x() > 0 || step.y() > 0;
        if (forward)
            dc.drawLine(*from, *to);
        else
            dc.drawLine(*to - step, *from - step);
    }
}

// The platform's dash patterns, in pen widths: thin pens have long dashes,
// wide ones short.
QPen SamplePen(int style, int thickness, const QColor& colour)
{
    QPen pen(colour, thickness < 1 ? 1 : thickness);
    const bool thin = pen.width() == 1;
    switch (style) {
    case PS_DASH:
        pen.setDashPattern(thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1});
        break;
    case PS_DOT:
        pen.setDashPattern(thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1});
        break;
    case PS_DASHDOT:
        pen.setDashPattern(thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1});
        break;
    case PS_DASHDOTDOT:
        pen.setDashPattern(thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1});
        break;
    case PS_NULL:
        pen.setStyle(Qt::NoPen);
        break;
    default:
        break;
    }
    return pen;
}

const QColor kLightGrey(240, 240, 240);
const QColor kGrey(180, 180, 180);
const QColor kPressed(230, 230, 230);

}  // namespace

WvButton::WvButton(QWidget* parent) : QPushButton(parent)
{
    // Checkable so the check is the button's own state; nextCheckState
    // keeps clicks from changing it.
    setCheckable(true);
    setAutoDefault(false);
}

WvButton::~WvButton() = default;

void WvButton::Init(int type, CString text, COLORREF lineColour, COLORREF backColour, int check)
{
    SetType(type);
    SetCheck(check);
    SetLnColor(lineColour);
    SetBgColor(backColour);
    SetText(text);
}

void WvButton::SetStyle(const WvLineShape& shape)
{
    m_style = shape.GetStyle();
    m_thickness = shape.GetThick();
    m_lineColour = shape.GetLnColor();
    m_backColour = shape.GetBgColor();
}

void WvButton::SetStyle(int style)
{
    m_style = style;
    update();
}

void WvButton::SetCheck(int check)
{
    m_check = check;
    setChecked(check != 0);
    update();
}

void WvButton::nextCheckState() {}

void WvButton::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    DrawItem(dc, CRect(0, 0, width(), height()), !isEnabled(), isDown());
}

void WvButton::DrawItem(QPainter& dc, const CRect& item, bool disabled, bool pressed) const
{
    const int cx = (item.left + item.right) / 2;
    const int cy = (item.top + item.bottom) / 2;
    const CRect marker(cx - 3, cy - 3, cx + 3, cy + 3);
    const QColor lineColour = ToQColor(m_lineColour);
    const QColor backColour = ToQColor(m_backColour);
    CRect textRect = item;

    if (disabled) {
        Rectangle(dc, item, kLightGrey, Qt::white);
        switch (m_type) {
        case Marker:
            Rectangle(dc, marker, kGrey, Qt::white);
            Polyline(dc, QPen(kLightGrey, 1), {{cx - 2, cy + 1}, {cx - 2, cy - 2}, {cx + 2, cy - 2}});
            Polyline(dc, QPen(kLightGrey, 1), {{cx - 3, cy + 3}, {cx + 3, cy + 3}, {cx + 3, cy - 3}});
            break;
        case Line:
            Polyline(dc, QPen(kGrey, 1), {{item.left + 10, cy}, {item.right - 10, cy}});
            Polyline(dc, QPen(kLightGrey, 1), {{item.left + 11, cy + 1}, {item.right - 9, cy + 1}});
            break;
        case Colour:
            FillRect(dc, item, lineColour);
            break;
        default:
            break;
        }
    } else {
        // The paint device's own pen and brush: black on white.
        Rectangle(dc, item, Qt::black, Qt::white);
        if (m_type == Marker || m_type == Line) {
            if (m_check)
                FillRect(dc, item, m_type == Marker ? QColor(Qt::white) : backColour);
            if (pressed) {
                textRect.DeflateRect(2, 2);
                FillRect(dc, textRect, kPressed);
            }
        }
        switch (m_type) {
        case Marker:
            Rectangle(dc, marker, lineColour, backColour);
            break;
        case Line:
            Polyline(dc, SamplePen(m_style, m_thickness, lineColour),
                     {{item.left + 10, cy}, {item.right - 10, cy}});
            break;
        case Colour:
            FillRect(dc, item, lineColour);
            break;
        default:
            break;
        }
    }

    if (!m_text.IsEmpty()) {
        dc.setPen(Qt::black);
        dc.drawText(ToQRect(textRect), Qt::AlignCenter | Qt::TextSingleLine,
                    ToQString(m_text));
    }
}
