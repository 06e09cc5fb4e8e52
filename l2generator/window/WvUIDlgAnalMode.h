// "Set Analysis Mode": the standard processing mode of the seven level-2
// works that have alternative algorithms, and the extra modes each also
// runs (its option mask, bit i = mode i). Values always go in and out in
// the order AC, CHL, Kd490, Dust, TSS, CDOM, RI.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/wintypes.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;

// Positions of the seven works in every array of the dialog.
enum WvAnalWork { ANAL_AC, ANAL_CHL, ANAL_KD490, ANAL_DUST, ANAL_TSS, ANAL_CDOM, ANAL_RI, ANAL_WORK_COUNT };

using WvAnalModes = std::array<int, ANAL_WORK_COUNT>;
using WvAnalMasks = std::array<DWORD, ANAL_WORK_COUNT>;

struct WvAnalModeData {
    WvAnalModes modes{};
    WvAnalMasks masks{};
};

class WvUIDlgAnalMode : public WvDataDialog<WvAnalModeData> {
public:
    static constexpr int kHiddenHeight = 195;
    static constexpr int kShownHeight = 540;

    explicit WvUIDlgAnalMode(QWidget* parent = nullptr);

    void SetModes(const WvAnalModes& modes);
    void SetOptionMasks(const WvAnalMasks& masks);
    WvAnalModes GetModes() const { return m_data.modes; }
    WvAnalMasks GetOptionMasks() const { return m_data.masks; }
    int DoModal() { return exec(); }

    // The schedule's work index of a position.
    static int WorkOf(int position);
    bool IsOptionShown() const { return m_bShowOption; }

    // A mode outside its list selects the first entry; mask bits without a
    // check box are dropped.
    void SetData(const WvAnalModeData& data) override;
    WvAnalModeData GetData() const override;
    QString Validate(const WvAnalModeData&) const override { return {}; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool OnAccepted(const WvAnalModeData& data) override;

private:
    void ShowOption(bool show);

    WvAnalModeData m_data;
    std::array<QComboBox*, ANAL_WORK_COUNT> m_combos{};
    std::array<std::vector<QCheckBox*>, ANAL_WORK_COUNT> m_checks;
    QGroupBox* m_options = nullptr;
    bool m_bShowOption = false;
};
