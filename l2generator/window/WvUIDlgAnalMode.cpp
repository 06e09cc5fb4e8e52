/*
 * Builds one combo box and one group of check boxes for each row of a fixed table, and turns them
 * into a mode and a bit mask per work and back. One position ties it all together: it picks the
 * table row, the combo, the check boxes and the entries of the data arrays. SetData and GetData
 * move values between the widgets and a record, while m_data keeps the values last set or
 * accepted, which the getters return. F5 opens and closes the check box area.
 */
#include "WvUIDlgAnalMode.h"

#include "WvParm/WvComboItems.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvProc/WvProcess.h"
#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <vector>

namespace {

struct WorkRow {
    int work;  // in the level-2 normal schedule
    const char* label;
    const char* group;
    const char* comboId;
    std::vector<const char*> checkIds;  // bit 0 first
};

// The rows must stay in the order of WvAnalWork, whose values index them. The work numbers are not
// sorted: position 1 (CHL) is work 7, position 4 (TSS) is work 6.
const WorkRow kRows[ANAL_WORK_COUNT] = {
    {2, "Lw :", "Lw", "idc_18082", {"idc_1209", "idc_1216", "idc_1210"}},
    {7, "CHL :", "CHL", "idc_153", {"idc_1200", "idc_1201", "idc_1202", "idc_1203", "idc_1205", "idc_1204"}},
    {9, "Kd490 :", "Kd490", "idc_154", {"idc_1206", "idc_1207", "idc_1208"}},
    {12, "Dust scan unit :", "Dust scan unit", "idc_155", {"idc_1211", "idc_1212", "idc_1213", "idc_1214", "idc_1215"}},
    {6, "TSS :", "TSS", "idc_18083", {"idc_1218", "idc_1219"}},
    {5, "CDOM :", "CDOM", "idc_156", {"idc_1220", "idc_1221"}},
    {11, "RI :", "RI", "idc_157", {"idc_1222", "idc_1223", "idc_1224"}},
};

// The schedule fills a Qt combo box through this.
class ComboItems : public WvComboItems {
public:
    explicit ComboItems(QComboBox* combo) : m_combo(combo) {}
    void ResetContent() override { m_combo->clear(); }
    int AddString(const CString& text) override
    {
        m_combo->addItem(ToQString(text));
        return m_combo->count() - 1;
    }
    // Stored as a plain int, the type that findData in SetData and toInt in GetData work with.
    void SetItemData(int index, std::intptr_t data) override { m_combo->setItemData(index, static_cast<int>(data)); }

private:
    // Borrowed from the dialog; it must outlive this adapter, which the constructor uses only
    // while it fills the list.
    QComboBox* m_combo;
};

}  // namespace

int WvUIDlgAnalMode::WorkOf(int position) { return kRows[position].work; }

WvUIDlgAnalMode::WvUIDlgAnalMode(QWidget* parent) : WvDataDialog(parent)
{
    setWindowTitle("Set Analysis Mode");
    auto* layout = new QVBoxLayout(this);
    auto* standard = new QGroupBox("Select standard algorithm");
    auto* form = new QFormLayout(standard);
    m_options = wvkit::Named(new QGroupBox("Check algorithm(s) to processing"), "IDC_OPTION_AREA");
    auto* grid = new QGridLayout(m_options);
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        const WorkRow& row = kRows[p];
        const auto names = WvDataScheduleL2N::GetModeNames(row.work);
        std::vector<CString> texts(names.begin(), names.end());
        std::vector<int> values(names.size());
        // The value of mode i is i itself, so the combo's item data is a mode number, whatever
        // place the entry has in the list.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int>(i);
        m_combos[p] = wvkit::Named(new QComboBox, row.comboId);
        ComboItems items(m_combos[p]);
        WvDataScheduleL2N::ResetModeCombo(items, row.work, static_cast<int>(names.size()), texts.data(),
                                          values.data());
        form->addRow(row.label, m_combos[p]);

        auto* group = new QGroupBox(row.group);
        auto* boxes = new QVBoxLayout(group);
        // The shorter list ends the loop: a row with six ids but four mode names gets boxes for
        // bits 0 to 3.
        for (size_t bit = 0; bit < row.checkIds.size() && bit < names.size(); ++bit) {
            // The caption of bit i is the name of mode i.
            auto* box = wvkit::Named(new QCheckBox(names[bit]), row.checkIds[bit]);
            boxes->addWidget(box);
            m_checks[p].push_back(box);
        }
        boxes->addStretch();
        // Four groups to a row: CDOM at position 5 goes to row 1, column 1.
        grid->addWidget(group, p / 4, p % 4);
    }
    // The AC mode is fixed in this build.
    m_combos[ANAL_AC]->setEnabled(false);
    layout->addWidget(standard);
    layout->addWidget(m_options);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    for (int p = 0; p < ANAL_WORK_COUNT; ++p)
        m_data.modes[p] = WvDataScheduleL2N::GetDefaultMode(kRows[p].work);
    SetData(m_data);
    ShowOption(false);
}

// All widgets are refilled from m_data, so ticks and choices not yet accepted are lost, those of
// the masks too.
void WvUIDlgAnalMode::SetModes(const WvAnalModes& modes)
{
    m_data.modes = modes;
    SetData(m_data);
}

void WvUIDlgAnalMode::SetOptionMasks(const WvAnalMasks& masks)
{
    m_data.masks = masks;
    SetData(m_data);
}

void WvUIDlgAnalMode::SetData(const WvAnalModeData& data)
{
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        // findData gives -1 for a mode that is not listed.
        const int index = m_combos[p]->findData(data.modes[p]);
        m_combos[p]->setCurrentIndex(index >= 0 ? index : 0);
        for (size_t bit = 0; bit < m_checks[p].size(); ++bit)
            m_checks[p][bit]->setChecked(WvProcess::IsEnableOption(data.masks[p], static_cast<int>(bit)));
    }
}

WvAnalModeData WvUIDlgAnalMode::GetData() const
{
    WvAnalModeData data;
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        // A fixed list returns the mode it was given.
        data.modes[p] = m_combos[p]->isEnabled() ? m_combos[p]->currentData().toInt() : m_data.modes[p];
        // Built up from zero: with boxes 0 and 2 ticked the mask is 5.
        data.masks[p] = 0;
        for (size_t bit = 0; bit < m_checks[p].size(); ++bit)
            WvProcess::SetOption(data.masks[p], static_cast<int>(bit), m_checks[p][bit]->isChecked());
    }
    return data;
}

bool WvUIDlgAnalMode::OnAccepted(const WvAnalModeData& data)
{
    // GetModes and GetOptionMasks read m_data, so edits reach the caller only after this; a
    // cancelled dialog still answers with the values it was given.
    m_data = data;
    return true;
}

void WvUIDlgAnalMode::showEvent(QShowEvent* event)
{
    // The option area starts hidden at every opening.
    ShowOption(false);
    WvDataDialog::showEvent(event);
}

void WvUIDlgAnalMode::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        ShowOption(!m_bShowOption);
        return;
    }
    WvDataDialog::keyPressEvent(event);
}

void WvUIDlgAnalMode::ShowOption(bool show)
{
    m_bShowOption = show;
    m_options->setVisible(show);
    resize(width(), show ? kShownHeight : kHiddenHeight);
}
