/*
 * Keeps a table and the area list m_pAreas in step: row i of the table shows area i. The areas
 * hold grid pixels throughout, and FillRow writes them into the row, so a unit change only has to
 * rebuild the table from the list.
 */
#include "WvUIViewArea.h"

#include "WvCommonCtrl/WvUIDlgEditArea.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include <QTableWidget>

WvUIViewArea::WvUIViewArea(QWidget* parent) : WvToolAreaPane("DivideArea", "idc_133", nullptr, parent) {}

WvUIViewArea::~WvUIViewArea() = default;

void WvUIViewArea::AddFileArea(const CString& name, const CRect& rect)
{
    // The count is read before the area is added, so the first area gets index 0, while its title
    // below counts from 1.
    const WvArea area(name, m_pAreas->GetCount(), rect.left, rect.top, rect.right, rect.bottom);
    m_pAreas->AddParameter(area);
    CString title;
    title.Format("Area #%d", m_pList->rowCount() + 1);
    const int row = WvUIUtil::InsertListItem(m_pList, -1, title);
    FillRow(row, area);
}

void WvUIViewArea::RefreshAreaList()
{
    // The titles survive a unit change; only an empty list is numbered anew.
    QStringList titles;
    // The titles must be read before the columns are rebuilt, because the rows are inserted afresh
    // after that.
    for (int r = 0; r < m_pList->rowCount(); ++r)
        titles << (m_pList->item(r, 0) ? m_pList->item(r, 0)->text() : QString());
    BuildColumns();
    CString title;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        title.Format("Area #%d", i + 1);
        // With two saved titles and three areas, rows 0 and 1 keep theirs and row 2 becomes "Area
        // #3".
        WvUIUtil::InsertListItem(m_pList, -1, i < titles.size() ? ToCString(titles[i]) : title);
        FillRow(i, *m_pAreas->GetParameter(i));
    }
}

void WvUIViewArea::OnDblClkAreaList()
{
    int row = -1;
    const WvArea* area = SelectedArea(&row);
    if (area == nullptr)
        return;
    // Degrees only while the pane has a file, as in the list.
    WvUIDlgEditArea dialog(WvUIDlgEditArea::CompositorForm, m_pMeta ? Corners() : WvAreaCorners::None(),
                           CRect(area->m_nLeft, area->m_nTop, area->m_nRight, area->m_nBottom), this);
    dialog.exec();
}
