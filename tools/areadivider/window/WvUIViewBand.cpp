/*
 * Holds the band choice entirely in the check states of the list's column 0; no separate record
 * exists. The "All Bands" box and the rows drive each other: a click on the box sets every row,
 * and each row change recomputes the box.
 */
#include "WvUIViewBand.h"

#include "WvToolCommon/WvToolBandList.h"

#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

WvUIViewBand::WvUIViewBand(QWidget* parent)
    : QWidget(parent), m_pAllBands(new QCheckBox("All Bands")), m_pList(new QTableWidget(0, 1))
{
    m_pAllBands->setObjectName("idc_1023");
    m_pList->setObjectName("idc_1004");
    m_pList->setHorizontalHeaderLabels({"Band"});
    m_pList->setColumnWidth(0, 200);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 0);
    layout->addWidget(m_pAllBands);
    layout->addWidget(m_pList, 1);
    // Listens to clicked, which setChecked does not emit, so recomputing the box below cannot
    // start another pass over the rows.
    connect(m_pAllBands, &QCheckBox::clicked, this, &WvUIViewBand::OnAllBands);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &WvUIViewBand::OnDblClkBandList);
    // "All Bands" says whether every band is ticked, however the ticks came.
    connect(m_pList, &QTableWidget::itemChanged, this, [this] {
        const int rows = m_pList->rowCount();
        // An empty list leaves the box unticked, although 0 of 0 rows would count as all.
        m_pAllBands->setChecked(rows > 0 && GetCheckedCount() == rows);
    });
}

int WvUIViewBand::AddBand(int row, const CString& text)
{
    return WvToolBandList::AddBand(m_pList, row, text);
}

void WvUIViewBand::ClearBands() { m_pList->setRowCount(0); }

int WvUIViewBand::GetCheckedCount() const
{
    return static_cast<int>(WvToolBandList::CheckedRows(*m_pList).size());
}

int WvUIViewBand::SetAllChecks(BOOL flag)
{
    for (int r = 0; r < m_pList->rowCount(); ++r)
        m_pList->item(r, 0)->setCheckState(flag ? Qt::Checked : Qt::Unchecked);
    return m_pList->rowCount();
}

// Clears first so that earlier ticks do not survive. With three rows, the list {0, 5} ticks row 0,
// skips 5 and still returns true, since the result tells only whether the list had entries.
BOOL WvUIViewBand::CheckBands(const CArray<int, const int&>& rows)
{
    SetAllChecks(FALSE);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        if (rows[i] >= 0 && rows[i] < m_pList->rowCount())
            m_pList->item(rows[i], 0)->setCheckState(Qt::Checked);
    return rows.GetSize() > 0;
}

BOOL WvUIViewBand::GetCheckedBands(CArray<int, const int&>& rows) const
{
    rows.RemoveAll();
    for (const int r : WvToolBandList::CheckedRows(*m_pList))
        rows.Add(r);
    return rows.GetSize() > 0;
}

// The box is read once, before the loop: ticking the first of three rows makes the itemChanged
// handler untick the box until the last row is ticked.
void WvUIViewBand::OnAllBands() { SetAllChecks(m_pAllBands->isChecked()); }

void WvUIViewBand::OnDblClkBandList()
{
    const QList<QTableWidgetItem*> selected = m_pList->selectedItems();
    if (!selected.isEmpty())
        emit BandChosen(selected.first()->row());
}
