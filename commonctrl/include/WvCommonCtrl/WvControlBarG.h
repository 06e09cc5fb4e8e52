// A sizing bar with a gripper of two raised lines and a close button that
// hides the bar. Docked at the top or bottom the gripper stands at the
// bar's left, docked at the left or right it lies along its top; a
// floating bar has its window's own title and close button instead. With
// the frame flag 0 the bar has no gripper and no close button at all.
#pragma once

#include "WvCommonCtrl/WvControlBar.h"

class WvPainter;

// The close button of a gripper: 11 x 11 pixels at its origin, flat, raised
// while the mouse is over it, sunken while it is pressed there, with a
// drawn cross.
class WvSCBButton {
public:
    void Move(CPoint origin) { m_ptOrg = origin; }
    CRect GetRect() const { return CRect(m_ptOrg, CSize(11, 11)); }
    void Paint(WvPainter* dc) const;

    BOOL bPushed = FALSE;
    BOOL bRaised = FALSE;

private:
    CPoint m_ptOrg;
};

class WvControlBarG : public WvControlBar {
    Q_OBJECT

public:
    explicit WvControlBarG(QWidget* parent = nullptr);
    ~WvControlBarG() override;

    // TRUE while the bar is not floating.
    virtual BOOL HasGripper() const;
    // The gripper band's widget (object name "gripper"); null while the bar
    // floats or has no frame.
    QWidget* GetGripper() const;
    const WvSCBButton& GetCloseButton() const { return m_biHide; }

    // A double click on the gripper: a docked bar floats, a floating one
    // docks where it was.
    void ToggleDocking();

    // The close button follows the mouse over it.
    void OnUpdateCmdUI() override;
    // Draws the band onto dc, band being the gripper widget's rectangle.
    virtual void NcPaintGripper(WvPainter* dc, const CRect& band);

protected:
    void OnPlacementChanged() override;
    // Where the close button sits in a band of that size.
    void PlaceCloseButton(const CRect& band);

    int m_cyGripper = 12;
    WvSCBButton m_biHide;

private:
    friend class WvBarGripper;
    QWidget* m_pGripper;
    QWidget* m_pNoFrame;
    bool m_bMouseOver = false;
    bool m_bMouseDown = false;
};
