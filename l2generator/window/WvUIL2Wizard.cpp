/*
 * Three wizard pages choose a level-1B source, the products to make and the output files, all
 * sharing one WvL2WizardData record held by the sheet. The sheet's constructor fills that record
 * from the schedule and, if a path is given, from the source file. Each page copies the record
 * into its widgets in Load and back in Store, and its validatePage does the work that must succeed
 * before the page is left. Page 1 supplies the scan time and area from which page 3 makes file
 * names; page 2 writes the products, servers and modes to the schedule and saves it.
 */
#include "WvUIL2Wizard.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include "WvL2GeneratorMessages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Works of the level-2 normal schedule the pages name.
enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND };
constexpr int kFirstProductWork = AC;
// Server numbers count from 0, so 0 and 1 pass the check on page 2 and 2 is refused.
constexpr int kMaxServers = 2;

struct ProductBox {
    int work;
    const char* id;
    const char* caption;
    bool enabled;
};

// Row i must describe work i + 2, because Product() turns a work into an index into this table and
// into the products and servers arrays. The rows marked false show their state but cannot be
// clicked.
const ProductBox kProducts[WvL2WizardData::kProductCount] = {
    {AC, "idc_183", "Lw : Water Leaving Radiance", false},
    {BD, "idc_192", "nLw : Normalized Lw", false},
    {RRS, "idc_201", "Rrs : Remote Sensing Reflectance", false},
    {CDOM, "idc_212", "CDOM : Colored Dissolved Organic Matter", true},
    {TSS, "idc_211", "TSS: Total Suspended Sediment Concentration", true},
    {CHL, "idc_210", "CHL: Chlorophyll-a Concentration", true},
    {IOP, "idc_18002", "IOP: Inherent Optical Property", true},
    {KD, "idc_215", "Kd490 : Diffuse attenuation coefficient\nfor downwelling irradiance", true},
    {VIS, "idc_216", "VIS: Underwater Visibility", true},
    {RI, "idc_213", "RI: Redtide Index", true},
    {DUST, "idc_214", "Dust: Yellow Dust", true},
    {LAND, "idc_18063", "Land: Vegetation Index", true},
};

// CHL is work 7 and gives index 5. BF and MASK come before the first product and would give a
// negative index, so they must not be passed.
int Product(int work) { return work - kFirstProductWork; }

}  // namespace

// ---- page 1 ----

WvUIL2Wizard1::WvUIL2Wizard1()
    : WvGeneratorPage("L2 Wizard Step 1 - Open L1B Data"),
      m_editFile(wvkit::Named(new QLineEdit, "idc_137")),
      m_editSummary(wvkit::Named(new QPlainTextEdit, "idc_237"))
{
    m_editFile->setStyleSheet("QLineEdit { color: black; background: white; }");
    // Wide enough for a whole level-1B name of any area, frame and margins aside.
    m_editFile->setMinimumWidth(
        m_editFile->fontMetrics().horizontalAdvance("ARDE_VEXA_L1B_GA99_20071018050000.he5") + 16);
    m_editSummary->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    wvkit::AddFormRow(form, "Source L1B Data File :", m_editFile, {{"idc_151", "...", [this] { OnSource(); }}});
    layout->addLayout(form);
    layout->addWidget(m_editSummary);
}

void WvUIL2Wizard1::OnSource()
{
    const QString path = wizardpages::ChooseFile(this, "Open L1B Data File", "L1B Data File (*.he5)",
                                                 wizardpages::Folders().l1bSource);
    if (!path.isEmpty())
        ChooseSource(ToCString(path));
}

// Opens the file to prove it is readable and takes name, summary, folder, time and area from it.
// On failure these keep the values of the source chosen before, and only the fault text changes.
// With showMessage false the caller has to fetch the reason through GetSourceFault.
bool WvUIL2Wizard1::ChooseSource(const CString& path, bool showMessage)
{
    CString folder, name;
    WvUIUtil::FilterFolderandFilename(path, &folder, &name);
    WvDataSetL1B source(WvDataSet::kModeRead);
    // Cleared first, so that after a successful open no reason from an earlier attempt is left.
    m_strSourceFault.Empty();
    if (!source.OpenDataSet(folder, name, 0)) {
        // A file that cannot be read at all says so; else the library's reason.
        m_strSourceFault =
            ::access(path.GetString(), R_OK) != 0 ? CString(std::strerror(errno)) : source.GetLastError();
        // The library may fail without giving a reason; the message then still ends with one.
        if (m_strSourceFault.IsEmpty())
            m_strSourceFault = "not a level-1B file";
        m_strSourceFault = "Can't read file. check source file\n" + path + "\n" + m_strSourceFault;
        if (showMessage)
            ShowMessage(m_strSourceFault);
        return false;
    }
    // The field shows the bare name while the folder is kept in m_strFolder; validatePage puts the
    // two together again for a typed name.
    m_editFile->setText(ToQString(name));
    m_strOpenedName = name;
    m_editSummary->setPlainText(ToQString(source.GetDatasetSummary()));
    m_strFolder = folder;
    m_tmFile = source.GetFileNameTime();
    m_nArea = source.GetAreaIndex();
    return true;
}

void WvUIL2Wizard1::Load(const WvL2WizardData& data)
{
    m_editFile->setText(ToQString(data.fileName));
    // Marks the loaded name as already opened, so validatePage does not open the file again when
    // the user leaves it as it is.
    m_strOpenedName = data.fileName;
    m_editSummary->setPlainText(ToQString(data.summary));
    m_strFolder = data.folder;
    m_tmFile = data.fileTime;
    m_nArea = data.area;
}

void WvUIL2Wizard1::Store(WvL2WizardData& data) const
{
    data.fileName = ToCString(m_editFile->text());
    data.summary = ToCString(m_editSummary->toPlainText());
    data.folder = m_strFolder;
    data.fileTime = m_tmFile;
    data.area = m_nArea;
}

WvPageCheck WvUIL2Wizard1::Validate(const WvL2WizardData& data) const
{
    // Trims a copy, as the record is const here; a name made of blanks counts as none.
    CString name = data.fileName;
    if (name.Trim().IsEmpty())
        return {"Please select input data file", "idc_137"};
    return {};
}

// Catches a name typed into the field instead of chosen with the button. It has to be opened here,
// since summary, folder, time and area would otherwise still belong to the file opened before.
bool WvUIL2Wizard1::validatePage()
{
    CString typed = ToCString(m_editFile->text());
    typed.Trim();
    // An empty field is left to Validate, which has the message for it.
    if (!typed.IsEmpty() && typed != m_strOpenedName) {
        // A name without a slash is looked for beside the current source: with folder /data,
        // "b.he5" becomes "/data/b.he5". Anything with a slash is taken as a path, and a relative
        // one is resolved against the working directory.
        const CString path = typed.Find('/') < 0 && !m_strFolder.IsEmpty() ? m_strFolder + "/" + typed : typed;
        if (!ChooseSource(ToCString(QFileInfo(ToQString(path)).absoluteFilePath())))
            return false;
    }
    return WvGeneratorPage::validatePage();
}

// ---- page 2 ----

WvUIL2Wizard2::WvUIL2Wizard2(WvDataScheduleL2N* schedule)
    : WvGeneratorPage("L2 Wizard Step 2 - Select Products"), m_pSchedule(schedule)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < WvL2WizardData::kProductCount; ++i) {
        m_boxes[i] = wvkit::Named(new QCheckBox(kProducts[i].caption), kProducts[i].id);
        m_boxes[i]->setEnabled(kProducts[i].enabled);
        // Two boxes to a row: index 5 (CHL) goes to row 2, column 1.
        grid->addWidget(m_boxes[i], i / 2, i % 2);
    }
    // IOP runs whenever the products that need it do.
    m_boxes[Product(IOP)]->setVisible(false);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("* Products relativity\n"
                                 "CDOM(Rrs), TSS(Rrs), CHL(Rrs), IOP(Rrs, CDOM, CHL), Kd490(Rrs, CHL),\n"
                                 "VIS(Kd490), RI(Lw), Dust(L1B), Land(Rrs)"));
    auto* analysis = wvkit::Named(new QPushButton("&Analysis Mode"), "idc_221");
    connect(analysis, &QPushButton::clicked, this, [this] { OnAnalysisMode(); });
    layout->addWidget(analysis, 0, Qt::AlignLeft);
}

// Disabled boxes and the hidden IOP box are set as well, since Store reads every box back and
// would otherwise switch those products off.
void WvUIL2Wizard2::Load(const WvL2WizardData& data)
{
    for (int i = 0; i < WvL2WizardData::kProductCount; ++i)
        m_boxes[i]->setChecked(data.products[i] != 0);
    // Servers, modes and masks have no widgets on this page; the members carry them from Load to
    // Store, and the analysis dialog changes the last two.
    m_servers = data.servers;
    m_modes = data.modes;
    m_masks = data.masks;
}

void WvUIL2Wizard2::Store(WvL2WizardData& data) const
{
    for (int i = 0; i < WvL2WizardData::kProductCount; ++i)
        data.products[i] = m_boxes[i]->isChecked() ? 1 : 0;
    data.servers = m_servers;
    data.modes = m_modes;
    data.masks = m_masks;
}

WvPageCheck WvUIL2Wizard2::Validate(const WvL2WizardData& data) const
{
    for (int server : data.servers) {
        if (server >= kMaxServers) {
            CString text;
            text.Format("Maximum server count  is %d.", kMaxServers);
            // The second member is left empty because this page has no field for a server number.
            return {text, {}};
        }
    }
    return {};
}

void WvUIL2Wizard2::OnAnalysisMode()
{
    WvUIDlgAnalMode dialog(WvUIDlgAnalMode::GeneratorBuild);
    dialog.SetModes(m_modes);
    dialog.SetOptionMasks(m_masks);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Changed only after OK, and only in the page; the record gets them through Store and the
    // schedule in validatePage.
    m_modes = dialog.GetModes();
    m_masks = dialog.GetOptionMasks();
}

// Checks the choice in two stages and only then changes the schedule, so a refused page leaves the
// schedule untouched.
bool WvUIL2Wizard2::validatePage()
{
    // Works on a copy of the sheet's record, so the product check sees the current ticks while the
    // record itself stays as it was.
    WvL2WizardData edited = Sheet().data;
    Store(edited);
    const auto& p = edited.products;
    // Looks a product up by work number. The order check below takes its arguments in an order of
    // its own, IOP before CDOM and RI before VIS, so each is named rather than passed in a loop.
    auto on = [&](int work) { return p[Product(work)]; };
    // It shows its own message.
    if (!m_pSchedule->CheckProductOrder(1, 1, on(AC), on(BD), on(RRS), on(IOP), on(CDOM), on(TSS), on(CHL), on(KD),
                                        on(RI), on(VIS), on(DUST), on(LAND)))
        return false;
    if (!WvGeneratorPage::validatePage())
        return false;
    // BF and MASK have no box; they are always switched on and always placed on server 0.
    m_pSchedule->SetActivate(BF, 1);
    m_pSchedule->SetActivate(MASK, 1);
    // Runs over works 2 to 13, which Product() maps to boxes 0 to 11.
    for (int w = AC; w <= LAND; ++w)
        m_pSchedule->SetActivate(w, on(w));
    m_pSchedule->SetAutoSaving(on(AC), on(BD), on(RRS), on(IOP));
    m_pSchedule->SetServerID(BF, 0);
    m_pSchedule->SetServerID(MASK, 0);
    for (int w = AC; w <= LAND; ++w)
        m_pSchedule->SetServerID(w, edited.servers[Product(w)]);
    // The analysis arrays are ordered by dialog position, not by work, so each index is translated
    // first: position 1 sets the mode and mask of work 7.
    for (int position = 0; position < ANAL_WORK_COUNT; ++position) {
        const int work = WvUIDlgAnalMode::WorkOf(position);
        m_pSchedule->SetMode(work, edited.modes[position]);
        m_pSchedule->SetModeSave(work, static_cast<int>(edited.masks[position]));
    }
    // Comes last so that the file holds all the settings above. If writing fails the page stays
    // open with the schedule object already changed; trying again sets every value anew.
    if (!m_pSchedule->WriteParameters()) {
        ShowMessage("Failed to write the schedule file " + m_pSchedule->GetPathname());
        return false;
    }
    return true;
}

// ---- page 3 ----

WvUIL2Wizard3::WvUIL2Wizard3()
    : WvGeneratorPage("L2 Wizard Step 3 - Select Target"),
      m_editScanTime(wvkit::Named(new QLineEdit, "idc_144")),
      m_editTarget(wvkit::Named(new QLineEdit, "idc_140"))
{
    wizardpages::ReadOnlyField(m_editScanTime);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Scan Time:", m_editScanTime);
    wvkit::AddFormRow(form, "Target Path :", m_editTarget,
                      {{"idc_142", "...",
                        [this] { wizardpages::BrowseFolder(this, m_editTarget, wizardpages::Folders().l2Target); }}});
    // The order L2A, L2B, L2C, L2P is shared by the names and madeNames arrays, the level prefixes
    // in Load and the ids in Validate; a change has to be made in all of them.
    const char* ids[4] = {"idc_141", "idc_143", "idc_145", "idc_1017"};
    const char* labels[4] = {"L2A :", "L2B :", "L2C :", "L2P :"};
    for (int i = 0; i < 4; ++i) {
        m_editNames[i] = wvkit::Named(new QLineEdit, ids[i]);
        form->addRow(labels[i], m_editNames[i]);
    }
    layout->addLayout(form);
    // Data, image, browse: the same order in which the sheet's constructor fills the save array.
    const char* saveIds[3] = {"idc_1217", "idc_1218", "idc_1219"};
    const char* saveTexts[3] = {"Save each product data file", "Save each product image file", "Save browsing image"};
    for (int i = 0; i < 3; ++i) {
        m_saves[i] = wvkit::Named(new QCheckBox(saveTexts[i]), saveIds[i]);
        layout->addWidget(m_saves[i]);
    }
}

void WvUIL2Wizard3::Load(const WvL2WizardData& data)
{
    m_editScanTime->setText(ToQString(data.fileTime.Format("%Y-%m-%d %H:%M:%S")));
    m_editTarget->setText(ToQString(data.target));
    // The common end of all four names: a scan at 05:00:00 on 2007-10-18 gives the area text
    // followed by "_20071018050000.he5". Only the level prefix differs.
    const CString tail = WvUIUtil::GetAreaText(data.area) + data.fileTime.Format("_%Y%m%d%H%M%S") + ".he5";
    const char* levels[4] = {"ARDE_VEXA_L2A", "ARDE_VEXA_L2B", "ARDE_VEXA_L2C", "ARDE_VEXA_L2P"};
    for (int i = 0; i < 4; ++i) {
        // Each name is handed over together with the name made for it earlier and the one that
        // fits the present source, so a change of source on page 1 can be followed here.
        CString name = data.names[i];
        m_madeNames[i] = data.madeNames[i];
        wizardpages::FollowSource(name, m_madeNames[i], levels[i] + tail);
        m_editNames[i]->setText(ToQString(name));
    }
    for (int i = 0; i < 3; ++i)
        m_saves[i]->setChecked(data.save[i] != 0);
}

void WvUIL2Wizard3::Store(WvL2WizardData& data) const
{
    data.target = ToCString(m_editTarget->text());
    for (int i = 0; i < 4; ++i)
        data.names[i] = ToCString(m_editNames[i]->text());
    // Kept in the record beside the names, so that the next Load still has the generated name to
    // go with each field.
    data.madeNames = m_madeNames;
    for (int i = 0; i < 3; ++i)
        data.save[i] = m_saves[i]->isChecked() ? 1 : 0;
}

bool WvUIL2Wizard3::validatePage()
{
    // Has to come before the base class call, so that the page's checks look at the target folder
    // after this has dealt with it.
    SettleKilledRuns(ToCString(m_editTarget->text()));
    return WvGeneratorPage::validatePage();
}

// Goes from the folder to the single names and then to the names compared with each other, and
// stops at the first fault. The second member of each answer is the id of the field at fault.
WvPageCheck WvUIL2Wizard3::Validate(const WvL2WizardData& data) const
{
    const char* ids[4] = {"idc_141", "idc_143", "idc_145", "idc_1017"};
    if (data.target.IsEmpty())
        return {"Please select outdata path", "idc_140"};
    // A folder the run cannot write into is refused while the wizard is open.
    const CString fault = OutputFolderFault(data.target);
    if (!fault.IsEmpty())
        return {fault, "idc_140"};
    for (int i = 0; i < 4; ++i) {
        // Tested before the existence check, which joins the name to the target folder and so
        // needs a plain file name.
        if (!wizardpages::IsOutputName(data.names[i]))
            return {"Output file names must be plain file names: " + data.names[i], ids[i]};
        if (WvUtil::IsExistFile(data.target, data.names[i]))
            return {data.names[i] + " file is exist", ids[i]};
    }
    // Compares each pair once, ignoring case, so "A.he5" and "a.he5" clash; the later field of the
    // pair is the one reported.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (data.names[i].CompareNoCase(data.names[j]) == 0)
                return {"The same file name exists .", ids[j]};
    return {};
}

// ---- the sheet ----

WvUIL2Wizard::WvUIL2Wizard(const CString& l1bPath, WvDataScheduleL2N* schedule, int saveData, int saveImage,
                           int saveBrowse, QWidget* parent)
    : WvGeneratorWizard(0, parent), m_page1(new WvUIL2Wizard1), m_page2(new WvUIL2Wizard2(schedule)),
      m_page3(new WvUIL2Wizard3)
{
    // A path given by the caller is opened without a message box. If that fails the wizard still
    // opens with no source, and the reason stays in m_strSourceFault for the caller.
    if (!l1bPath.IsEmpty()) {
        if (m_page1->ChooseSource(l1bPath, false))
            m_page1->Store(data);
        else
            m_strSourceFault = m_page1->GetSourceFault();
    }
    // The products as the schedule holds them; the AC mode is fixed and IOP
    // always runs.
    for (int w = AC; w <= LAND; ++w) {
        data.products[Product(w)] = schedule->IsActivated(w) ? 1 : 0;
        data.servers[Product(w)] = schedule->GetServerID(w);
    }
    // Translates dialog positions to schedule works, the reverse of what page 2 does when it
    // writes them back.
    for (int position = 0; position < ANAL_WORK_COUNT; ++position) {
        const int work = WvUIDlgAnalMode::WorkOf(position);
        data.modes[position] = schedule->GetMode(work);
        data.masks[position] = static_cast<DWORD>(schedule->GetModeSave(work));
    }
    // Set after the loops above, because they would overwrite both values with what the schedule
    // holds.
    data.modes[ANAL_AC] = 1;
    data.products[Product(IOP)] = 1;
    data.save = {saveData, saveImage, saveBrowse};
    // The order of these calls is the order of the steps: source, products, target.
    addPage(m_page1);
    addPage(m_page2);
    addPage(m_page3);
}
