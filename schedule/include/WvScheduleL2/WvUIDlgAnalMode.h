// "Set Analysis Mode": the standard processing mode of the seven level-2
// works that have alternative algorithms, and the extra modes each also
// runs (its option mask, bit i = mode i). Values always go in and out in
// the order AC, CHL, Kd490, Dust, TSS, CDOM, RI.
//
// Two builds share the dialog: the generator's (dialog 136) has the option
// area, shown and hidden with F5, and returns the AC mode it was given; the
// schedule pages' (dialog 18085) has the mode lists only and sets the AC
// mode to the standard one when it is given another.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/wintypes.h"

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class WvComboBoxEx;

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
    enum Build { GeneratorBuild, ScheduleBuild };

    static constexpr int kHiddenHeight = 195;
    static constexpr int kShownHeight = 540;
    // The only AC mode the schedule pages' build offers.
    static constexpr int kAcMode = 1;

    explicit WvUIDlgAnalMode(Build build, QWidget* parent = nullptr);

    void SetModes(const WvAnalModes& modes);
    void SetOptionMasks(const WvAnalMasks& masks);
    // The values as given, or as accepted by OK.
    WvAnalModes GetModes() const { return m_data.modes; }
    WvAnalMasks GetOptionMasks() const { return m_data.masks; }
    int DoModal() { return exec(); }

    // The level-2 normal schedule's work index of a position.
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

    const Build m_build;
    WvAnalModeData m_data;
    std::array<WvComboBoxEx*, ANAL_WORK_COUNT> m_combos{};
    std::array<std::vector<QCheckBox*>, ANAL_WORK_COUNT> m_checks;
    QGroupBox* m_options = nullptr;  // the generator's build only
    bool m_bShowOption = false;
};
