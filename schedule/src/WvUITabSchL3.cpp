#include "WvScheduleL2/WvUITabSchL3.h"

#include "WvScheduleL2PageKit.h"

#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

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
constexpr std::pair<const char*, const char*> kMerging[] = {
    {"idc_19000", "Average"}, {"idc_19001", "Min"}, {"idc_19002", "Max"}};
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
    m_lc->hide();  // land use is not offered
    layout->addWidget(products);
    auto* area = new QGroupBox("Area Division Products");
    m_areaL3 = Check(new QVBoxLayout(area), "idc_18115", "Level-3 Products");
    layout->addWidget(area);
    connect(m_fgi, &QCheckBox::clicked, this, [this] { OnBnClickedChkDpFgi(); });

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
    for (int band = 0; band < kDailyBands; ++band)
        m_daily[band]->setChecked(m_pSchedule->IsSaving(DAILY_COMP, band) != 0);
    const std::pair<QCheckBox*, int> works[] = {{m_fgi, FGI}, {m_lc, LCC},  {m_pp, PP},
                                                {m_wql, WQL}, {m_wcv, WCV}, {m_areaL3, AREA_L3}};
    for (const auto& [box, work] : works)
        box->setChecked(m_pSchedule->IsActivated(work) != 0);
    const int mode = m_pSchedule->GetMode(DAILY_COMP);
    for (int i = 0; i < static_cast<int>(m_merging.size()); ++i)
        m_merging[i]->setChecked(i == mode);
    const int species = m_pSchedule->GetMode(FGI);
    m_species->setCurrentIndex(species >= 0 && species < m_species->count() ? species : -1);
    OnBnClickedChkDpFgi();
    return 1;
}

void WvUITabSchL3::OnBnClickedChkDpFgi()
{
    m_species->setEnabled(m_fgi->isChecked());
}

int WvUITabSchL3::GetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    auto on = [](const QCheckBox* box) { return box->isChecked() ? 1 : 0; };
    std::array<int, kDailyBands> bands{};
    int daily = 0;
    for (int band = 0; band < kDailyBands; ++band)
        daily |= bands[band] = on(m_daily[band]);
    m_pSchedule->SetActivate(PREPARE, 1);
    if (!m_pSchedule->CheckProductOrder(1, bands[0], bands[1], bands[2], bands[3], bands[4], bands[5], bands[6],
                                        daily, on(m_fgi), on(m_lc), on(m_pp), on(m_wql), on(m_wcv),
                                        on(m_areaL3)))
        return 0;
    m_pSchedule->SetActivate(DAILY_COMP, daily);
    for (int band = 0; band < kDailyBands; ++band)
        m_pSchedule->SetSaving(DAILY_COMP, band, bands[band]);
    for (int i = 0; i < static_cast<int>(m_merging.size()); ++i)
        if (m_merging[i]->isChecked())
            m_pSchedule->SetMode(DAILY_COMP, i);
    // No species selected (a stored one the list does not have): kept.
    if (m_species->currentIndex() >= 0)
        m_pSchedule->SetMode(FGI, static_cast<int>(m_species->GetSelectedItemData()));
    const std::pair<QCheckBox*, int> works[] = {{m_fgi, FGI}, {m_pp, PP},   {m_wql, WQL},
                                                {m_wcv, WCV}, {m_lc, LCC}, {m_areaL3, AREA_L3}};
    for (const auto& [box, work] : works)
        m_pSchedule->SetActivate(work, on(box));
    return 1;
}
