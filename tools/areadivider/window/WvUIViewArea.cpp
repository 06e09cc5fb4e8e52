/*
 * Keeps the list widget and the area record in step by position, so that row i stands for area i.
 * Adding an area or setting its corners writes the record first and the row from it; a dialog edit
 * changes the record in place, rebuilds the list and then emits AreaCommand. Deleting only asks
 * and emits the row, leaving both record and list to the receiver.
 */
#include "WvUIViewArea.h"

#include "WvAreaDividerIds.h"

#include "WvCommonCtrl/WvUIDlgEditArea.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

WvUIViewArea::WvUIViewArea(QWidget* parent)
    : WvToolAreaPane("WvAreaDividor", "idc_1000", "idc_1003", parent), m_pMenu(new QMenu(this))
{
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    QAction* remove = m_pMenu->addAction("Delete");
    remove->setObjectName("ID_AREA_DELETE");
    connect(remove, &QAction::triggered, this, &WvUIViewArea::OnAreaDelete);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &WvUIViewArea::OnRClickAreaList);
}

WvUIViewArea::~WvUIViewArea() = default;

// An imported preset keeps its own names, so the counter alone can repeat
// one; two areas of one name would write one output file.
bool WvUIViewArea::HasAreaNamed(const CString& name) const
{
    for (int i = 0; i < m_pAreas->GetCount(); ++i)
        if (m_pAreas->GetParameter(i)->m_strName == name)
            return true;
    return false;
}

// The counter never steps back when an area is deleted, only ClearAreas resets it. With the
// counter at 2 and an imported "Area #3" present, the loop skips 3 and names the new area "Area
// #4".
int WvUIViewArea::AddArea(int x1, int y1, int x2, int y2)
{
    CString name;
    do
        name.Format("Area #%d", ++m_nAreaCounter);
    while (HasAreaNamed(name));
    // Sorts the corners: a drag from (50, 80) to (10, 20) is stored as left 10, top 20, right 50,
    // bottom 80.
    const WvArea area(name, 0, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_pAreas->AddParameter(area);
    const int row = WvUIUtil::InsertListItem(m_pList, -1, name);
    FillRow(row, area);
    return 1;
}

BOOL WvUIViewArea::UpdateArea(int row, const CRect& rect)
{
    WvArea* area = m_pAreas->GetParameter(row);
    if (row < 0 || area == nullptr)
        return 0;
    area->m_nLeft = std::min(rect.left, rect.right);
    area->m_nTop = std::min(rect.top, rect.bottom);
    area->m_nRight = std::max(rect.left, rect.right);
    area->m_nBottom = std::max(rect.top, rect.bottom);
    if (row < m_pList->rowCount())
        FillRow(row, *area);
    return 1;
}

void WvUIViewArea::ClearAreas()
{
    m_pAreas->ClearList();
    m_pList->setRowCount(0);
    m_nAreaCounter = 0;
}

BOOL WvUIViewArea::RefreshAreaList()
{
    BuildColumns();
    CString name;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        name.Format("Area #%d", i + 1);
        WvUIUtil::InsertListItem(m_pList, -1, name);
    }
    // The rows already exist here, so the list still matches the record by position when no
    // coordinates can be filled in.
    if (m_pMeta == nullptr)
        return 0;
    for (int i = 0; i < m_pAreas->GetCount(); ++i)
        FillRow(i, *m_pAreas->GetParameter(i));
    return 1;
}

void WvUIViewArea::OnRClickAreaList(const QPoint& pos)
{
    if (m_pList->rowCount() == 0)
        return;
    const int row = m_pList->rowAt(pos.y());
    // Stored even when it is -1, so a click below the last row also forgets the row of an earlier
    // menu.
    m_nMenuRow = row;
    if (row < 0)
        return;
    m_pMenu->popup(m_pList->viewport()->mapToGlobal(pos));
}

void WvUIViewArea::OnAreaDelete()
{
    // The popup returns at once and this runs later, so the remembered row is checked against the
    // list as it is now.
    if (m_nMenuRow < 0 || m_nMenuRow >= m_pList->rowCount())
        return;
    const CString text = ToCString(m_pList->item(m_nMenuRow, 0)->text());
    CString question;
    question.Format("Are you sure delete selected area?[%s]", text.GetString());
    if (platform::MessageBox(question.GetString(), {}, MB_YESNO | MB_ICONQUESTION) == IDYES)
        emit AreaCommand(ID_AREA_DELETE, m_nMenuRow);
}

void WvUIViewArea::OnDblClkAreaList()
{
    int row = -1;
    WvArea* area = SelectedArea(&row);
    if (area == nullptr)
        return;
    WvUIDlgEditArea dialog(WvUIDlgEditArea::DividerForm, Corners(),
                           CRect(area->m_nLeft, area->m_nTop, area->m_nRight, area->m_nBottom), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CRect& edited = dialog.GetArea();
    area->m_nLeft = edited.left;
    area->m_nTop = edited.top;
    area->m_nRight = edited.right;
    area->m_nBottom = edited.bottom;
    // The row number was taken before this rebuild, and the list is already current when the
    // receiver hears of the update.
    RefreshAreaList();
    emit AreaCommand(ID_AREA_UPDATE, row);
}
