// A gripper bar whose gripper is a caption band carrying the bar's title:
// the active caption colours while the keyboard focus is inside the bar,
// the inactive ones otherwise, shaded from the caption colour to its
// gradient colour. Docked at the top or bottom the title reads upwards.
#pragma once

#include "WvCommonCtrl/WvControlBarG.h"

class WvControlBarCF : public WvControlBarG {
    Q_OBJECT

public:
    explicit WvControlBarCF(QWidget* parent = nullptr);
    ~WvControlBarCF() override;

    BOOL IsActive() const { return m_bActive; }

    // The close button follows the mouse; the caption follows the focus.
    void OnUpdateCmdUI() override;
    void NcPaintGripper(WvPainter* dc, const CRect& band) override;

protected:
    void changeEvent(QEvent* event) override;

    BOOL m_bActive = FALSE;
    CString m_sFontFace = "Arial";
};
