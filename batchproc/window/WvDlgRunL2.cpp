/*
 * Adds to the common batch frame what the L2 stage needs: a list that takes only L1B files, an
 * optional rectangle to cut from each file first, and a private copy of the schedule. The four
 * edit fields are the rectangle's only store, so the area dialog and the start of a run both go
 * through GetArea. The option dialog works on the schedule copy, and PrepareStart hands that
 * copy's path to the job together with the rectangle.
 */
#include "WvDlgRunL2.h"

#include "WvDlgEditArea.h"
#include "WvDlgOptionSchedule.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const WvDlgRunFrame::Layout kL2Layout = {
    "L2 Wizard",
    {{"Order", -1}, {"File Path", 480}, {"Status", -1}},
    false,
    "L2 Option...",
    &wvkit::LastValues<WvBatchFolders, WvDlgRunL2>,
};

// The last column and row of a full level-1B image.
constexpr int kLastColumn = 5566;
// Both count from zero, so a full image is 5567 columns by 5685 rows.
constexpr int kLastRow = 5684;

}  // namespace

WvDlgRunL2::WvDlgRunL2(const TempFileMaker& makeTemp, QWidget* parent)
    : WvDlgRunFrame(kL2Layout, parent),
      m_scheduleCopy(MakeScheduleCopy(makeTemp, "L2_",
                                    g_pBatchProcView != nullptr ? g_pBatchProcView->GetBatchScheduleL2Path() : CString())),
      m_divide(wvkit::Named(new QCheckBox("Enable Divide Area"), "idc_1038")),
      m_detail(wvkit::Named(new QPushButton("Detail"), "idc_1034"))
{
    setObjectName("IDD_RUN_L2");
    m_job.stage = WvBatchStageJob::kL2;
    SetFileDialog("L1B Image File (*_L1B_*.he5);;All Files(*.*)", "Open VEXA L1B Image File");
    const char* ids[] = {"idc_1022", "idc_1025", "idc_1030", "idc_1032"};
    const char* labels[] = {"UpperLeft X :", "UpperLeft Y :", "LowerRight X:", "LowerRight Y:"};
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_divide, 0, 0, 1, 2);
    grid->addWidget(m_detail, 0, 3);
    // Fills the grid column by column: i = 1 (upper left Y) lands in row 2, columns 0 and 1, and i
    // = 2 (lower right X) in row 1, columns 2 and 3.
    for (int i = 0; i < 4; ++i) {
        m_rect[i] = wvkit::Named(new QLineEdit, ids[i]);
        m_rect[i]->setValidator(new QIntValidator(0, 1 << 30, m_rect[i]));
        grid->addWidget(new QLabel(labels[i]), 1 + i % 2, (i / 2) * 2);
        grid->addWidget(m_rect[i], 1 + i % 2, (i / 2) * 2 + 1);
    }
    TopRow()->insertWidget(2, box);
    SetArea(CRect(0, 0, kLastColumn, kLastRow));
    // clicked fires for the user's clicks but not for setChecked, so code that changes the box
    // must call OnEnableDivide itself.
    connect(m_divide, &QCheckBox::clicked, this, [this] { OnEnableDivide(); });
    connect(m_detail, &QPushButton::clicked, this, [this] { OnDetail(); });
    connect(OptionButton(), &QPushButton::clicked, this, [this] { OnOption(); });
    // The box starts unchecked, so this first call greys out the fields and the Detail button.
    OnEnableDivide();
}

WvDlgRunL2::~WvDlgRunL2()
{
    // The path is empty when no temporary file could be made.
    if (!m_scheduleCopy.IsEmpty())
        WvUtil::RemoveFile(m_scheduleCopy);
}

CRect WvDlgRunL2::GetArea() const
{
    return ReadAreaFields(m_rect);
}

void WvDlgRunL2::SetArea(const CRect& area)
{
    ShowAreaFields(m_rect, area);
}

// The file dialog also offers all files, so each chosen file's product type is read rather than
// trusting its name.
void WvDlgRunL2::AddFiles(const CStringArray& chosen)
{
    MergeSortedFiles(
        chosen, [](const CString& path) { return WvDataSetUtil::ReadDataSetTypeSub(path) == SUBTYPE_L1B; },
        "L1B data");
}

void WvDlgRunL2::OnEnableDivide()
{
    const bool on = m_divide->isChecked();
    for (QLineEdit* edit : m_rect)
        edit->setEnabled(on);
    m_detail->setEnabled(on);
}

void WvDlgRunL2::OnDetail()
{
    WvDlgEditArea dialog(GetArea(), AreaFile());
    if (const auto area = dialog.DoModal())
        SetArea(*area);
}

void WvDlgRunL2::OnOption()
{
    WvDlgOptionL2 dialog(m_scheduleCopy);
    dialog.DoModal();
}

bool WvDlgRunL2::CheckStart()
{
    // The folder is tested last, and only once the path is known not to be empty.
    return PassChecks({{GetWorkPath().IsEmpty(), "Work path is empty."},
                       {List()->GetItemCount() == 0, "L1B file is empty."}}) &&
           PassWorkFolder();
}

bool WvDlgRunL2::PrepareStart()
{
    m_job.divideFirst = m_divide->isChecked();
    m_job.rect = GetArea();
    m_job.schedule = m_scheduleCopy;
    // Dividing first makes <work>/<file>_area.he5 of every row: asked
    // about once, as the other wizards ask about what they make.
    if (!m_job.divideFirst)
        return true;
    // The job's work path is not set here, so it must be filled in before PrepareStart is called.
    return MayWriteRows([this](const CString& file) {
        return std::vector<CString>{WvBatchCommands::OutputPath(m_job.workPath, file, "_area.he5")};
    });
}

std::vector<QWidget*> WvDlgRunL2::RunControls() const
{
    return {m_divide, m_rect[0], m_rect[1], m_rect[2], m_rect[3], m_detail};
}

void WvDlgRunL2::OnRunEnded()
{
    // A run disables the area controls whatever the check box says, so their state is derived from
    // it again.
    OnEnableDivide();
}
