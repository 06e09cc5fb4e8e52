/*
 * Collects rectangles in a table beside the file list and sets up a run that cuts each listed file
 * into each of them. The table is where the rectangles live between runs: the preset import and
 * the area dialog feed it as text, and PrepareStart turns the cells back into numbers. The base
 * class drives a start: CheckStart first, then the work folder goes into the job, then
 * PrepareStart decides whether workers begin. The workers get the job's own copy of the areas, not
 * the table.
 */
#include "WvDlgRunDivide.h"

#include "WvBatchProcLog.h"
#include "WvDlgEditArea.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The base class fills columns by position, so the path has to stay second and the band text
// third. The null option text keeps the Option button hidden.
const WvDlgRunFrame::Layout kDivideLayout = {
    "Divide Area Wizard",
    {{"Order", -1}, {"File Path", 400}, {"Band", 80}, {"Status", -1}},
    true,
    nullptr,
    &wvkit::LastValues<WvBatchFolders, WvDlgRunDivide>,
};

int Cell(const WvListCtrl* list, int row, int column)
{
    // A cell that holds no number reads as 0.
    return std::atoi(list->GetItemText(row, column).GetString());
}

}  // namespace

WvDlgRunDivide::WvDlgRunDivide(QWidget* parent)
    : WvDlgRunFrame(kDivideLayout, parent), m_areas(wvkit::Named(new WvListCtrl, "idc_1007"))
{
    setObjectName("IDD_RUN_DIVIDE");
    m_job.stage = WvBatchStageJob::kDivide;
    m_areas->setRootIsDecorated(false);
    m_areas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Wide enough for the headings (70 pixels cut "LowerRightX").
    for (const char* heading : {"UpperLeftX", "UpperLeftY", "LowerRightX", "LowerRightY"})
        m_areas->InsertColumnEx(m_areas->columnCount(), heading, -1);
    struct AreaButton {
        const char* id;
        const char* text;
        void (WvDlgRunDivide::*action)();
    };
    const AreaButton buttons[] = {
        {"idc_1057", "Import...", &WvDlgRunDivide::OnImport},
        {"idc_1045", "Add...", &WvDlgRunDivide::OnAddArea},
        {"idc_1060", "Edit...", &WvDlgRunDivide::OnEditArea},
        {"idc_1050", "Remove", &WvDlgRunDivide::OnRemoveArea},
        {"idc_1054", "Remove All", &WvDlgRunDivide::OnRemoveAllArea},
    };
    auto* side = new QVBoxLayout;
    for (const AreaButton& b : buttons) {
        auto* button = wvkit::Named(new QPushButton(b.text), b.id);
        // The action is captured by value because b refers into a local array that is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] { (this->*action)(); });
        side->addWidget(button);
        m_areaButtons.push_back(button);
    }
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel("Area Information"));
    column->addWidget(m_areas);
    row->addLayout(column, 1);
    row->addLayout(side);
    // The foot row is the last entry of the body, so inserting at count - 1 puts the areas just
    // above it: with five rows the new one takes index 4 and the foot moves to 5.
    Body()->insertLayout(Body()->count() - 1, row);
}

void WvDlgRunDivide::OnImport()
{
    const QString path = QFileDialog::getOpenFileName(this, "Import Divide Area Info", {}, "Divide Area PreSet(*.ini)");
    if (!path.isEmpty())
        ImportAreas(ToCString(path));
}

// Both the path check and the reading come before the first AddArea, so a failed import leaves the
// table as it was. The copied list hands over its objects: each is deleted once its numbers are in
// a row, after GetNext has already moved pos on.
void WvDlgRunDivide::ImportAreas(const CString& path)
{
    // A missing preset is a failed import, not the default list.
    WvDataParmDP preset(0);
    if (!preset.SetPathnameAndCheck(path) || !preset.ReadParameters()) {
        WvUtil::AfxMessageBox("%s", "Import Failed");
        return;
    }
    WvDataParmDP::AreaList areas;
    preset.CopyAreaList(areas);
    for (POSITION pos = areas.GetHeadPosition(); pos != nullptr;) {
        WvArea* area = areas.GetNext(pos);
        AddArea(CRect(area->m_nLeft, area->m_nTop, area->m_nRight, area->m_nBottom));
        delete area;
    }
}

// Column 0 has to come first: writing it at the row past the end creates the row, and the other
// three columns then fill it.
void WvDlgRunDivide::AddArea(const CRect& rect)
{
    const int row = m_areas->GetItemCount();
    const int values[] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int column = 0; column < 4; ++column) {
        CString text;
        text.Format("%d", values[column]);
        m_areas->InsertItemEx(row, column, -1, text.GetString());
    }
}

void WvDlgRunDivide::OnAddArea()
{
    WvDlgEditArea dialog(CRect(), AreaFile());
    if (const auto area = dialog.DoModal())
        AddArea(*area);
}

void WvDlgRunDivide::OnEditArea()
{
    CDWordArray rows;
    m_areas->GetSelectedItemIndex(rows);
    if (rows.GetSize() == 0)
        return;
    // With several rows selected, just the first one reported is opened in the dialog.
    const int row = static_cast<int>(rows[0]);
    WvDlgEditArea dialog(
        CRect(Cell(m_areas, row, 0), Cell(m_areas, row, 1), Cell(m_areas, row, 2), Cell(m_areas, row, 3)),
        AreaFile());
    const auto area = dialog.DoModal();
    if (!area)
        return;
    const int values[] = {area->left, area->top, area->right, area->bottom};
    for (int column = 0; column < 4; ++column) {
        CString text;
        text.Format("%d", values[column]);
        m_areas->InsertItemEx(row, column, -1, text.GetString());
    }
}

void WvDlgRunDivide::OnRemoveArea()
{
    m_areas->DeleteSelectedAllItem();
}

void WvDlgRunDivide::OnRemoveAllArea()
{
    m_areas->clear();
}

// The folder itself is tested last, and only when the three emptiness checks pass, so the user
// gets one message at a time.
bool WvDlgRunDivide::CheckStart()
{
    return PassChecks({{GetWorkPath().IsEmpty(), "Work path is empty."},
                       {List()->GetItemCount() == 0, "Data file is empty."},
                       {m_areas->GetItemCount() == 0, "Area is empty."}}) &&
           PassWorkFolder();
}

bool WvDlgRunDivide::PrepareStart()
{
    // The band selection of the rows stays with the list: the divider
    // always cuts every image.
    m_job.areas.clear();
    // The area names count from 1 and become part of the file names: row 0 gives "_Area #1", which
    // ends in "_Area #1.he5" on output.
    for (int row = 0; row < m_areas->GetItemCount(); ++row) {
        CString name;
        name.Format("_Area #%d", row + 1);
        m_job.areas.push_back({name, CRect(Cell(m_areas, row, 0), Cell(m_areas, row, 1), Cell(m_areas, row, 2),
                                           Cell(m_areas, row, 3))});
    }
    // Needs the areas filled in above, since it asks about one name per file and area: two files
    // and three areas make six names.
    return MayWriteRows([this](const CString& file) {
        std::vector<CString> names;
        for (const WvBatchArea& area : m_job.areas)
            names.push_back(WvBatchCommands::OutputPath(m_job.workPath, file, area.name + ".he5"));
        return names;
    });
}

std::vector<QWidget*> WvDlgRunDivide::RunControls() const
{
    return m_areaButtons;
}
