/*
 * Writes values into table cells as text and reads them back as numbers. The typed SetListItem
 * overloads format their value and pass it to the CString one, which gets its item from Cell.
 * Reading parses the shown text, so digits lost in formatting do not come back.
 */
#include "WvCommonCtrl/WvUIUtil.h"

#include <QTableWidget>

#include <cstdlib>

namespace {

QTableWidgetItem* Cell(QTableWidget* list, int row, int column)
{
    QTableWidgetItem* item = list->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The table takes ownership of the item, so nothing here deletes it.
        list->setItem(row, column, item);
    }
    return item;
}

}  // namespace

int WvUIUtil::InsertListItem(QTableWidget* list, int row, CString text)
{
    // A row out of range means append: with three rows, -1 or 7 becomes 3. The caller should use
    // the returned row.
    if (row < 0 || row > list->rowCount())
        row = list->rowCount();
    list->insertRow(row);
    SetListItem(list, row, 0, text);
    return row;
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, CString text)
{
    Cell(list, row, column)->setText(QString::fromUtf8(text.GetString()));
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, int value)
{
    SetListItem(list, row, column, CString(std::to_string(value)));
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, DWORD value)
{
    SetListItem(list, row, column, CString(std::to_string(value)));
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, float value)
{
    SetListItem(list, row, column, GetFormatString(value));
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, double value)
{
    SetListItem(list, row, column, GetFormatString(value));
}

void WvUIUtil::SetListItem(QTableWidget* list, int row, int column, CTime value)
{
    SetListItem(list, row, column, value.Format("%Y-%m-%d %H:%M:%S"));
}

float WvUIUtil::GetListItem(QTableWidget* list, int row, int column)
{
    double value = 0.0;
    GetListItem(list, row, column, value);
    return static_cast<float>(value);
}

void WvUIUtil::GetListItem(QTableWidget* list, int row, int column, double& value)
{
    const QTableWidgetItem* item = list->item(row, column);
    // A missing cell reads as 0, as does text that doesn't start with a number; "12.5 km" gives
    // 12.5.
    value = item ? std::atof(item->text().toUtf8().constData()) : 0.0;
}
