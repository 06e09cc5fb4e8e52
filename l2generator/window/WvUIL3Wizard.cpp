/*
 * Drives the three-page dialog that collects the input files, product choices and output names for
 * a daily level-3 run. The sheet's constructor fills its shared data from the schedule, and each
 * page's Load copies that data into widgets while Store copies it back. The first page keeps the
 * file list and derives the area and time range that the third page builds its proposed names
 * from, so the page order matters. Leaving the second page forward passes the selection to the
 * schedule and writes its file.
 */
#include "WvUIL3Wizard.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include "WvL2GeneratorMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Works of the daily schedule.
enum L3Work { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };

// A zero time stands for "not set" and gives an empty text, so the read-only date fields stay
// blank instead of showing the epoch.
CString TimeText(const CTime& time) { return time.GetTime() ? time.Format("%Y-%m-%d %H:%M:%S") : CString(); }


}  // namespace

std::vector<CString> WvL3WizardData::Paths() const
{
    std::vector<CString> paths;
    for (const Source& s : sources)
        paths.push_back(s.path);
    return paths;
}

// ---- page 1 ----

WvUIL3Wizard1::WvUIL3Wizard1()
    : WvGeneratorPage("L3 Wizard Step 1 - Open L2 Data"),
      m_list(wvkit::Named(new QListWidget, "idc_1008")),
      m_editCount(wizardpages::ReadOnlyField(wvkit::Named(new QLineEdit, "idc_1009"))),
      m_editSst(wizardpages::ReadOnlyField(wvkit::Named(new QLineEdit, "idc_1018"))),
      m_editPar(wizardpages::ReadOnlyField(wvkit::Named(new QLineEdit, "idc_1019")))
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Source File List");
    auto* groupLayout = new QVBoxLayout(group);
    wizardpages::ShowWholeNames(m_list);
    groupLayout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* add = wvkit::Named(new QPushButton("Add"), "idc_1010");
    auto* remove = wvkit::Named(new QPushButton("Remove"), "idc_1011");
    connect(add, &QPushButton::clicked, this, [this] {
        const QStringList paths = wizardpages::ChooseFiles(this, "Open L2 Data File", "L2 Data File (*.he5)",
                                                           wizardpages::Folders().l2Sources);
        if (!paths.isEmpty())
            AddFiles(paths);
    });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    groupLayout->addLayout(buttons);
    auto* form = new QFormLayout;
    form->addRow("File # :", m_editCount);
    // Builds a click handler for one field. The inner lambda captures by value because it runs
    // long after this constructor has returned; the caption and filter pointers stay valid because
    // string literals are passed in.
    auto browse = [this](QLineEdit* edit, const char* caption, const char* filter) {
        return [this, edit, caption, filter] {
            const QString path = wizardpages::ChooseFile(this, caption, filter, wizardpages::Folders().gridFile);
            if (!path.isEmpty())
                edit->setText(path);
        };
    };
    wvkit::AddFormRow(form, {}, m_editSst,
                      {{"idc_1014", "SST File",
                        browse(m_editSst, "Select SST data file", "SST file(SST_*.he5);;All Files(*.*)")}});
    wvkit::AddFormRow(form, {}, m_editPar,
                      {{"idc_1015", "PAR File",
                        browse(m_editPar, "Select PAR data file", "PAR file(PAR_*.he5);;All Files(*.*)")}});
    groupLayout->addLayout(form);
    layout->addWidget(group);
}

// Takes the files one by one. Those that pass are added even if others in the same choice fail,
// and the failures share a single message box after the loop.
void WvUIL3Wizard1::AddFiles(const QStringList& paths)
{
    CString report;
    int failures = 0;
    for (const QString& qpath : paths) {
        const CString path = ToCString(qpath);
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(path, &folder, &name);
        WvDataSetL2 file(WvDataSet::kModeRead, "");
        CString line;
        if (!file.OpenDataSet(folder, name, 0)) {
            ++failures;
            continue;
        }
        if (file.GetDataSetTypeSub() != SUBTYPE_L2A) {
            line.Format("[%s] is Not L2A File\n", name.GetString());
        } else {
            // The first level-2A file added to an empty list fixes the area for the rest. With
            // area 2 taken from the first file, a later file of area 3 is refused. OnRemove puts
            // -1 back when the last file goes, so another area can then be started.
            if (m_nArea == -1)
                m_nArea = file.GetAreaIndex();
            // Duplicates are found by full path, ignoring case: D:\in\a.he5 and d:\IN\A.he5 count
            // as one file, while the same name in another folder is accepted.
            if (file.GetAreaIndex() != m_nArea)
                line.Format("[%s] area information is wrong\n", name.GetString());
            else if (std::any_of(m_sources.begin(), m_sources.end(),
                                 [&](const auto& s) { return s.path.CompareNoCase(path) == 0; }))
                line.Format("[%s] is already added\n", name.GetString());
        }
        // A non-empty line means one of the checks above refused the file; the text ends with a
        // newline, so the refusals stack up one per row in the report.
        if (!line.IsEmpty()) {
            report += line;
            ++failures;
            continue;
        }
        // The time is kept with the path so that Store can work out the first and last times
        // without opening the files again.
        m_sources.push_back({path, file.GetFileNameTime()});
    }
    if (failures)
        platform::MessageBox(("Can't read some file\n" + report).GetString(), {}, MB_OK | MB_ICONWARNING);
    Show();
}

void WvUIL3Wizard1::OnRemove()
{
    const int row = m_list->currentRow();
    // A list can have a current row that is not highlighted, so both are tested; otherwise the
    // button could remove an entry the user did not see as selected.
    if (row < 0 || !m_list->currentItem()->isSelected()) {
        ShowMessage("Please select file to remove");
        return;
    }
    // The row number serves directly as an index into m_sources. This holds only while Show lists
    // the entries in the same order, so sorting the widget alone would remove the wrong file.
    m_sources.erase(m_sources.begin() + row);
    if (m_sources.empty())
        m_nArea = -1;
    Show();
}

// Rebuilds the whole list from m_sources, keeping row n equal to element n. Every change to
// m_sources has to be followed by this call, or the rows and the count go stale.
void WvUIL3Wizard1::Show()
{
    m_list->clear();
    for (const auto& s : m_sources)
        wizardpages::AddWholePath(m_list, ToQString(s.path));
    m_editCount->setText(QString::number(m_sources.size()));
}

void WvUIL3Wizard1::Load(const WvL3WizardData& data)
{
    m_sources = data.sources;
    m_nArea = data.area;
    m_editSst->setText(ToQString(data.sst));
    m_editPar->setText(ToQString(data.par));
    Show();
}

void WvUIL3Wizard1::Store(WvL3WizardData& data) const
{
    data.sources = m_sources;
    data.area = m_nArea;
    data.sst = ToCString(m_editSst->text());
    data.par = ToCString(m_editPar->text());
    // The names are made from the earliest time of the files listed now.
    data.first = data.last = CTime();
    // A zero time marks first and last as still unset, so the first file sets both. For files at
    // 03:00, 01:00 and 02:00, first goes 03:00, 01:00 and stays, while last remains 03:00. An
    // empty list leaves both at zero.
    for (const auto& s : m_sources) {
        if (!data.first.GetTime() || s.time < data.first)
            data.first = s.time;
        if (!data.last.GetTime() || s.time > data.last)
            data.last = s.time;
    }
}

WvPageCheck WvUIL3Wizard1::Validate(const WvL3WizardData& data) const
{
    // The count must match exactly: seven files are refused, and so are nine, since AddFiles
    // itself sets no upper limit.
    if (static_cast<int>(data.sources.size()) != WvL3WizardData::kFileCount)
        return {"Please select input data file(8 count)", "idc_1008"};
    if (data.sst.IsEmpty())
        return {"Check SST file path", "idc_1014"};
    if (data.par.IsEmpty())
        return {"Check PAR file path", "idc_1015"};
    return {};
}

// ---- page 2 ----

WvUIL3Wizard2::WvUIL3Wizard2(WvDataScheduleL3* schedule)
    : WvGeneratorPage("L3 Wizard Step 2 - Select Products"), m_pSchedule(schedule),
      m_merge(new QButtonGroup(this)), m_species(wvkit::Named(new QComboBox, "idc_20000"))
{
    auto* layout = new QVBoxLayout(this);
    auto* daily = new QGroupBox("Daily Products");
    auto* dailyLayout = new QVBoxLayout(daily);
    // The position in this table is the product's index everywhere: in data.daily, in the IsSaving
    // and SetSaving calls and in the argument order of CheckProductOrder. Moving a row would tie a
    // box to another product's setting.
    const std::pair<const char*, const char*> dailyBoxes[WvL3WizardData::kDailyCount] = {
        {"idc_222", "nLw : Normalized Lw (Band 4)"},
        {"idc_223", "CHL: Chlorophyll-a Concentration"},
        {"idc_224", "CDOM : Colored Dissolved Organic Matter"},
        {"idc_225", "TSS: Total Suspended Sediment concentration"},
        {"idc_226", "Kd490: Diffuse attenuation coefficient for downwelling irradiance"},
        {"idc_228", "RI: Redtide Index"},
        {"idc_229", "VIS: Underwater Visibility"},
    };
    for (int b = 0; b < WvL3WizardData::kDailyCount; ++b) {
        m_daily[b] = wvkit::Named(new QCheckBox(dailyBoxes[b].second), dailyBoxes[b].first);
        dailyLayout->addWidget(m_daily[b]);
    }
    auto* merge = new QHBoxLayout;
    const char* mergeTexts[3] = {"Average", "Min", "Max"};
    for (int m = 0; m < 3; ++m) {
        auto* radio = wvkit::Named(new QRadioButton(mergeTexts[m]), m == 0 ? "idc_19000" : m == 1 ? "idc_19001"
                                                                                                 : "idc_19002");
        // The button id is the composite mode itself, 0 average, 1 min and 2 max, so Load and
        // Store need no translation.
        m_merge->addButton(radio, m);
        merge->addWidget(radio);
    }
    dailyLayout->addLayout(merge);
    layout->addWidget(daily);

    auto* level3 = new QGroupBox("L3 Products");
    auto* grid = new QGridLayout(level3);
    m_fgi = wvkit::Named(new QCheckBox("FGI: Fishing Ground Index"), "idc_231");
    m_pp = wvkit::Named(new QCheckBox("PP: Primary Productivity"), "idc_233");
    m_wql = wvkit::Named(new QCheckBox("WQL: Water Quality Level"), "idc_234");
    m_wcv = wvkit::Named(new QCheckBox("WCV : Water Current Vector"), "idc_235");
    m_lcc = wvkit::Named(new QCheckBox("LC : Landuse Category"), "idc_232");
    m_species->addItem("Mackerel", 0);
    m_species->addItem("Squid", 1);
    grid->addWidget(m_fgi, 0, 0);
    auto* mode = new QFormLayout;
    mode->addRow("mode:", m_species);
    grid->addLayout(mode, 0, 1);
    grid->addWidget(m_pp, 1, 0);
    grid->addWidget(m_wql, 2, 0);
    grid->addWidget(m_wcv, 3, 0);
    grid->addWidget(m_lcc, 4, 0);
    // These two boxes cannot be seen or clicked, yet Load and Store still handle them. A work that
    // is active in the schedule therefore stays active when the page writes the selection back.
    for (QCheckBox* hidden : {m_wcv, m_lcc}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }
    layout->addWidget(level3);
    auto* area = new QGroupBox("Area Division Products");
    m_areaL3 = wvkit::Named(new QCheckBox("Level-3 Products"), "idc_18096");
    (new QVBoxLayout(area))->addWidget(m_areaL3);
    // Hidden as a group, but the box inside still carries the schedule's value through Load and
    // Store.
    area->setVisible(false);
    layout->addWidget(area);
    connect(m_fgi, &QCheckBox::toggled, m_species, &QWidget::setEnabled);
}

void WvUIL3Wizard2::Load(const WvL3WizardData& data)
{
    for (int b = 0; b < WvL3WizardData::kDailyCount; ++b)
        m_daily[b]->setChecked(data.daily[b] != 0);
    m_fgi->setChecked(data.fgi != 0);
    m_pp->setChecked(data.pp != 0);
    m_wql->setChecked(data.wql != 0);
    m_wcv->setChecked(data.wcv != 0);
    m_lcc->setChecked(data.lcc != 0);
    m_areaL3->setChecked(data.areaL3 != 0);
    // A mode without a button, such as 5, yields null here and leaves the radio buttons as they
    // were.
    if (QAbstractButton* radio = m_merge->button(data.merge))
        radio->setChecked(true);
    m_species->setCurrentIndex(data.species >= 0 && data.species < m_species->count() ? data.species : 0);
    // Set explicitly because toggled fires only on a change: a box that was already clear and is
    // loaded with 0 emits nothing, and the species list would stay enabled.
    m_species->setEnabled(m_fgi->isChecked());
}

void WvUIL3Wizard2::Store(WvL3WizardData& data) const
{
    for (int b = 0; b < WvL3WizardData::kDailyCount; ++b)
        data.daily[b] = m_daily[b]->isChecked() ? 1 : 0;
    data.fgi = m_fgi->isChecked();
    data.pp = m_pp->isChecked();
    data.wql = m_wql->isChecked();
    data.wcv = m_wcv->isChecked();
    data.lcc = m_lcc->isChecked();
    data.areaL3 = m_areaL3->isChecked();
    // checkedId is -1 when no button is checked; that becomes 0, average.
    data.merge = std::max(0, m_merge->checkedId());
    data.species = m_species->currentIndex() >= 0 ? m_species->currentData().toInt() : 0;
}

bool WvUIL3Wizard2::validatePage()
{
    // Works on a copy, so a refused product order returns before this method has altered the
    // sheet's data or set anything in the schedule.
    WvL3WizardData edited = Sheet().data;
    Store(edited);
    const auto& d = edited.daily;
    // The daily composite counts as one work that runs when at least one of its seven products is
    // ticked. With only CHL ticked, d is 0,1,0,0,0,0,0, anyDaily is 1 and only item 1 is marked
    // for saving.
    const int anyDaily = std::any_of(d.begin(), d.end(), [](int on) { return on != 0; }) ? 1 : 0;
    // It shows its own message.
    if (!m_pSchedule->CheckProductOrder(1, d[0], d[1], d[2], d[3], d[4], d[5], d[6], anyDaily, edited.fgi,
                                        edited.lcc, edited.pp, edited.wql, edited.wcv, edited.areaL3))
        return false;
    if (!WvGeneratorPage::validatePage())
        return false;
    // The setters come after both checks, so a page that is refused leaves the schedule's
    // activations alone. The preparation work is switched on whatever was selected.
    m_pSchedule->SetActivate(PREPARE, 1);
    m_pSchedule->SetActivate(DAILY_COMP, anyDaily);
    for (int b = 0; b < WvL3WizardData::kDailyCount; ++b)
        m_pSchedule->SetSaving(DAILY_COMP, b, d[b]);
    m_pSchedule->SetMode(DAILY_COMP, edited.merge);
    // Stored even when the fishing-ground index is off, so the species choice is still there the
    // next time the wizard opens.
    m_pSchedule->SetMode(FGI, edited.species);
    const std::pair<int, int> works[] = {{FGI, edited.fgi}, {PP, edited.pp},   {WQL, edited.wql},
                                         {WCV, edited.wcv}, {LCC, edited.lcc}, {AREA_L3, edited.areaL3}};
    for (const auto& [work, on] : works)
        m_pSchedule->SetActivate(work, on);
    // Written last, once all the setters have run, so the file gets the complete selection. A
    // failed write keeps the user on this page.
    if (!m_pSchedule->WriteParameters()) {
        ShowMessage("Failed to write the schedule file " + m_pSchedule->GetPathname());
        return false;
    }
    return true;
}

// ---- page 3 ----

WvUIL3Wizard3::WvUIL3Wizard3()
    : WvGeneratorPage("L3 Wizard Step 3 - Select Target"),
      m_editFirst(wizardpages::ReadOnlyField(wvkit::Named(new QLineEdit, "idc_1005"))),
      m_editLast(wizardpages::ReadOnlyField(wvkit::Named(new QLineEdit, "idc_1006"))),
      m_editTarget(wvkit::Named(new QLineEdit, "idc_1004")),
      m_editL3(wvkit::Named(new QLineEdit, "idc_1003")), m_editL3P(wvkit::Named(new QLineEdit, "idc_1008"))
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Target");
    auto* form = new QFormLayout(group);
    form->addRow("First Scan Date:", m_editFirst);
    form->addRow("Last Scan Date:", m_editLast);
    wvkit::AddFormRow(form, "Target Path :", m_editTarget,
                      {{"idc_1007", "...",
                        [this] { wizardpages::BrowseFolder(this, m_editTarget, wizardpages::Folders().l3Target); }}});
    form->addRow("L3 Filename :", m_editL3);
    form->addRow("L3P Filename :", m_editL3P);
    layout->addWidget(group);
}

void WvUIL3Wizard3::Load(const WvL3WizardData& data)
{
    m_editFirst->setText(ToQString(TimeText(data.first)));
    m_editLast->setText(ToQString(TimeText(data.last)));
    m_editTarget->setText(ToQString(data.target));
    // The earliest scan time goes into both names. A first time of 2020-04-05 01:02:03 gives a
    // tail of the area text followed by _20200405010203.he5. Page 1's Store must have set the area
    // and the time before this.
    const CString tail = WvUIUtil::GetAreaText(data.area) + data.first.Format("_%Y%m%d%H%M%S") + ".he5";
    // The made names travel through the shared data along with the edited ones, so they survive
    // leaving and re-entering the page.
    m_madeNames = data.madeNames;
    CString l3 = data.l3, l3p = data.l3p;
    wizardpages::FollowSource(l3, m_madeNames[0], "ARDE_VEXA_L3" + tail);
    wizardpages::FollowSource(l3p, m_madeNames[1], "ARDE_VEXA_L3P" + tail);
    m_editL3->setText(ToQString(l3));
    m_editL3P->setText(ToQString(l3p));
}

void WvUIL3Wizard3::Store(WvL3WizardData& data) const
{
    data.target = ToCString(m_editTarget->text());
    data.l3 = ToCString(m_editL3->text());
    data.l3p = ToCString(m_editL3P->text());
    data.madeNames = m_madeNames;
}

bool WvUIL3Wizard3::validatePage()
{
    // The folder is read from the field itself, so the path typed just now is used rather than the
    // one held in the sheet's data.
    SettleKilledRuns(ToCString(m_editTarget->text()));
    return WvGeneratorPage::validatePage();
}

WvPageCheck WvUIL3Wizard3::Validate(const WvL3WizardData& data) const
{
    if (data.target.IsEmpty())
        return {"Please select outdata path", "idc_1004"};
    if (data.l3.IsEmpty())
        return {"Please input L3 filename", "idc_1003"};
    if (data.l3p.IsEmpty())
        return {"Please input L3P filename", "idc_1008"};
    // Compared without case, since on a file system that ignores case two such names would be the
    // same file.
    if (data.l3.CompareNoCase(data.l3p) == 0)
        return {"Please check L3P filename", "idc_1008"};
    const CString fault = OutputFolderFault(data.target);
    if (!fault.IsEmpty())
        return {fault, "idc_1004"};
    // Each name is paired with the id of its own field, so the fault reported belongs to the name
    // that caused it. The plain-name test comes first, before the name is looked up in the target
    // folder.
    const std::pair<const CString*, const char*> names[] = {{&data.l3, "idc_1003"}, {&data.l3p, "idc_1008"}};
    for (const auto& [name, id] : names) {
        if (!wizardpages::IsOutputName(*name))
            return {"Output file names must be plain file names: " + *name, id};
        if (WvUtil::IsExistFile(data.target, *name))
            return {*name + " file is exist", id};
    }
    return {};
}

// ---- the sheet ----

WvUIL3Wizard::WvUIL3Wizard(WvDataScheduleL3* schedule, QWidget* parent)
    : WvGeneratorWizard(1, parent), m_page1(new WvUIL3Wizard1), m_page2(new WvUIL3Wizard2(schedule)),
      m_page3(new WvUIL3Wizard3)
{
    // The wizard opens with the selection the schedule holds now, which is also what validatePage
    // on the second page last wrote to it. Files, target and names are not taken from the schedule
    // and start empty.
    for (int b = 0; b < WvL3WizardData::kDailyCount; ++b)
        data.daily[b] = schedule->IsSaving(DAILY_COMP, b) ? 1 : 0;
    data.fgi = schedule->IsActivated(FGI);
    data.pp = schedule->IsActivated(PP);
    data.wql = schedule->IsActivated(WQL);
    data.wcv = schedule->IsActivated(WCV);
    data.lcc = schedule->IsActivated(LCC);
    data.areaL3 = schedule->IsActivated(AREA_L3);
    data.merge = schedule->GetMode(DAILY_COMP);
    data.species = schedule->GetMode(FGI);
    addPage(m_page1);
    addPage(m_page2);
    addPage(m_page3);
}
