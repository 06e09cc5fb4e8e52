/*
 * Gives a docked bar its own title widget with a close button and drag lines, and leaves a
 * floating one to its window title. Mouse events on the gripper set the bar's over and down flags
 * through Track; OnUpdateCmdUI turns them into the button's look and asks for a repaint. Painting
 * also places the button, and hit tests use that rectangle. OnPlacementChanged picks the title
 * widget after each move.
 */
#include "WvCommonCtrl/WvControlBarG.h"

#include "WvBarGripper.h"
#include "../controls/WvSysColor.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QMouseEvent>
#include <QPainter>

void WvSCBButton::Paint(WvPainter* dc) const
{
    const CRect r = GetRect();
    if (bPushed)
        DrawSunken(dc, r);
    else if (bRaised)
        DrawRaised(dc, r);
    // A cross of two 5-pixel diagonals, a pixel lower and righter while pushed.
    const int shift = bPushed ? 1 : 0;
    const int l = r.left + 3 + shift;
    const int t = r.top + 3 + shift;
    dc->SelectPen(PS_SOLID, 1, GetSysColor(SysColor::BtnText));
    dc->MoveTo(l, t);
    dc->LineTo(l + 5, t + 5);
    dc->MoveTo(l, t + 4);
    dc->LineTo(l + 5, t - 1);
}

WvBarGripper::WvBarGripper(WvControlBarG* bar) : QWidget(bar), m_pBar(bar)
{
    setObjectName("gripper");
    // Without tracking, moves arrive only while a button is held and the close button would not
    // light up on hover.
    setMouseTracking(true);
}

void WvBarGripper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WvPainter dc(painter);
    m_pBar->NcPaintGripper(&dc, CRect(0, 0, width(), height()));
}

// The band is painted from (0,0), so the button's rectangle is already in gripper coordinates.
bool WvBarGripper::OnButton(QPoint pos) const
{
    return m_pBar->m_biHide.GetRect().PtInRect(ToCPoint(pos));
}

void WvBarGripper::Track(bool over, bool down)
{
    m_pBar->m_bMouseOver = over;
    m_pBar->m_bMouseDown = down;
    m_pBar->OnUpdateCmdUI();
}

void WvBarGripper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !OnButton(event->position().toPoint())) {
        // An ignored press goes on to the dock widget, which can start a drag; a press on the
        // button is kept back.
        event->ignore();
        return;
    }
    Track(true, true);
}

void WvBarGripper::mouseMoveEvent(QMouseEvent* event)
{
    const bool down = (event->buttons() & Qt::LeftButton) != 0;
    // Down survives only if the press began on the button, so dragging onto it from elsewhere does
    // not arm it.
    Track(OnButton(event->position().toPoint()), down && m_pBar->m_bMouseDown);
    event->ignore();
}

void WvBarGripper::mouseReleaseEvent(QMouseEvent* event)
{
    const bool over = OnButton(event->position().toPoint());
    // Read before Track clears it; closing needs both press and release on the button.
    const bool wasDown = m_pBar->m_bMouseDown;
    Track(over, false);
    if (event->button() == Qt::LeftButton && over && wasDown) {
        m_pBar->hide();
        return;
    }
    event->ignore();
}

void WvBarGripper::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || OnButton(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pBar->ToggleDocking();
}

void WvBarGripper::leaveEvent(QEvent*)
{
    // The down flag is kept, so a held press that returns to the button shows it pushed again.
    Track(false, m_pBar->m_bMouseDown);
}

WvControlBarG::WvControlBarG(QWidget* parent)
    : WvControlBar(parent), m_pGripper(new WvBarGripper(this)), m_pNoFrame(new QWidget(this))
{
    m_pNoFrame->setObjectName("noframe");
    // With no title widget Qt draws its own title, so an empty one stands in when no frame is
    // wanted.
    m_pNoFrame->setFixedSize(0, 0);
    m_pNoFrame->hide();
    // Inside the constructor this runs this class's version, even when a derived bar is being
    // built.
    OnPlacementChanged();
}

WvControlBarG::~WvControlBarG() = default;

BOOL WvControlBarG::HasGripper() const
{
    return !isFloating();
}

// Null while another title is in use, which spares callers from updating a gripper that is not
// shown.
QWidget* WvControlBarG::GetGripper() const
{
    return titleBarWidget() == m_pGripper ? m_pGripper : nullptr;
}

void WvControlBarG::OnPlacementChanged()
{
    QWidget* title = nullptr;
    // A docked bar gets the gripper or, without a frame flag, the empty widget; a floating bar
    // keeps null and so the window's own title.
    if (HasGripper())
        title = GetFrameFlag() != 0 ? m_pGripper : m_pNoFrame;
    // Docked at the top or bottom, the band stands upright at the left.
    QDockWidget::DockWidgetFeatures f = features() & ~QDockWidget::DockWidgetVerticalTitleBar;
    if (title == m_pGripper && IsHorzDocked())
        f |= QDockWidget::DockWidgetVerticalTitleBar;
    setFeatures(f);
    // Swapped only on a real change, since replacing the title of a window on screen disturbs it.
    // The empty widget was hidden at construction, so it needs showing.
    if (titleBarWidget() != title) {
        setTitleBarWidget(title);
        if (title != nullptr)
            title->show();
    }
    // The button moves with the placement, so an earlier hover or press no longer applies.
    m_bMouseOver = m_bMouseDown = false;
    OnUpdateCmdUI();
    if (title != nullptr)
        title->update();
}

void WvControlBarG::ToggleDocking()
{
    // Floating needs the feature flag; a bar already floating may go back without it.
    if (!isFloating() && !features().testFlag(QDockWidget::DockWidgetFloatable))
        return;
    // The floating window's own title is put in place before the bar
    // floats: a title swapped on a window that is already floating hides
    // it and shows it again, and a window manager still mapping it then
    // leaves it unmapped.
    if (!isFloating())
        setTitleBarWidget(nullptr);
    setFloating(!isFloating());
}

// An upright band has the button at its top, a level one at its right end.
void WvControlBarG::PlaceCloseButton(const CRect& band)
{
    if (IsHorzDocked())
        m_biHide.Move(CPoint(band.left + 1, band.top + 1));
    else
        m_biHide.Move(CPoint(band.right - 12, band.top + 1));
}

void WvControlBarG::OnUpdateCmdUI()
{
    // Over and down is pushed, over alone is raised, and anything else is flat.
    const BOOL pushed = m_bMouseOver && m_bMouseDown;
    const BOOL raised = m_bMouseOver && !m_bMouseDown;
    // Mouse moves come here constantly, so an unchanged look costs no repaint.
    if (pushed == m_biHide.bPushed && raised == m_biHide.bRaised)
        return;
    m_biHide.bPushed = pushed;
    m_biHide.bRaised = raised;
    m_pGripper->update();
}

void WvControlBarG::NcPaintGripper(WvPainter* dc, const CRect& band)
{
    dc->FillSolidRect(band, GetSysColor(SysColor::BtnFace));
    PlaceCloseButton(band);
    const CRect button = m_biHide.GetRect();
    // Two raised lines three pixels thick, side by side.
    CRect line = IsHorzDocked() ? CRect(band.left + 3, button.bottom + 3, band.left + 6, band.bottom - 1)
                                : CRect(band.left + 1, band.top + 3, button.left - 3, band.top + 6);
    for (int i = 0; i < 2; ++i) {
        DrawRaised(dc, line);
        // The offset equals the thickness, so the upright lines span left+3 to left+6 and left+6
        // to left+9 and touch.
        if (IsHorzDocked())
            line.OffsetRect(3, 0);
        else
            line.OffsetRect(0, 3);
    }
    m_biHide.Paint(dc);
}
