/*
 * Keeps the ticks and the selection of a list in step, whichever of the two the user changes. Each
 * kind of change has its own slot, which updates the other side and then emits the selection
 * count. Since those updates fire the list's signals again, every method that changes rows raises
 * m_bSyncing first and lowers it before emitting Counted.
 */
#include "WvTickList.h"

#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>

WvTickList::WvTickList(const char* id, QWidget* parent) : QListWidget(parent)
{
    setObjectName(id);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &WvTickList::FollowSelection);
    connect(this, &QListWidget::itemChanged, this, &WvTickList::FollowTicks);
}

void WvTickList::AddRow(const CString& text)
{
    // The item joins the list on construction, so setting its tick and selection already fires
    // signals; without the flag the slots would run on a half-made row.
    m_bSyncing = true;
    auto* item = new QListWidgetItem(ToQString(text), this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setSelected(true);
    m_bSyncing = false;
    emit Counted(GetSelectedCount());
}

void WvTickList::SetAllTicks(bool on, bool rows)
{
    m_bSyncing = true;
    for (int r = 0; r < count(); ++r) {
        item(r)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (rows)
            item(r)->setSelected(on);
    }
    m_bSyncing = false;
    // Ticks alone leave the selection: the count is then the ticked rows'.
    emit Counted(rows ? GetSelectedCount() : (on ? count() : 0));
}

void WvTickList::ShowAllTickedIn(QCheckBox* box)
{
    // This handler ignores m_bSyncing on purpose of its result: the box is worked out anew for
    // each changed row, also during SetAllTicks. An empty list leaves it unticked.
    connect(this, &QListWidget::itemChanged, box, [this, box] {
        box->setChecked(count() > 0 && static_cast<int>(TickedRows().size()) == count());
    });
}

std::vector<int> WvTickList::TickedRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < count(); ++r)
        if (item(r)->checkState() == Qt::Checked)
            rows.push_back(r);
    return rows;
}

void WvTickList::FollowSelection()
{
    if (m_bSyncing)
        return;
    m_bSyncing = true;
    // Follows only the current row, so other rows selected in the same range keep their ticks.
    if (QListWidgetItem* caret = currentItem())
        caret->setCheckState(caret->isSelected() ? Qt::Checked : Qt::Unchecked);
    m_bSyncing = false;
    emit Counted(GetSelectedCount());
}

void WvTickList::FollowTicks()
{
    if (m_bSyncing)
        return;
    m_bSyncing = true;
    // Goes through all rows, so a row that was selected but not ticked loses its selection here.
    for (int r = 0; r < count(); ++r)
        item(r)->setSelected(item(r)->checkState() == Qt::Checked);
    m_bSyncing = false;
    emit Counted(GetSelectedCount());
}
