/*
 * Fills a check list with one checkable row per band and reads back the rows still checked.
 */
#include "WvToolCommon/WvToolBandList.h"

#include "WvUtil/WvQtBridge.h"

#include <QTableWidget>

namespace WvToolBandList {

int AddBand(QTableWidget* list, int row, const CString& text, Qt::Alignment alignment)
{
    // A row out of range means append: with 3 rows, both -1 and 9 become 3, and the row really
    // used is returned.
    if (row < 0 || row > list->rowCount())
        row = list->rowCount();
    list->insertRow(row);
    auto* item = new QTableWidgetItem(ToQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    if (alignment)
        item->setTextAlignment(alignment);
    list->setItem(row, 0, item);
    return row;
}

std::vector<int> CheckedRows(const QTableWidget& list)
{
    std::vector<int> rows;
    // Relies on an item in column 0 of each row, as AddBand puts there.
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.item(r, 0)->checkState() == Qt::Checked)
            rows.push_back(r);
    return rows;
}

} // namespace WvToolBandList
