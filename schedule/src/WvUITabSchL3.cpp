/*
 * Builds the page for the daily level-3 schedule and carries its ticks, merging choice and fishing
 * species between the widgets and a WvDataScheduleL3. SetData collects the schedule into a Values
 * and SetValues shows it; GetData reads the widgets into a Values, lets Validate judge it and
 * calls Store only if there is no message. The daily composite has no box of its own: its work
 * counts as active when at least one of the band boxes is ticked. Create must fill the species
 * list before it loads the schedule, because loading checks the stored species against that list.
 */
#include "WvScheduleL2/WvUITabSchL3.h"

#include "WvScheduleL2PageKit.h"

#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The positions are the work numbers passed to the schedule, so DAILY_COMP is 1 and FGI is 2.
// Inserting a name in the middle would shift the works after it.
enum Work { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };

// Saved as outputs 0..6 of the daily composite.
constexpr std::pair<const char*, const char*> kDaily[WvUITabSchL3::kDailyBands] = {
    {"idc_18099", "nLw : Normalized Lw (Band 4)"},
    {"idc_18100", "CHL: Chlorophyll-a Concentration"},
    {"idc_18101", "CDOM : Colored Dissolved Organic Matter"},
    {"idc_18102", "TSS: Total Suspended Sediment concentration"},
    {"idc_18103", "Kd490: Diffuse attenuation coefficient for downwelling irradiance"},
    {"idc_18105", "RI: Redtide Index"},
    {"idc_18106", "VIS: Underwater Visibility"},
};
// The position is the mode stored for DAILY_COMP: with "Max" checked, Store writes 2.
constexpr std::pair<const char*, const char*> kMerging[] = {
    {"idc_19000", "Average"}, {"idc_19001", "Min"}, {"idc_19002", "Max"}};
// The number must equal the position. SetData uses the stored mode as a list index while Store
// writes the item data, so a mismatch would change the species on a load and save.
constexpr std::pair<const char*, long> kSpecies[] = {{"Mackerel", 0}, {"Squid", 1}};

QCheckBox* Check(QBoxLayout* layout, const char* id, const char* text)
{
    auto* box = wvkit::Named(new QCheckBox(text), id);
    layout->addWidget(box);
    return box;
}

}  // namespace

WvUITabSchL3::WvUITabSchL3(QWidget* parent) : QWidget(parent)
{
    setObjectName("IDD_18088");
}

int WvUITabSchL3::Create(WvDataScheduleL3* schedule, int showWCV, int showLC, QWidget* parent)
{
    m_pSchedule = schedule;
    m_showWCV = showWCV;
    m_showLC = showLC;
    if (parent != nullptr)
        setParent(parent);

    auto* layout = new QVBoxLayout(this);
    auto* merging = new QGroupBox("Daily Time-merging");
    auto* mergingLayout = new QHBoxLayout(merging);
    for (size_t i = 0; i < std::size(kMerging); ++i) {
        m_merging[i] = wvkit::Named(new QRadioButton(kMerging[i].second), kMerging[i].first);
        mergingLayout->addWidget(m_merging[i]);
    }
    layout->addWidget(merging);
    for (int i = 0; i < kDailyBands; ++i)
        m_daily[i] = Check(layout, kDaily[i].first, kDaily[i].second);

    auto* products = new QGroupBox("L3 Products");
    auto* productsLayout = new QVBoxLayout(products);
    auto* fgiRow = new QHBoxLayout;
    m_fgi = wvkit::Named(new QCheckBox("FGI: Fishing Ground Index"), "idc_18108");
    m_species = wvkit::Named(new WvComboBoxEx, "idc_20000");
    fgiRow->addWidget(m_fgi);
    fgiRow->addWidget(m_species);
    productsLayout->addLayout(fgiRow);
    m_pp = Check(productsLayout, "idc_18110", "PP: Primary Productivity");
    m_wql = Check(productsLayout, "idc_18111", "WQL: Water Quality Level");
    m_wcv = Check(productsLayout, "idc_18112", "WCV : Water Current Vector");
    m_lc = Check(productsLayout, "idc_18109", "LC : Landuse Category");
    // Hidden whatever showLC says: InitControls can only hide the box, it has no branch that shows
    // it. GetValues still reads its tick, so the stored state of LCC is carried through.
    m_lc->hide();  // land use is not offered
    layout->addWidget(products);
    auto* area = new QGroupBox("Area Division Products");
    m_areaL3 = Check(new QVBoxLayout(area), "idc_18115", "Level-3 Products");
    layout->addWidget(area);
    connect(m_fgi, &QCheckBox::clicked, this, [this] { OnBnClickedChkDpFgi(); });

    // Has to run before SetData. With an empty species list count() is 0, and each stored species
    // would turn into -1.
    InitControls();
    SetData();
    return 1;
}

void WvUITabSchL3::InitControls()
{
    m_species->clear();
    for (const auto& [text, data] : kSpecies)
        m_species->InsertItemEx(-1, text, data);
    m_species->setCurrentIndex(0);
    if (!m_showWCV)
        m_wcv->hide();
    if (!m_showLC)
        m_lc->hide();
}

int WvUITabSchL3::SetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    Values values;
    for (int band = 0; band < kDailyBands; ++band)
        values.daily[band] = m_pSchedule->IsSaving(DAILY_COMP, band) != 0;
    const std::pair<bool*, int> works[] = {{&values.fgi, FGI}, {&values.lc, LCC},   {&values.pp, PP},
                                           {&values.wql, WQL}, {&values.wcv, WCV}, {&values.areaL3, AREA_L3}};
    for (const auto& [on, work] : works)
        *on = m_pSchedule->IsActivated(work) != 0;
    values.merging = m_pSchedule->GetMode(DAILY_COMP);
    const int species = m_pSchedule->GetMode(FGI);
    // With two entries in the list, modes 0 and 1 are shown as they are and a stored 5 becomes -1,
    // which leaves the combo without a selection and makes Store keep the 5.
    values.species = species >= 0 && species < m_species->count() ? species : -1;
    SetValues(values);
    return 1;
}

WvUITabSchL3::Values WvUITabSchL3::GetValues() const
{
    Values values;
    for (int band = 0; band < kDailyBands; ++band)
        values.daily[band] = m_daily[band]->isChecked();
    // When no radio button is checked, merging keeps the value that a new Values starts with.
    for (int i = 0; i < static_cast<int>(m_merging.size()); ++i)
        if (m_merging[i]->isChecked())
            values.merging = i;
    values.species = m_species->currentIndex();
    values.fgi = m_fgi->isChecked();
    values.lc = m_lc->isChecked();
    values.pp = m_pp->isChecked();
    values.wql = m_wql->isChecked();
    values.wcv = m_wcv->isChecked();
    values.areaL3 = m_areaL3->isChecked();
    return values;
}

void WvUITabSchL3::SetValues(const Values& values)
{
    for (int band = 0; band < kDailyBands; ++band)
        m_daily[band]->setChecked(values.daily[band]);
    // Radio buttons under one parent exclude each other: the checked one ignores setChecked(false)
    // and goes off when the chosen one is switched on. A merging value outside the list therefore
    // leaves the present choice standing.
    for (int i = 0; i < static_cast<int>(m_merging.size()); ++i)
        m_merging[i]->setChecked(i == values.merging);
    m_species->setCurrentIndex(values.species);
    const std::pair<QCheckBox*, bool> works[] = {{m_fgi, values.fgi}, {m_lc, values.lc},   {m_pp, values.pp},
                                                 {m_wql, values.wql}, {m_wcv, values.wcv}, {m_areaL3, values.areaL3}};
    for (const auto& [box, on] : works)
        box->setChecked(on);
    // setChecked does not emit clicked, so the handler is called by hand to bring the species
    // combo in line with the FGI box.
    OnBnClickedChkDpFgi();
}

// Returns the first fault the schedule class finds, or an empty string. The leading 1 stands for
// PREPARE, which is always activated, and the seven bands are passed in the order of kDaily.
QString WvUITabSchL3::Validate(const Values& values)
{
    const auto& d = values.daily;
    const int daily = std::find(d.begin(), d.end(), true) != d.end() ? 1 : 0;
    const char* fault = WvDataScheduleL3::ProductOrderFault(1, d[0], d[1], d[2], d[3], d[4], d[5], d[6], daily,
                                                            values.fgi, values.lc, values.pp, values.wql,
                                                            values.wcv, values.areaL3);
    return fault != nullptr ? QString(fault) : QString();
}

void WvUITabSchL3::Store(const Values& values)
{
    const auto& d = values.daily;
    // Must be derived as in Validate, or the order would be checked for another composite than the
    // one stored. A tick on CHL alone gives 1, no tick at all gives 0.
    const int daily = std::find(d.begin(), d.end(), true) != d.end() ? 1 : 0;
    m_pSchedule->SetActivate(PREPARE, 1);
    m_pSchedule->SetActivate(DAILY_COMP, daily);
    // Written even when the composite is off, so that cleared boxes also clear the outputs saved
    // earlier.
    for (int band = 0; band < kDailyBands; ++band)
        m_pSchedule->SetSaving(DAILY_COMP, band, d[band] ? 1 : 0);
    // A negative value means no merging choice, and the mode in the schedule stays as it was.
    if (values.merging >= 0)
        m_pSchedule->SetMode(DAILY_COMP, values.merging);
    // No species selected (a stored one the list does not have): kept.
    if (values.species >= 0)
        m_pSchedule->SetMode(FGI, static_cast<int>(m_species->itemData(values.species).toLongLong()));
    const std::pair<bool, int> works[] = {{values.fgi, FGI}, {values.pp, PP},   {values.wql, WQL},
                                          {values.wcv, WCV}, {values.lc, LCC}, {values.areaL3, AREA_L3}};
    for (const auto& [on, work] : works)
        m_pSchedule->SetActivate(work, on ? 1 : 0);
}

// Returns 0 without a schedule or after showing the message of Validate. PREPARE is activated
// ahead of the check; the other works, modes and outputs change only in Store.
int WvUITabSchL3::GetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    const Values values = GetValues();
    m_pSchedule->SetActivate(PREPARE, 1);
    if (const QString message = Validate(values); !message.isEmpty()) {
        WvUtil::AfxMessageBox("%s", message.toUtf8().constData());
        return 0;
    }
    Store(values);
    return 1;
}

// Only enables or disables the combo. Its selection remains, so Store writes the species even
// while FGI is unticked.
void WvUITabSchL3::OnBnClickedChkDpFgi()
{
    m_species->setEnabled(m_fgi->isChecked());
}
