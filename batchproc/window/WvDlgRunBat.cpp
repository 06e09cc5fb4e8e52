/*
 * Runs a list of files through up to five stages: divide, L2, L3, export and observation points.
 * The constructor builds a box of controls for each stage and makes private copies of the batch
 * schedules, which the option dialogs edit. A start goes through CheckStart, which refuses bad
 * input and fills the day indexes, points and stage list, and then PrepareStart, which copies the
 * remaining settings into m_pipeline and checks the output names. The workers' loops share that
 * pipeline, and RunSummary reads it, so it has to outlive them.
 */
#include "WvDlgRunBat.h"

#include "WvBatchProcLog.h"
#include "WvDlgEditArea.h"
#include "WvDlgOptionAllData.h"
#include "WvDlgOptionSchedule.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvBatchProc/WvObserverData.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using P = WvBatchPipeline;

// The file path is column 1, the index by which CheckStart reads the rows back.
const WvDlgRunFrame::Layout kLayout = {
    "Batch Processing Wizard",
    {{"Order", -1}, {"File Path", 430}, {"Status", 90}},
    false,
    nullptr,
    &wvkit::LastValues<WvBatchFolders, WvDlgRunBat>,
};

struct StageBox {
    const char* id;
    const char* text;
};
// Indexed by stage number, so the entries have to stay in the order of the pipeline's stages.
constexpr StageBox kEnable[P::kStageCount] = {
    {"idc_1100", "Enable Divide Area"}, {"idc_1079", "Enable L2"},
    {"idc_1073", "Enable L3"},          {"idc_1075", "Enable Export"},
    {"idc_1077", "Enable Observation Point"},
};

// The number beside each text is its item data, which PrepareStart passes to the pipeline; the
// texts are only for display.
WvComboBoxEx* Combo(const char* id, std::initializer_list<std::pair<const char*, long>> entries, long selected)
{
    auto* box = wvkit::Named(new WvComboBoxEx, id);
    for (const auto& [text, data] : entries)
        box->InsertItemEx(-1, text, data);
    box->SelecteItem(static_cast<unsigned long>(selected));
    return box;
}

}  // namespace

// Each wizard works on schedule copies of its own, which the destructor removes. Without a view
// there is no batch schedule to name, so the source path is empty.
WvDlgRunBat::WvDlgRunBat(const TempFileMaker& makeTemp, QWidget* parent)
    : WvDlgRunFrame(kLayout, parent),
      m_scheduleL2(MakeScheduleCopy(makeTemp, "L2_",
                                    g_pBatchProcView != nullptr ? g_pBatchProcView->GetBatchScheduleL2Path() : CString())),
      m_scheduleL3(MakeScheduleCopy(makeTemp, "L3_",
                                    g_pBatchProcView != nullptr ? g_pBatchProcView->GetBatchScheduleL3Path() : CString()))
{
    setObjectName("IDD_RUN_BAT");
    if (g_pBatchProcView != nullptr) {
        g_pBatchProcView->GetExportCodes(m_exportCodes);
        g_pBatchProcView->GetObserverCodes(m_observerCodes);
    }
    auto* grid = new QGridLayout;
    std::array<QGroupBox*, P::kStageCount> groups{};
    for (int s = 0; s < P::kStageCount; ++s) {
        groups[s] = new QGroupBox;
        m_enable[s] = wvkit::Named(new QCheckBox(kEnable[s].text), kEnable[s].id);
        m_enable[s]->setChecked(true);
        // Qt emits clicked for the user's clicks but not for setChecked, so code that sets the
        // boxes has to call OnEnable itself, as SetEnabledStages does.
        connect(m_enable[s], &QCheckBox::clicked, this, [this] { OnEnable(); });
        // Two boxes to a row: stage 3 lands in row 1, column 1, and stage 4 alone in row 2.
        grid->addWidget(groups[s], s / 2, s % 2);
    }
    // Controls placed through add are remembered under their stage, and OnEnable, RunControls and
    // OnRunEnded work on that record. A new stage control placed directly in the layout would stay
    // outside all three.
    auto add = [this](int stage, QGridLayout* layout, QWidget* widget, int row, int column) {
        layout->addWidget(widget, row, column);
        m_stageControls[stage].push_back(widget);
    };
    auto labelled = [](QGridLayout* layout, const char* label, int row, int column) {
        layout->addWidget(new QLabel(label), row, column);
    };

    // Divide.
    auto* divide = new QGridLayout(groups[P::kDivide]);
    divide->addWidget(m_enable[P::kDivide], 0, 0, 1, 2);
    const char* areaIds[] = {"idc_1022", "idc_1025", "idc_1030", "idc_1032"};
    const char* areaLabels[] = {"UpperLeft X :", "UpperLeft Y :", "LowerRight X:", "LowerRight Y:"};
    // The fields run left, top, right, bottom, the order ReadAreaFields expects, and fill the grid
    // by columns: i = 1 goes to row 2, columns 0 and 1, and i = 2 to row 1, columns 2 and 3.
    for (int i = 0; i < 4; ++i) {
        m_area[i] = wvkit::Named(new QLineEdit, areaIds[i]);
        m_area[i]->setValidator(new QIntValidator(0, 1 << 30, m_area[i]));
        labelled(divide, areaLabels[i], 1 + i % 2, (i / 2) * 2);
        add(P::kDivide, divide, m_area[i], 1 + i % 2, (i / 2) * 2 + 1);
    }
    auto* detail = wvkit::NamedButton("idc_1034", "Detail...");
    auto* import = wvkit::NamedButton("idc_1035", "Import...");
    add(P::kDivide, divide, detail, 3, 1);
    add(P::kDivide, divide, import, 3, 3);
    connect(detail, &QPushButton::clicked, this, [this] { OnDetail(); });
    connect(import, &QPushButton::clicked, this, [this] { OnImport(); });
    SetArea(CRect(0, 0, 5566, 5684));

    // Level 2.
    auto* l2 = new QGridLayout(groups[P::kL2]);
    l2->addWidget(m_enable[P::kL2], 0, 0);
    auto* l2Option = wvkit::NamedButton("idc_1081", "L2 Option...");
    add(P::kL2, l2, l2Option, 0, 1);
    connect(l2Option, &QPushButton::clicked, this, [this] { OnOptionL2(); });

    // Level 3.
    auto* l3 = new QGridLayout(groups[P::kL3]);
    l3->addWidget(m_enable[P::kL3], 0, 0);
    auto* l3Option = wvkit::NamedButton("idc_1053", "L3 Option...");
    add(P::kL3, l3, l3Option, 0, 2);
    m_sst = wvkit::Named(new QLineEdit, "idc_1044");
    m_par = wvkit::Named(new QLineEdit, "idc_1045");
    auto* sstPath = wvkit::NamedButton("idc_1049", "Path...");
    auto* parPath = wvkit::NamedButton("idc_1050", "Path...");
    labelled(l3, "SST Path :", 1, 0);
    add(P::kL3, l3, m_sst, 1, 1);
    add(P::kL3, l3, sstPath, 1, 2);
    labelled(l3, "PAR Path :", 2, 0);
    add(P::kL3, l3, m_par, 2, 1);
    add(P::kL3, l3, parPath, 2, 2);
    connect(l3Option, &QPushButton::clicked, this, [this] { OnOptionL3(); });
    connect(sstPath, &QPushButton::clicked, this, [this] { OnSstPath(); });
    connect(parPath, &QPushButton::clicked, this, [this] { OnParPath(); });

    // Export.
    auto* exp = new QGridLayout(groups[P::kExport]);
    exp->addWidget(m_enable[P::kExport], 0, 0, 1, 3);
    namespace C = WvBatchCommands;
    m_exportType = Combo("idc_1082",
                         {{"JPG Image", C::kJpg}, {"BMP Image", C::kBmp}, {"Text", C::kText},
                          {"Binary", C::kBinary}, {"ENVI", C::kEnvi}},
                         C::kJpg);
    auto* expOption = wvkit::NamedButton("idc_1056", "Option...");
    labelled(exp, "Export Type :", 1, 0);
    add(P::kExport, exp, m_exportType, 1, 1);
    add(P::kExport, exp, expOption, 1, 2);
    connect(expOption, &QPushButton::clicked, this, [this] { OnOptionExport(); });

    // Observation point.
    auto* obs = new QGridLayout(groups[P::kObserver]);
    obs->addWidget(m_enable[P::kObserver], 0, 0, 1, 3);
    m_window = Combo("idc_1062", {{"1x1", 0}, {"3x3", 1}}, 1);
    auto* obsOption = wvkit::NamedButton("idc_1064", "Option...");
    m_observationFile = wvkit::Named(new QLineEdit, "idc_1059");
    auto* obsFile = wvkit::NamedButton("idc_1080", "File...");
    labelled(obs, "Export Type :", 1, 0);
    add(P::kObserver, obs, m_window, 1, 1);
    add(P::kObserver, obs, obsOption, 1, 2);
    labelled(obs, "Observation File :", 2, 0);
    add(P::kObserver, obs, m_observationFile, 2, 1);
    add(P::kObserver, obs, obsFile, 2, 2);
    connect(obsOption, &QPushButton::clicked, this, [this] { OnOptionObserver(); });
    connect(obsFile, &QPushButton::clicked, this, [this] { OnObservationFile(); });

    // Inserted before the last item of the frame's body, which stays at the bottom.
    Body()->insertLayout(Body()->count() - 1, grid);
    // Kept as a replaceable function, so EditCodes does not depend on the dialog itself. It
    // reports the closing result and the saved flag separately because the two callers weigh them
    // differently, and it touches codes only after a save.
    m_bandDialog = [](CArray<int>& codes, int& result, int& saved) {
        WvDlgOptionAllData dialog(&codes);
        result = dialog.DoModal();
        saved = dialog.m_nSaved;
        if (saved)
            codes.Copy(dialog.m_codes);
    };
}

WvDlgRunBat::~WvDlgRunBat()
{
    // The workers read the pipeline: they end before it goes.
    m_flags->stop = 1;
    m_workers.reset();
    // Removed only after the workers have gone, since the pipeline they read holds these paths. An
    // empty path means there is no copy to remove.
    for (const CString& copy : {m_scheduleL2, m_scheduleL3})
        if (!copy.IsEmpty())
            WvUtil::RemoveFile(copy);
}

void WvDlgRunBat::AddFiles(const CStringArray& chosen)
{
    // Only files whose data set type is recognised, a result of 0 or more, are taken into the
    // list.
    MergeSortedFiles(
        chosen, [](const CString& path) { return WvDataSetUtil::ReadDataSetTypeSub(path) >= 0; },
        "data");
}

void WvDlgRunBat::OnEnable()
{
    // The stage boxes themselves are not among the controls, so a stage that is switched off can
    // be switched on again.
    for (int s = 0; s < P::kStageCount; ++s)
        for (QWidget* control : m_stageControls[s])
            control->setEnabled(m_enable[s]->isChecked());
}

void WvDlgRunBat::SetEnabledStages(std::initializer_list<int> stages)
{
    // All boxes are cleared first, so the stages given are the whole choice and not an addition to
    // it. Each has to be a valid stage index; an empty list leaves nothing ticked, and CheckStart
    // then refuses to start.
    for (QCheckBox* box : m_enable)
        box->setChecked(false);
    for (int s : stages)
        m_enable[s]->setChecked(true);
    OnEnable();
}

CRect WvDlgRunBat::GetArea() const
{
    return ReadAreaFields(m_area);
}

void WvDlgRunBat::SetArea(const CRect& area)
{
    ShowAreaFields(m_area, area);
}

void WvDlgRunBat::SetSstFolder(const CString& folder)
{
    m_sst->setText(ToQString(folder));
}

void WvDlgRunBat::SetParFolder(const CString& folder)
{
    m_par->setText(ToQString(folder));
}

void WvDlgRunBat::SetObservationFile(const CString& path)
{
    m_observationFile->setText(ToQString(path));
}

void WvDlgRunBat::OnDetail()
{
    WvDlgEditArea dialog(GetArea(), AreaFile());
    // A cancelled dialog returns no rectangle and leaves the fields alone.
    if (const auto area = dialog.DoModal())
        SetArea(*area);
}

void WvDlgRunBat::OnImport()
{
    const QString path = QFileDialog::getOpenFileName(this, "Import Divide Area Info", {}, "Divide Area PreSet(*.ini)");
    if (!path.isEmpty())
        ImportArea(ToCString(path));
}

void WvDlgRunBat::ImportArea(const CString& path)
{
    // A missing preset is a failed import, not the default list.
    WvDataParmDP preset(0);
    if (!preset.SetPathnameAndCheck(path) || !preset.ReadParameters()) {
        WvUtil::AfxMessageBox("%s", "Import Failed");
        return;
    }
    // Only the first area of the preset is used. A preset that reads but holds no area changes
    // nothing and shows no message.
    if (const WvArea* area = preset.GetParameter(0))
        SetArea(CRect(area->m_nLeft, area->m_nTop, area->m_nRight, area->m_nBottom));
}

void WvDlgRunBat::OnOptionL2()
{
    // With no batch path given, the dialog takes the view's, so Save updates both this wizard's
    // copy and the schedule later wizards start from.
    WvDlgOptionL2 dialog(m_scheduleL2);
    dialog.DoModal();
}

void WvDlgRunBat::OnOptionL3()
{
    WvDlgOptionL3 dialog(m_scheduleL3);
    dialog.DoModal();
}

// Edits a copy, so codes changes only when the result is taken. If the user saves and then
// dismisses the dialog without accepting it, saved is 1 and result is IDCANCEL: with needIdOk
// false the edit is taken, with true it is dropped and the method returns false.
bool WvDlgRunBat::EditCodes(CArray<int>& codes, bool needIdOk)
{
    CArray<int> edited;
    edited.Copy(codes);
    int result = IDCANCEL, saved = 0;
    m_bandDialog(edited, result, saved);
    if (!saved || (needIdOk && result != IDOK))
        return false;
    codes.Copy(edited);
    return true;
}

void WvDlgRunBat::OnOptionExport()
{
    // Saved options hold however the dialog was closed.
    if (!EditCodes(m_exportCodes, false) || g_pBatchProcView == nullptr)
        return;
    // The wizard's own list has already changed at this point, so without a view the choice still
    // holds for its runs. With one, the shared list is updated first and then written to its file;
    // a failed write is reported, but both lists keep the new codes.
    g_pBatchProcView->SetExportCodes(m_exportCodes);
    if (!g_pBatchProcView->ExportCodeList(g_pBatchProcView->Settings().GetExportCodesPath(), m_exportCodes))
        LogError("Could not write %s", g_pBatchProcView->Settings().GetExportCodesPath().GetString());
}

void WvDlgRunBat::OnOptionObserver()
{
    // Unlike the export codes, these are taken only when the dialog was also closed with IDOK.
    if (!EditCodes(m_observerCodes, true) || g_pBatchProcView == nullptr)
        return;
    g_pBatchProcView->SetObserverCodes(m_observerCodes);
    if (!g_pBatchProcView->ExportCodeList(g_pBatchProcView->Settings().GetObserverCodesPath(), m_observerCodes))
        LogError("Could not write %s", g_pBatchProcView->Settings().GetObserverCodesPath().GetString());
}

void WvDlgRunBat::OnSstPath()
{
    BrowseFolder("Please Select SST Folder:", Folders().sst, m_sst);
}

void WvDlgRunBat::OnParPath()
{
    BrowseFolder("Please Select PAR Folder:", Folders().par, m_par);
}

void WvDlgRunBat::OnObservationFile()
{
    const QString path = QFileDialog::getOpenFileName(this, {}, {}, "Observation File (*.txt);;All Files(*.*)");
    if (!path.isEmpty())
        m_observationFile->setText(path);
}

// Stops at the first check that fails. On the way it fills the parts of the pipeline that come
// from reading input, namely the day indexes, the observation points and the stage list, so
// PrepareStart may run only after this has returned true.
bool WvDlgRunBat::CheckStart()
{
    // Each pair is a condition that forbids the start and the message for it.
    if (!PassChecks({{List()->GetItemCount() == 0, "L1B file is empty."},
                     {GetWorkPath().IsEmpty(), "Work path is empty."}}))
        return false;
    // Every stage writes into the work folder, also those naming nothing
    // before the run.
    if (!PassWorkFolder())
        return false;
    // The SST and PAR folders matter to L3 alone, so they may stay empty while that stage is off.
    if (m_enable[P::kL3]->isChecked()) {
        const CString sst = ToCString(m_sst->text());
        const CString par = ToCString(m_par->text());
        if (!PassChecks({{sst.IsEmpty(), "SST path is empty."}, {par.IsEmpty(), "PAR path is empty."}}))
            return false;
        if (!PassDayIndex("SST", sst, m_pipeline.sstIndex) || !PassDayIndex("PAR", par, m_pipeline.parIndex))
            return false;
    }
    if (m_enable[P::kObserver]->isChecked()) {
        const CString file = ToCString(m_observationFile->text());
        if (!PassChecks({{file.IsEmpty(), "Observation file is empty."}}))
            return false;
        // An earlier start may have left its points here, and they must not mix with those of this
        // file.
        m_pipeline.points.clear();
        CString message;
        if (!ReadObservationFile(file, m_pipeline.points, &message)) {
            LogMessage("%s", message.GetString());
            return false;
        }
        // The points are matched against the full file list before any worker starts, with the
        // paths in row order.
        std::vector<CString> paths;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            paths.push_back(List()->GetItemText(row, 1));
        WvBatchMatchObservations(m_pipeline.points, paths);
    }
    // Built in ascending stage order whatever order the boxes were ticked in. With only L2 and
    // Export ticked it holds those two, L2 first, and PrepareStart begins with that one.
    m_pipeline.stages.clear();
    for (int s = 0; s < P::kStageCount; ++s)
        if (m_enable[s]->isChecked())
            m_pipeline.stages.push_back(s);
    // With no stage ticked the start is refused without a message; front() in PrepareStart relies
    // on the list not being empty.
    return !m_pipeline.stages.empty();
}

bool WvDlgRunBat::PrepareStart()
{
    WvBatchPipeline& p = m_pipeline;
    // Results and claimed names of an earlier run are cleared here, because the pipeline object is
    // used again for each run of this wizard.
    p.current = p.stages.front();
    p.level3Products.clear();
    p.claimed.clear();
    p.ended.clear();
    p.programFolder = m_programFolder;
    p.workPath = GetWorkPath();
    // Areas, codes and combo choices are copied by value, so the workers read the pipeline and
    // never the widgets, which belong to the GUI thread.
    p.area = GetArea();
    p.scheduleL2 = m_scheduleL2;
    p.scheduleL3 = m_scheduleL3;
    p.exportType = static_cast<int>(m_exportType->GetSelectedItemData());
    p.exportCodes.Copy(m_exportCodes);
    p.observerCodes.Copy(m_observerCodes);
    p.window = static_cast<int>(m_window->GetSelectedItemData());
    p.lockPath = WvBatchObserverLockPath();
    // Set only when empty, so a function put there beforehand stays in use.
    if (!p.dayOf)
        p.dayOf = WvBatchSceneDay;
    p.log = m_job.log;
    // The names known before the run: a row's divided file and the export
    // of its own file. Those of the products are claimed as the run names
    // them.
    return MayWriteRows([&p](const CString& file) {
        // With Divide and Export on, a row yields its divided file and then the export files made
        // from that file. With only L2 on, the list is empty and nothing is checked for the row at
        // this point.
        std::vector<CString> names;
        if (p.Enabled(P::kDivide))
            names.push_back(p.InputOf(file));
        if (p.Enabled(P::kExport)) {
            namespace C = WvBatchCommands;
            // One export can write several files, depending on its type, so each name is checked.
            for (const CString& name : C::ExportFiles(C::ExportOutput(p.workPath, p.InputOf(file), p.exportType),
                                                      p.exportType))
                names.push_back(name);
        }
        return names;
    });
}

WvBatchWorkerRequest::Loop WvDlgRunBat::WorkerLoop()
{
    // The pipeline is the run's shared state, which the summary reads after
    // the last worker; the destructor ends the workers before it goes.
    return [&pipeline = m_pipeline](WvBatchFileList& list, const WvBatchRunFlags& flags) {
        // Every worker gets this same pipeline by reference, while the list and flags come from
        // its own request.
        return WvBatchProcessStages(pipeline, list, flags);
    };
}

std::vector<QWidget*> WvDlgRunBat::RunControls() const
{
    // The stage boxes come along with the controls they govern, so a change of stages is covered
    // too.
    std::vector<QWidget*> controls(m_enable.begin(), m_enable.end());
    for (const std::vector<QWidget*>& stage : m_stageControls)
        controls.insert(controls.end(), stage.begin(), stage.end());
    return controls;
}

// An unticked stage's controls are therefore enabled after a run, until the next click on a stage
// box runs OnEnable and sets them by their boxes again.
void WvDlgRunBat::OnRunEnded()
{
    // Every stage control comes back, whatever its box says.
    for (const std::vector<QWidget*>& stage : m_stageControls)
        for (QWidget* control : stage)
            control->setEnabled(true);
}

CString WvDlgRunBat::RunSummary(bool stopped) const
{
    // Joins the rows' final states from the shared file list with what the pipeline gathered
    // during the run, so it belongs after the last worker's end.
    return m_pipeline.Summary(m_files->Snapshot(), stopped);
}
