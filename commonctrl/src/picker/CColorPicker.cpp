/*
 * Draws a button that shows a colour swatch beside a drop-down arrow and opens a CColorWnd palette
 * when clicked. m_pPopup links to the open palette and also keeps the button looking pressed while
 * the palette is up. The palette reports back through three signals, which the OnPopup slots turn
 * into a stored colour and the picker's own signals. Which of the two stored colours SetColor and
 * GetColor work on depends on m_nSelectionMode.
 */
#include "WvCommonCtrl/CColorPicker.h"

#include "WvCommonCtrl/CColorWnd.h"

#include "../controls/WvSysColor.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Edge and arrow sizes of the desktop the button was drawn for.
constexpr int kEdge = 2;
constexpr int kArrow = 16;

}  // namespace

CColorPicker::CColorPicker(QWidget* parent)
    : QPushButton(parent), m_crColourText(GetSysColor(SysColor::BtnText))
{
    // 16 + 2 * 2 gives a height of 20, the same figure both size hints return.
    setFixedHeight(kArrow + 2 * kEdge);
    setMinimumWidth(2 * kEdge + 2 * kArrow);
    // In a dialog, an auto-default button would take Enter once it had the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CColorPicker::OnClicked);
}

CColorPicker::~CColorPicker() = default;

QSize CColorPicker::sizeHint() const
{
    return QSize(std::max(QPushButton::sizeHint().width(), 2 * kEdge + 2 * kArrow), kArrow + 2 * kEdge);
}

QSize CColorPicker::minimumSizeHint() const { return QSize(2 * kEdge + 2 * kArrow, kArrow + 2 * kEdge); }

void CColorPicker::SetColor(COLORREF colour)
{
    if (m_nSelectionMode == CP_MODE_TEXT)
        SetTextColor(colour);
    else
        SetBkColor(colour);
}

COLORREF CColorPicker::GetColor() const
{
    return m_nSelectionMode == CP_MODE_TEXT ? m_crColourText : m_crColourBk;
}

void CColorPicker::SetBkColor(COLORREF colour)
{
    m_crColourBk = colour;
    repaint();
}

void CColorPicker::SetTextColor(COLORREF colour)
{
    m_crColourText = colour;
    repaint();
}

void CColorPicker::SetDefaultText(const char* text)
{
    m_strDefaultText = text != nullptr ? text : "";
}

void CColorPicker::SetCustomText(const char* text)
{
    m_strCustomText = text != nullptr ? text : "";
}

CRect CColorPicker::GetArrowRect() const
{
    // A 100 by 20 button yields (82, 2, 98, 18): the arrow keeps its 16 pixels and leaves a
    // 2-pixel edge on the right.
    return CRect(width() - kArrow - kEdge, kEdge, width() - kEdge, height() - kEdge);
}

void CColorPicker::OnClicked()
{
    // One palette at a time; the two end slots clear the pointer and so allow the next one.
    if (m_pPopup != nullptr)
        return;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    // CColorWnd shows itself in its constructor and takes GetColor() as the colour to go back to
    // on cancel.
    m_pPopup = new CColorWnd(below, GetColor(), this, m_strDefaultText, m_strCustomText);
    connect(m_pPopup, &CColorWnd::SelChange, this, &CColorPicker::OnPopupSelChange);
    connect(m_pPopup, &CColorWnd::SelEndOK, this, &CColorPicker::OnPopupSelEndOK);
    connect(m_pPopup, &CColorWnd::SelEndCancel, this, &CColorPicker::OnPopupSelEndCancel);
    update();
    emit DropDown(GetColor());
}

void CColorPicker::OnPopupSelChange(COLORREF colour)
{
    // Without tracking, the stored colour stays put until the palette ends; listeners hear of the
    // move either way.
    if (m_bTrackSelection)
        SetColor(colour);
    emit SelChange(colour);
}

void CColorPicker::OnPopupSelEndOK(COLORREF colour)
{
    // Cleared before SetColor, whose immediate repaint() would otherwise still draw the button
    // pressed.
    m_pPopup = nullptr;
    // The default choice is stored as the button face colour, yet both signals still carry
    // CLR_DEFAULT, so listeners can tell it from a plain colour.
    SetColor(colour == CLR_DEFAULT ? GetSysColor(SysColor::BtnFace) : colour);
    emit CloseUp(colour);
    emit SelEndOK(colour);
}

void CColorPicker::OnPopupSelEndCancel(COLORREF colour)
{
    m_pPopup = nullptr;
    // The palette sends back the colour it was opened with, which undoes whatever tracking stored.
    SetColor(colour);
    emit CloseUp(colour);
    emit SelEndCancel(colour);
}

void CColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WvPainter dc(painter);
    DrawItem(&dc, CRect(0, 0, width(), height()), isDown() || m_pPopup != nullptr, !isEnabled());
}

void CColorPicker::DrawItem(WvPainter* dc, const CRect& item, bool selected, bool disabled)
{
    dc->FillSolidRect(item, GetSysColor(SysColor::BtnFace));
    // The sunken edge, two pixels deep.
    Draw3dRect(dc, item, GetSysColor(SysColor::BtnShadow), GetSysColor(SysColor::BtnHighlight));
    CRect inner = item;
    inner.DeflateRect(1, 1);
    Draw3dRect(dc, inner, RGB(0, 0, 0), GetSysColor(SysColor::Light3D));

    // The arrow as the style draws a scroll bar's down button.
    const CRect arrow = GetArrowRect();
    QStyleOption option;
    option.initFrom(this);
    option.rect = ToQRect(arrow);
    option.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
    option.state |= selected ? QStyle::State_Sunken : QStyle::State_Raised;
    QPainter* painter = dc->GetPainter();
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, painter, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, painter, this);

    // The swatch, one pixel in from the edge, outlined in black.
    CRect swatch(item.left + kEdge + 1, item.top + kEdge + 1, arrow.left - 1, item.bottom - kEdge - 1);
    const COLORREF colour = m_crColourBk;
    // The two marker values are not colours to paint with, so the button face stands in for them.
    const bool noColour = disabled || colour == CLR_DEFAULT || colour == CLR_NONE_SET;
    dc->SelectPen(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectBrush(noColour ? GetSysColor(SysColor::BtnFace) : colour);
    dc->Rectangle(swatch);

    const QString caption = text();
    if (caption.isEmpty())
        return;
    painter->setFont(font());
    // Disabled text is embossed: a highlight copy one pixel down and right, then the shadow copy
    // over it.
    if (disabled) {
        painter->setPen(ToQColor(GetSysColor(SysColor::BtnHighlight)));
        painter->drawText(ToQRect(swatch).translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, caption);
        painter->setPen(ToQColor(GetSysColor(SysColor::BtnShadow)));
    } else {
        // Readable on any swatch: the swatch colour with every bit inverted.
        painter->setPen(ToQColor(RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour))));
    }
    painter->drawText(ToQRect(swatch), Qt::AlignCenter | Qt::TextSingleLine, caption);
}
