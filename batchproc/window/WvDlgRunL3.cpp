/*
 * Collects level-2A files and the SST and PAR folders in a dialog, and fills m_job with what the
 * daily run needs. The constructor sets the job's stage and day function once; CheckStart then
 * tests the input and passes the job's two day indexes to the folder checks, and PrepareStart adds
 * the schedule path. The option dialog and the job use the same schedule copy, which lives as long
 * as the dialog. As rows change, the SST and PAR names from the shared file list are copied into
 * the table.
 */
#include "WvDlgRunL3.h"

#include "WvDlgOptionSchedule.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const WvDlgRunFrame::Layout kL3Layout = {
    "L3 Wizard",
    {{"Order", -1}, {"File Path", 280}, {"SST File", 100}, {"PAR File", 100}, {"Status", -1}},
    false,
    "L3 Option...",
    &wvkit::LastValues<WvBatchFolders, WvDlgRunL3>,
};

// Positions in kL3Layout's column list, counted from 0: Order 0, File Path 1, SST File 2, PAR File
// 3. Reordering the columns there means changing these too.
constexpr int kSstColumn = 2;
constexpr int kParColumn = 3;
constexpr int kGroupSize = 8;

}  // namespace

WvDlgRunL3::WvDlgRunL3(const TempFileMaker& makeTemp, QWidget* parent)
    : WvDlgRunFrame(kL3Layout, parent),
      m_scheduleCopy(MakeScheduleCopy(makeTemp, "L3_",
                                    g_pBatchProcView != nullptr ? g_pBatchProcView->GetBatchScheduleL3Path() : CString())),
      m_sst(wvkit::Named(new QLineEdit, "idc_1024")), m_par(wvkit::Named(new QLineEdit, "idc_1025")),
      m_sstPath(wvkit::Named(new QPushButton("SST Path..."), "idc_1028")),
      m_parPath(wvkit::Named(new QPushButton("PAR Path..."), "idc_1029"))
{
    setObjectName("IDD_RUN_L3");
    m_job.stage = WvBatchStageJob::kL3;
    m_job.dayOf = WvBatchSceneDay;
    SetFileDialog("L2A Image File (ARDE_VEXA_L2A_*.he5);;All Files(*.*)", "Open VEXA L2A Image File");
    auto* grid = new QGridLayout;
    grid->addWidget(m_sst, 0, 0);
    grid->addWidget(m_sstPath, 0, 1);
    grid->addWidget(m_par, 1, 0);
    grid->addWidget(m_parPath, 1, 1);
    // Inserting at count - 1 puts the folder fields just above the last item of the frame's body.
    Body()->insertLayout(Body()->count() - 1, grid);
    connect(m_sstPath, &QPushButton::clicked, this, [this] { OnSstPath(); });
    connect(m_parPath, &QPushButton::clicked, this, [this] { OnParPath(); });
    connect(OptionButton(), &QPushButton::clicked, this, [this] { OnOption(); });
}

WvDlgRunL3::~WvDlgRunL3()
{
    if (!m_scheduleCopy.IsEmpty())
        WvUtil::RemoveFile(m_scheduleCopy);
}

void WvDlgRunL3::AddFiles(const CStringArray& chosen)
{
    // The type is read from each file, since the "All Files" filter lets other products be chosen.
    MergeSortedFiles(
        chosen, [](const CString& path) { return WvDataSetUtil::ReadDataSetTypeSub(path) == SUBTYPE_L2A; },
        "L2A data");
}

void WvDlgRunL3::SetSstFolder(const CString& folder)
{
    m_sst->setText(ToQString(folder));
}

void WvDlgRunL3::SetParFolder(const CString& folder)
{
    m_par->setText(ToQString(folder));
}

void WvDlgRunL3::OnSstPath()
{
    BrowseFolder("Please Select SST Folder:", Folders().sst, m_sst);
}

void WvDlgRunL3::OnParPath()
{
    BrowseFolder("Please Select PAR Folder:", Folders().par, m_par);
}

void WvDlgRunL3::OnOption()
{
    WvDlgOptionL3 dialog(m_scheduleCopy);
    dialog.DoModal();
}

bool WvDlgRunL3::CheckStart()
{
    const CString sst = ToCString(m_sst->text());
    const CString par = ToCString(m_par->text());
    // Seven files are refused and eight or more pass; the count need not be a multiple of eight
    // here.
    if (!PassChecks({{GetWorkPath().IsEmpty(), "Work path is empty."},
                     {sst.IsEmpty(), "SST path is empty."},
                     {par.IsEmpty(), "PAR path is empty."},
                     {List()->GetItemCount() < kGroupSize, "Please select input data file(8 count)"}}) ||
        !PassWorkFolder())
        return false;
    // If the SST check fails, the PAR check is skipped and m_job.parIndex stays as it was.
    return PassDayIndex("SST", sst, m_job.sstIndex) && PassDayIndex("PAR", par, m_job.parIndex);
}

bool WvDlgRunL3::PrepareStart()
{
    m_job.schedule = m_scheduleCopy;
    return true;
}

void WvDlgRunL3::OnRowChanged(int row)
{
    const std::vector<WvBatchFileList::Row> rows = m_files->Snapshot();
    // With 8 rows, row 8 is ignored. An empty SST name leaves both cells unchanged, even if a PAR
    // name is set.
    if (row >= static_cast<int>(rows.size()) || rows[row].sst.IsEmpty())
        return;
    List()->InsertItemEx(row, kSstColumn, -1, rows[row].sst.GetString());
    List()->InsertItemEx(row, kParColumn, -1, rows[row].par.GetString());
    FitColumn(kSstColumn, row);
    FitColumn(kParColumn, row);
}

std::vector<QWidget*> WvDlgRunL3::RunControls() const
{
    return {m_sst, m_sstPath, m_par, m_parPath};
}
