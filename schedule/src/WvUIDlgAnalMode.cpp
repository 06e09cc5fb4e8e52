#include "WvScheduleL2/WvUIDlgAnalMode.h"

#include "WvScheduleL2Combo.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct ModeCombo {
    const char* id;
    const char* label;
};
// In the order of WvAnalModes; the first four make the left column.
constexpr ModeCombo kCombos[WvAnalModes::kCount] = {
    {"idc_18098", "Lw :"},  {"idc_18093", "CHL :"},  {"idc_18094", "Kd490 :"}, {"idc_18096", "Dust scan unit :"},
    {"idc_18083", "TSS :"}, {"idc_156", "CDOM :"}, {"idc_157", "RI :"},
};
constexpr int kLeftColumn = 4;

}  // namespace

WvUIDlgAnalMode::WvUIDlgAnalMode(QWidget* parent) : WvDataDialog<WvAnalModes>(parent)
{
    setObjectName("IDD_18085");
    setWindowTitle("Set Analysis Mode");
    auto* group = new QGroupBox;
    auto* columns = new QHBoxLayout(group);
    QFormLayout* forms[2] = {new QFormLayout, new QFormLayout};
    columns->addLayout(forms[0]);
    columns->addLayout(forms[1]);
    for (int i = 0; i < WvAnalModes::kCount; ++i) {
        auto* combo = wvkit::Named(new WvComboBoxEx, kCombos[i].id);
        FillModeCombo(combo, kWorks[i]);
        forms[i < kLeftColumn ? 0 : 1]->addRow(kCombos[i].label, combo);
        m_combos[i] = combo;
    }
    m_combos[WvAnalModes::AC]->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                         [this] { return Commit(); });
    SetData(m_modes);
}

void WvUIDlgAnalMode::SetData(const WvAnalModes& modes)
{
    m_modes = modes;
    if (m_modes.mode[WvAnalModes::AC] != kAcMode) {
        // Kept as the system has it: a stored mode other than the standard
        // one is shown, and saved on OK, as the standard one.
        TALVLog::PrintTagged("WvScheduleL2", "Atmospheric-correction mode %d is set to %d",
                             m_modes.mode[WvAnalModes::AC], kAcMode);
        m_modes.mode[WvAnalModes::AC] = kAcMode;
    }
    for (int i = 0; i < WvAnalModes::kCount; ++i)
        if (!m_combos[i]->SelecteItem(static_cast<unsigned long>(m_modes.mode[i])))
            m_combos[i]->setCurrentIndex(0);
}

WvAnalModes WvUIDlgAnalMode::GetData() const
{
    WvAnalModes modes;
    for (int i = 0; i < WvAnalModes::kCount; ++i)
        modes.mode[i] = static_cast<int>(m_combos[i]->GetSelectedItemData());
    return modes;
}

bool WvUIDlgAnalMode::OnAccepted(const WvAnalModes& modes)
{
    m_modes = modes;
    return true;
}
