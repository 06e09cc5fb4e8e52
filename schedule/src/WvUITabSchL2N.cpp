/*
 * Builds the Qt page for a level-2 product schedule and moves its state between the widgets and a
 * WvDataScheduleL2N. One row index serves kProductTable, the check boxes, the server fields and
 * the arrays in Values, so the loops need no further mapping. Create lays out the widgets and then
 * calls SetData, which reads the schedule into a Values and shows it. GetData goes the other way
 * through GetValues, Validate and Store, and stores nothing when Validate returns a message. The
 * analysis modes have no widget on the page; they wait in m_modes between the mode dialog and the
 * next GetData.
 */
#include "WvScheduleL2/WvUITabSchL2N.h"

#include "WvScheduleL2PageKit.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Product {
    const char* checkId;
    const char* text;
    // Work number in the schedule, not the row: Lw is row 0 but work 2, because works 0 and 1 are
    // kBF and kMASK.
    int work;
    const char* serverId;
    bool fixed;  // made by the chain itself: box disabled, server read-only
};
// In the order CheckProductOrder takes them after BF and MASK, save that
// IOP comes fourth there.
enum { LW, NLW, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND };
// The rows must stay in the order of the enum, since on(KD) or m_checks[IOP] uses the enum value
// as an index into them.
constexpr Product kProductTable[WvUITabSchL2N::kProducts] = {
    {"idc_18043", "Lw : Water Leaving Radiance", 2, "idc_18013", true},
    {"idc_18052", "nLw : Normalized Lw", 3, "idc_18015", true},
    {"idc_18061", "Rrs : Remote Sensing Reflectance", 4, "idc_18017", true},
    {"idc_18072", "CDOM : Colored Dissolved Organic Matter", 5, "idc_18029", false},
    {"idc_18071", "TSS: Total Suspended Sediment Concentration", 6, "idc_18025", false},
    {"idc_18070", "CHL: Chlorophyll-a Concentration", 7, "idc_18023", false},
    {"idc_18002", "IOP: Inherent Optical Property", 8, "idc_18020", false},
    {"idc_18075", "Kd490: Diffuse attenuation coefficient\n              for downwelling irradiance", 9,
     "idc_18032", false},
    {"idc_18076", "VIS: Underwater Visibility", 10, "idc_18034", false},
    {"idc_18073", "RI: Redtide Index", 11, "idc_18027", false},
    {"idc_18074", "Dust: Yellow Dust", 12, "idc_18036", false},
    {"idc_18078", "Land: Vegetation Index", 13, "idc_18038", false},
};
// These two works have no row and no box; Store switches them on by itself and puts them on server
// 0.
constexpr int kBF = 0, kMASK = 1;
// A count, not the highest id: ids 0 and 1 pass, 2 is refused.
constexpr int kMaxServers = 2;
// The first group box holds the chain's own products.
constexpr int kFirstGroup = 3;

}  // namespace

WvUITabSchL2N::WvUITabSchL2N(QWidget* parent) : QWidget(parent)
{
    setObjectName("IDD_18089");
}

// The page keeps the schedule pointer and uses it again in GetData, so the schedule has to live as
// long as the page is used. With a null schedule the widgets are still built and the result is
// still 1, but SetData leaves them unfilled.
int WvUITabSchL2N::Create(WvDataScheduleL2N* schedule, int showServers, QWidget* parent)
{
    m_pSchedule = schedule;
    m_showServers = showServers;
    if (parent != nullptr)
        setParent(parent);

    auto* layout = new QVBoxLayout(this);
    QGridLayout* grids[2] = {};
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox("L2 Products");
        grids[g] = new QGridLayout(group);
        m_serverTitles[g] = wvkit::Named(new QLabel("Server"), g == 0 ? "idc_20001" : "idc_20002");
        grids[g]->addWidget(m_serverTitles[g], 0, 1);
        layout->addWidget(group);
    }
    for (int i = 0; i < kProducts; ++i) {
        const Product& p = kProductTable[i];
        QGridLayout* grid = grids[i < kFirstGroup ? 0 : 1];
        // The title already takes row 0, so rowCount() is 1 for the first product of a group and
        // grows by one with each product. CDOM, index 3 in the table, therefore lands on row 1 of
        // the second grid.
        const int row = grid->rowCount();
        m_checks[i] = wvkit::Named(new QCheckBox(p.text), p.checkId);
        m_servers[i] = wvkit::Named(new QLineEdit, p.serverId);
        m_servers[i]->setMaximumWidth(60);
        m_checks[i]->setEnabled(!p.fixed);
        m_servers[i]->setReadOnly(p.fixed);
        grid->addWidget(m_checks[i], row, 0);
        grid->addWidget(m_servers[i], row, 1);
    }
    auto* button = wvkit::Named(new QPushButton("&Analysis Mode"), "idc_18091");
    connect(button, &QPushButton::clicked, this, [this] { OnBnClickedBtnAmodeL2(); });
    layout->addWidget(button);
    layout->addWidget(new QLabel("* Max server id is 1.\n* Products relativity\n-CDOM(Rrs)\t\t-TSS(Rrs)\n"
                                 "-CHL(Rrs)\t\t-IOP(Rrs, CDOM, CHL)\n-Kd490(Rrs, CHL)\t-VIS(Kd490)\n"
                                 "-RI(Lw)\t\t\t-Dust(L1B)\n-Land(Rrs)"));
    InitControls();
    SetData();
    return 1;
}

// Hides the server widgets instead of leaving them out: GetValues still reads the ids from the
// hidden fields, so Store writes back what SetData put there.
void WvUITabSchL2N::InitControls()
{
    if (m_showServers)
        return;
    for (QLabel* title : m_serverTitles)
        title->hide();
    for (QLineEdit* server : m_servers)
        server->hide();
}

int WvUITabSchL2N::SetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    Values values;
    for (int i = 0; i < kProducts; ++i) {
        values.on[i] = m_pSchedule->IsActivated(kProductTable[i].work) != 0;
        values.servers[i] = QString::number(m_pSchedule->GetServerID(kProductTable[i].work));
    }
    for (int i = 0; i < ANAL_WORK_COUNT; ++i)
        values.modes[i] = m_pSchedule->GetMode(WvUIDlgAnalMode::WorkOf(i));
    SetValues(values);
    // SetValues has just ticked IOP, and hiding the box keeps the user from clearing it. The next
    // GetData that passes therefore stores IOP as active, even if the schedule had it off.
    m_checks[IOP]->hide();
    m_servers[IOP]->hide();
    return 1;
}

WvUITabSchL2N::Values WvUITabSchL2N::GetValues() const
{
    Values values;
    for (int i = 0; i < kProducts; ++i) {
        values.on[i] = m_checks[i]->isChecked();
        values.servers[i] = m_servers[i]->text();
    }
    values.modes = m_modes;
    return values;
}

void WvUITabSchL2N::SetValues(const Values& values)
{
    for (int i = 0; i < kProducts; ++i) {
        m_checks[i]->setChecked(values.on[i]);
        m_servers[i]->setText(values.servers[i]);
    }
    // Overrides values.on[IOP], so GetValues afterwards reports IOP as on even when it was passed
    // in as off.
    m_checks[IOP]->setChecked(true);
    m_modes = values.modes;
}

// Three passes decide which message wins: number format in all rows, then the product order, then
// the server limit. "256" stops in the first pass; "2" is a valid byte and is refused only in the
// last one.
QString WvUITabSchL2N::Validate(const Values& values)
{
    std::array<int, kProducts> servers{};
    for (int i = 0; i < kProducts; ++i)
        if (!schedpage::IsByte(values.servers[i], servers[i]))
            return schedpage::kNoByte;
    auto on = [&](int i) { return values.on[i] ? 1 : 0; };
    // The two leading ones stand for BF and MASK, which Store always activates. The arguments do
    // not follow the enum: IOP comes fourth and RI stands before VIS, so match them by name when
    // changing the call.
    if (const char* fault = WvDataScheduleL2N::ProductOrderFault(1, 1, on(LW), on(NLW), on(RRS), on(IOP), on(CDOM),
                                                                 on(TSS), on(CHL), on(KD), on(RI), on(VIS),
                                                                 on(DUST), on(LAND)))
        return fault;
    for (int server : servers)
        if (server >= kMaxServers)
            return QString("Maximum server count  is %1.").arg(kMaxServers);
    return {};
}

// Repeats only the byte test, so the focus moves to the first field that is not a byte and stays
// where it is for an order or server-limit message.
void WvUITabSchL2N::FocusFault(const Values& values)
{
    int server = 0;
    for (int i = 0; i < kProducts; ++i)
        if (!schedpage::IsByte(values.servers[i], server)) {
            m_servers[i]->setFocus();
            return;
        }
}

// Expects values that Validate has accepted; that is why the result of IsByte is not looked at
// again here.
void WvUITabSchL2N::Store(const Values& values)
{
    for (int work : {kBF, kMASK}) {
        m_pSchedule->SetActivate(work, 1);
        m_pSchedule->SetServerID(work, 0);
    }
    auto on = [&](int i) { return values.on[i] ? 1 : 0; };
    for (int i = 0; i < kProducts; ++i) {
        int server = 0;
        schedpage::IsByte(values.servers[i], server);
        m_pSchedule->SetActivate(kProductTable[i].work, on(i));
        m_pSchedule->SetServerID(kProductTable[i].work, server);
    }
    m_pSchedule->SetAutoSaving(on(LW), on(NLW), on(RRS), on(IOP));
    for (int i = 0; i < ANAL_WORK_COUNT; ++i)
        m_pSchedule->SetMode(WvUIDlgAnalMode::WorkOf(i), values.modes[i]);
}

// Returns 0 both without a schedule and after a refusal; only the refusal shows a message.
int WvUITabSchL2N::GetData()
{
    if (m_pSchedule == nullptr)
        return 0;
    const Values values = GetValues();
    if (const QString message = Validate(values); !message.isEmpty()) {
        WvUtil::AfxMessageBox("%s", message.toUtf8().constData());
        FocusFault(values);
        return 0;
    }
    Store(values);
    return 1;
}

// OK changes only m_modes. The schedule gets the new modes when GetData next stores the page, and
// Cancel leaves the former ones in place.
void WvUITabSchL2N::OnBnClickedBtnAmodeL2()
{
    WvUIDlgAnalMode dialog(WvUIDlgAnalMode::ScheduleBuild, this);
    dialog.SetModes(m_modes);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    m_modes = dialog.GetModes();
    WvUtil::AfxMessageBox("%s", "Set Analysis Mode OK");
}
