// "Set Analysis Mode": the processing mode (algorithm) of the seven level-2
// works that have a choice. The atmospheric correction is offered in its
// standard mode only: its combo is disabled and the dialog returns 1 for it
// whatever mode it was given.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include <array>

class WvComboBoxEx;

// The modes in the dialog's order: atmospheric correction, CHL, Kd490, dust
// scan unit, TSS, CDOM, RI.
struct WvAnalModes {
    enum { AC, CHL, KD, DUST, TSS, CDOM, RI, kCount };
    std::array<int, kCount> mode{};
};

class WvUIDlgAnalMode : public WvDataDialog<WvAnalModes> {
public:
    // The level-2 work each mode belongs to.
    static constexpr int kWorks[WvAnalModes::kCount] = {2, 7, 9, 12, 6, 5, 11};
    // The only atmospheric-correction mode offered.
    static constexpr int kAcMode = 1;

    explicit WvUIDlgAnalMode(QWidget* parent = nullptr);

    // Selects in each combo the entry of the mode (the first entry when no
    // entry has it); the atmospheric correction shows kAcMode.
    void SetData(const WvAnalModes& modes) override;
    // The modes of the selected entries.
    WvAnalModes GetData() const override;
    QString Validate(const WvAnalModes&) const override { return {}; }

    // The modes as given, or as accepted by OK.
    const WvAnalModes& Modes() const { return m_modes; }

protected:
    bool OnAccepted(const WvAnalModes& modes) override;

private:
    std::array<WvComboBoxEx*, WvAnalModes::kCount> m_combos{};
    WvAnalModes m_modes;
};
