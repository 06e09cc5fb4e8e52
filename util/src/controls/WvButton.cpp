#include "WvUtil/WvButton.h"

#include "WvDCPaint/WvPainter.h"

#include <QPainter>

namespace {

// Outline in pen, inside filled with brush.
void Rectangle(WvPainter& dc, const CRect& r, COLORREF pen, COLORREF brush)
{
    dc.SelectPen(PS_SOLID, 1, pen);
    dc.SelectBrush(brush);
    dc.Rectangle(r);
}

template <int N>
void Polyline(WvPainter& dc, int style, int width, COLORREF colour, const CPoint (&points)[N])
{
    dc.SelectPen(style, width, colour);
    dc.Polyline(points, N);
}

constexpr COLORREF kLightGrey = RGB(240, 240, 240);
constexpr COLORREF kGrey = RGB(180, 180, 180);
constexpr COLORREF kPressed = RGB(230, 230, 230);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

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
    QPainter painter(this);
    WvPainter dc(painter);
    DrawItem(dc, CRect(0, 0, width(), height()), !isEnabled(), isDown());
}

void WvButton::DrawItem(WvPainter& dc, const CRect& item, bool disabled, bool pressed) const
{
    const int cx = (item.left + item.right) / 2;
    const int cy = (item.top + item.bottom) / 2;
    const CRect marker(cx - 3, cy - 3, cx + 3, cy + 3);
    const COLORREF lineColour = m_lineColour;
    const COLORREF backColour = m_backColour;
    CRect textRect = item;

    if (disabled) {
        Rectangle(dc, item, kLightGrey, kWhite);
        switch (m_type) {
        case Marker:
            Rectangle(dc, marker, kGrey, kWhite);
            Polyline(dc, PS_SOLID, 1, kLightGrey, {{cx - 2, cy + 1}, {cx - 2, cy - 2}, {cx + 2, cy - 2}});
            Polyline(dc, PS_SOLID, 1, kLightGrey, {{cx - 3, cy + 3}, {cx + 3, cy + 3}, {cx + 3, cy - 3}});
            break;
        case Line:
            Polyline(dc, PS_SOLID, 1, kGrey, {{item.left + 10, cy}, {item.right - 10, cy}});
            Polyline(dc, PS_SOLID, 1, kLightGrey, {{item.left + 11, cy + 1}, {item.right - 9, cy + 1}});
            break;
        case Colour:
            dc.FillSolidRect(item, lineColour);
            break;
        default:
            break;
        }
    } else {
        // The paint device's own pen and brush: black on white.
        Rectangle(dc, item, kBlack, kWhite);
        if (m_type == Marker || m_type == Line) {
            if (m_check)
                dc.FillSolidRect(item, m_type == Marker ? kWhite : backColour);
            if (pressed) {
                textRect.DeflateRect(2, 2);
                dc.FillSolidRect(textRect, kPressed);
            }
        }
        switch (m_type) {
        case Marker:
            Rectangle(dc, marker, lineColour, backColour);
            break;
        case Line:
            Polyline(dc, m_style, m_thickness, lineColour, {{item.left + 10, cy}, {item.right - 10, cy}});
            break;
        case Colour:
            dc.FillSolidRect(item, lineColour);
            break;
        default:
            break;
        }
    }

    if (!m_text.IsEmpty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kBlack);
        dc.DrawText(m_text, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
