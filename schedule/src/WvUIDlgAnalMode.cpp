/*
 * Builds the analysis-mode dialog in two forms from one pair of tables and moves modes and option
 * masks between its data and its widgets. The constructor makes a combo for each work and, where
 * the build has options, its check boxes. SetData then fills them from m_data, GetData reads them
 * back, and OnAccepted keeps the result for GetModes and GetOptionMasks. A null m_options marks
 * the build without option area, and every use of that area tests it first.
 */
#include "WvScheduleL2/WvUIDlgAnalMode.h"

#include "WvScheduleL2Combo.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvProc/WvProcess.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// What differs between the builds. The Build value indexes kBuilds directly, and the options flag
// decides whether m_options and the check boxes exist at all.
struct BuildRow {
    const char* dialogId;
    const char* standardTitle;
    bool options;
};
// In the order of WvUIDlgAnalMode::Build.
constexpr BuildRow kBuilds[] = {
    {"IDD_136", "Select standard algorithm", true},
    {"IDD_18085", "", false},
};

// The row's position is also the index into m_combos, m_checks, the modes and the masks, while
// work is the schedule's own number: position 1 (CHL) is work 7. Rows can therefore not be
// reordered without changing WvAnalWork too.
struct WorkRow {
    int work;  // in the level-2 normal schedule
    const char* label;
    const char* group;
    const char* comboIds[2];  // per build
    std::vector<const char*> checkIds;  // bit 0 first
};
// In the order of WvAnalWork; the first four make the left column.
const WorkRow kRows[ANAL_WORK_COUNT] = {
    {2, "Lw :", "Lw", {"idc_18082", "idc_18098"}, {"idc_1209", "idc_1216", "idc_1210"}},
    {7, "CHL :", "CHL", {"idc_153", "idc_18093"},
     {"idc_1200", "idc_1201", "idc_1202", "idc_1203", "idc_1205", "idc_1204"}},
    {9, "Kd490 :", "Kd490", {"idc_154", "idc_18094"}, {"idc_1206", "idc_1207", "idc_1208"}},
    {12, "Dust scan unit :", "Dust scan unit", {"idc_155", "idc_18096"},
     {"idc_1211", "idc_1212", "idc_1213", "idc_1214", "idc_1215"}},
    {6, "TSS :", "TSS", {"idc_18083", "idc_18083"}, {"idc_1218", "idc_1219"}},
    {5, "CDOM :", "CDOM", {"idc_156", "idc_156"}, {"idc_1220", "idc_1221"}},
    {11, "RI :", "RI", {"idc_157", "idc_157"}, {"idc_1222", "idc_1223", "idc_1224"}},
};
constexpr int kLeftColumn = 4;

}  // namespace

// The position is not checked; it must lie between 0 and ANAL_WORK_COUNT - 1.
int WvUIDlgAnalMode::WorkOf(int position) { return kRows[position].work; }

WvUIDlgAnalMode::WvUIDlgAnalMode(Build build, QWidget* parent) : WvDataDialog(parent), m_build(build)
{
    const BuildRow& form = kBuilds[build];
    setObjectName(form.dialogId);
    setWindowTitle("Set Analysis Mode");
    auto* layout = new QVBoxLayout(this);
    auto* standard = new QGroupBox(form.standardTitle);
    auto* columns = new QHBoxLayout(standard);
    QFormLayout* lists[2] = {new QFormLayout, new QFormLayout};
    columns->addLayout(lists[0]);
    columns->addLayout(lists[1]);
    layout->addWidget(standard);
    QGridLayout* grid = nullptr;
    if (form.options) {
        m_options = wvkit::Named(new QGroupBox("Check algorithm(s) to processing"), "IDC_OPTION_AREA");
        grid = new QGridLayout(m_options);
        layout->addWidget(m_options);
    }
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        const WorkRow& row = kRows[p];
        m_combos[p] = wvkit::Named(new WvComboBoxEx, row.comboIds[build]);
        FillModeCombo(m_combos[p], row.work);
        lists[p < kLeftColumn ? 0 : 1]->addRow(row.label, m_combos[p]);
        // Without the option area m_checks[p] stays empty, so the bit loops in SetData and GetData
        // do nothing for this build.
        if (grid == nullptr)
            continue;
        const auto names = WvDataScheduleL2N::GetModeNames(row.work);
        auto* group = new QGroupBox(row.group);
        auto* boxes = new QVBoxLayout(group);
        // Stops at the shorter of the two lists, so that each box has both an id and a mode name.
        for (size_t bit = 0; bit < row.checkIds.size() && bit < names.size(); ++bit) {
            // The caption of bit i is the name of mode i.
            auto* box = wvkit::Named(new QCheckBox(names[bit]), row.checkIds[bit]);
            boxes->addWidget(box);
            m_checks[p].push_back(box);
        }
        boxes->addStretch();
        // Four groups to a row: CDOM at position 5 lands in row 1, column 1.
        grid->addWidget(group, p / 4, p % 4);
    }
    // The AC mode is fixed in both builds.
    m_combos[ANAL_AC]->setEnabled(false);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    // The defaults can be shown only now, since SetData needs the combos and boxes built above.
    // The masks start at zero.
    for (int p = 0; p < ANAL_WORK_COUNT; ++p)
        m_data.modes[p] = WvDataScheduleL2N::GetDefaultMode(kRows[p].work);
    SetData(m_data);
    if (m_options != nullptr)
        ShowOption(false);
}

// Starts from m_data, so the masks last given or accepted are kept, and changes made on screen but
// not yet accepted are overwritten.
void WvUIDlgAnalMode::SetModes(const WvAnalModes& modes)
{
    WvAnalModeData data = m_data;
    data.modes = modes;
    SetData(data);
}

void WvUIDlgAnalMode::SetOptionMasks(const WvAnalMasks& masks)
{
    WvAnalModeData data = m_data;
    data.masks = masks;
    SetData(data);
}

// A mode missing from its list shows the first entry, but m_data keeps the given number until OK
// replaces it with what the list shows.
void WvUIDlgAnalMode::SetData(const WvAnalModeData& data)
{
    // The constructor passes m_data itself, which is harmless here because assigning the arrays to
    // themselves changes nothing.
    m_data = data;
    if (m_build == ScheduleBuild && m_data.modes[ANAL_AC] != kAcMode) {
        // Kept as the system has it: a stored mode other than the standard
        // one is shown, and saved on OK, as the standard one.
        TALVLog::PrintTagged("WvScheduleL2", "Atmospheric-correction mode %d is set to %d", m_data.modes[ANAL_AC],
                             kAcMode);
        // Must happen before the loop, so that the list shows the corrected mode and GetData,
        // which takes the AC mode from m_data, returns it.
        m_data.modes[ANAL_AC] = kAcMode;
    }
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        if (!m_combos[p]->SelecteItem(static_cast<unsigned long>(m_data.modes[p])))
            m_combos[p]->setCurrentIndex(0);
        for (size_t bit = 0; bit < m_checks[p].size(); ++bit)
            m_checks[p][bit]->setChecked(WvProcess::IsEnableOption(m_data.masks[p], static_cast<int>(bit)));
    }
}

// The masks are built up from zero, so only bits with a check box can come back: with boxes for
// bits 0 to 2, a given mask of 0x0B returns as 0x03. The schedule pages' build has no boxes and
// returns zero masks.
WvAnalModeData WvUIDlgAnalMode::GetData() const
{
    WvAnalModeData data;
    for (int p = 0; p < ANAL_WORK_COUNT; ++p) {
        // A fixed list returns the mode it was given.
        data.modes[p] = m_combos[p]->isEnabled() ? static_cast<int>(m_combos[p]->GetSelectedItemData())
                                                 : m_data.modes[p];
        for (size_t bit = 0; bit < m_checks[p].size(); ++bit)
            WvProcess::SetOption(data.masks[p], static_cast<int>(bit), m_checks[p][bit]->isChecked());
    }
    return data;
}

bool WvUIDlgAnalMode::OnAccepted(const WvAnalModeData& data)
{
    // Until this runs, m_data holds the values as given, and those are what GetModes reports after
    // a cancelled dialog.
    m_data = data;
    return true;
}

void WvUIDlgAnalMode::showEvent(QShowEvent* event)
{
    // The option area starts hidden at every opening.
    if (m_options != nullptr)
        ShowOption(false);
    WvDataDialog::showEvent(event);
}

void WvUIDlgAnalMode::keyPressEvent(QKeyEvent* event)
{
    if (m_options != nullptr && event->key() == Qt::Key_F5) {
        ShowOption(!m_bShowOption);
        // F5 ends here; other keys must reach the base class, or the dialog would lose its usual
        // handling of Enter and Escape.
        return;
    }
    WvDataDialog::keyPressEvent(event);
}

// Needs a non-null m_options, which the callers check. Hiding the area keeps the ticks, and
// GetData still reads them from the hidden boxes.
void WvUIDlgAnalMode::ShowOption(bool show)
{
    m_bShowOption = show;
    m_options->setVisible(show);
    resize(width(), show ? kShownHeight : kHiddenHeight);
}
