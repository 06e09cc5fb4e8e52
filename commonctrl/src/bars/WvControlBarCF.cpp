/*
 * Paints the gripper as a gradient caption with the window title and a close button, in active
 * colours while the keyboard focus is inside the bar. Application focus changes lead to
 * OnUpdateCmdUI, which compares the new state with m_bActive and repaints the gripper when it
 * differs.
 */
#include "WvCommonCtrl/WvControlBarCF.h"

#include "../controls/WvSysColor.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

WvControlBarCF::WvControlBarCF(QWidget* parent) : WvControlBarG(parent)
{
    // Focus moves between child widgets do not reach the bar as its own events, so it listens to
    // the application.
    connect(qApp, &QApplication::focusChanged, this, [this] { OnUpdateCmdUI(); });
}

WvControlBarCF::~WvControlBarCF() = default;

void WvControlBarCF::OnUpdateCmdUI()
{
    // The base class runs first, so the close button is updated even when the checks below return
    // early.
    WvControlBarG::OnUpdateCmdUI();
    if (GetFrameFlag() == 0 || !HasGripper())
        return;
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf stays within one window, so focus in a separate dialog does not count.
    const BOOL active = focus != nullptr && isAncestorOf(focus);
    if (active == m_bActive)
        return;
    m_bActive = active;
    if (QWidget* gripper = GetGripper())
        gripper->update();
}

void WvControlBarCF::changeEvent(QEvent* event)
{
    WvControlBarG::changeEvent(event);
    // The title is painted by hand, so a new one needs a repaint.
    if (event->type() == QEvent::WindowTitleChange)
        if (QWidget* gripper = GetGripper())
            gripper->update();
}

void WvControlBarCF::NcPaintGripper(WvPainter* dc, const CRect& band)
{
    dc->FillSolidRect(band, GetSysColor(SysColor::BtnFace));
    // Placed first, because the caption is laid out from the button's rectangle.
    PlaceCloseButton(band);
    const CRect button = m_biHide.GetRect();
    const bool horz = IsHorzDocked();
    const CRect caption = horz ? CRect(band.left + 1, button.bottom + 3, band.right - 1, band.bottom - 1)
                               : CRect(band.left + 1, band.top + 1, button.left - 3, band.bottom - 1);
    const COLORREF first = GetSysColor(m_bActive ? SysColor::ActiveCaption : SysColor::InactiveCaption);
    const COLORREF second =
        GetSysColor(m_bActive ? SysColor::GradientActiveCaption : SysColor::GradientInactiveCaption);
    // 64 steps from the caption colour to its gradient colour, left to
    // right along a horizontal band, bottom to top along an upright one.
    const int length = horz ? caption.Height() : caption.Width();
    for (int i = 0; i < 64; ++i) {
        // A strip ends where the next begins, so no gaps appear. A caption 32 pixels long gives
        // every other step no width, and those are skipped.
        const int from = (length * i) >> 6;
        const int to = (length * (i + 1)) >> 6;
        if (from == to)
            continue;
        // The weights add up to 64, so the shift divides them out; step 32 is the even mix of both
        // colours.
        const COLORREF c = RGB((GetRValue(first) * (64 - i) + GetRValue(second) * i) >> 6,
                               (GetGValue(first) * (64 - i) + GetGValue(second) * i) >> 6,
                               (GetBValue(first) * (64 - i) + GetBValue(second) * i) >> 6);
        dc->FillSolidRect(horz ? CRect(caption.left, caption.bottom - to, caption.right, caption.bottom - from)
                               : CRect(caption.left + from, caption.top, caption.left + to, caption.bottom),
                          c);
    }
    // The title at 8.5 points of a 96-dot inch.
    QPainter* painter = dc->GetPainter();
    // The clip keeps a long title inside the caption, and restoring it lets the button be painted
    // outside.
    painter->save();
    painter->setClipRect(ToQRect(caption));
    // The angle is in tenths of a degree: 900 turns the text to run upwards from the caption's
    // bottom.
    dc->SelectFont(m_sFontFace, -11, FW_NORMAL, false, horz ? 900 : 0);
    dc->SetTextColor(GetSysColor(m_bActive ? SysColor::CaptionText : SysColor::InactiveCaptionText));
    dc->SetBkMode(TRANSPARENT);
    const CString title = ToCString(windowTitle());
    if (horz)
        dc->TextOut(caption.left - 1, caption.bottom - 3, title);
    else
        dc->TextOut(caption.left + 3, caption.top - 1, title);
    painter->restore();
    m_biHide.Paint(dc);
}
