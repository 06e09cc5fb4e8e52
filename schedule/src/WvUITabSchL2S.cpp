/*
 * Shows one check box for each work of a WvDataScheduleL2S and carries the ticks both ways. The
 * position in kChecks is at once the work number, the index of the box and the index into Values,
 * so reordering the table would tie labels to other works. Create builds the boxes and fills them
 * through SetData; GetData reads them and stores them without a check, as any combination of ticks
 * is accepted.
 */
#include "WvScheduleL2/WvUITabSchL2S.h"

#include "WvScheduleL2PageKit.h"

#include "WvParm/WvDataScheduleL2S.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// In work order; the first one sits in "Sample Image Products".
constexpr std::pair<const char*, const char*> kChecks[WvUITabSchL2S::kWorks] = {
    {"idc_18113", "LRIT Images"},
    {"idc_18117", "Level-1B Products"},
    {"idc_18118", "Level-2A Products (excluding IOP Products)"},
    {"idc_18119", "Level-2B Products (IOP Products)"},
    {"idc_18120", "Level-2C Products (Rayleigh Products)"},
};

}  // namespace

WvUITabSchL2S::WvUITabSchL2S(QWidget* parent) : QWidget(parent)
{
    setObjectName("IDD_18090");
}

// Returns 1 even for a null schedule; SetData then leaves the boxes unticked.
int WvUITabSchL2S::Create(WvDataScheduleL2S* schedule, QWidget* parent)
{
    m_pSchedule = schedule;
    if (parent != nullptr)
        setParent(parent);
    auto* layout = new QVBoxLayout(this);
    auto* sample = new QGroupBox("Sample Image Products");
    auto* sampleLayout = new QVBoxLayout(sample);
    auto* area = new QGroupBox("Area Division Products");
    auto* areaLayout = new QVBoxLayout(area);
    for (int i = 0; i < kWorks; ++i) {
        m_checks[i] = wvkit::Named(new QCheckBox(kChecks[i].second), kChecks[i].first);
        (i == 0 ? sampleLayout : areaLayout)->addWidget(m_checks[i]);
    }
    // The composite browse image belongs to no work.
    auto* browse = wvkit::Named(new QCheckBox("Browsing Image (3-Band Composite)"), "idc_18116");
    // This box is not kept in m_checks, so neither SetData nor GetData touches it.
    browse->setEnabled(false);
    browse->hide();
    sampleLayout->addWidget(browse);
    layout->addWidget(sample);
    layout->addWidget(area);
    layout->addStretch();
    SetData();
    return 1;
}

int WvUITabSchL2S::SetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    Values values{};
    for (int i = 0; i < kWorks; ++i)
        values[i] = m_pSchedule->IsActivated(i) != 0;
    SetValues(values);
    return 1;
}

// Fails only when there is no schedule; unlike a page with product rules, it has no refusal to
// report.
int WvUITabSchL2S::GetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    Store(GetValues());
    return 1;
}

WvUITabSchL2S::Values WvUITabSchL2S::GetValues() const
{
    Values values{};
    for (int i = 0; i < kWorks; ++i)
        values[i] = m_checks[i]->isChecked();
    return values;
}

void WvUITabSchL2S::SetValues(const Values& values)
{
    for (int i = 0; i < kWorks; ++i)
        m_checks[i]->setChecked(values[i]);
}

void WvUITabSchL2S::Store(const Values& values)
{
    for (int i = 0; i < kWorks; ++i)
        m_pSchedule->SetActivate(i, values[i] ? 1 : 0);
}
