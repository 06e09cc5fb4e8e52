/*
 * Searches an item's values by their text, and counts or replaces the matches. ScanMatches walks
 * the values row by row and hands each match to a callback, whose result decides whether the walk
 * goes on: FindNext stops at the first match, FindAll and ReplaceAll run to the end. The walk uses
 * data indexes from 0, while FindNext takes and returns grid coordinates from 1.
 */
#include "CGridCtrl.h"

#include "WvHdfEos/WvHdfData.h"

#include <algorithm>

// The template's body is in this file, so its callers must be here too. Without an item the
// callback is never called, which is why ReplaceAll can use its data pointer there unchecked.
template <typename Visit>
void CGridCtrl::ScanMatches(int firstRow, int firstColumn, const CString& value, Visit visit)
{
    WvHdfData* data = m_model->Data();
    if (!data)
        return;
    const int columns = static_cast<int>(data->GetDataDim().cx);
    const int rows = static_cast<int>(data->GetDataDim().cy);
    const std::string wanted = value.GetString();
    // Only the first row starts at firstColumn. If that lies past the last column, the row yields
    // nothing and the walk goes on with the next.
    for (int row = std::max(firstRow, 0); row < rows; ++row)
        for (int column = row == firstRow ? std::max(firstColumn, 0) : 0; column < columns; ++column)
            if (data->GetData(column, row).GetString() == wanted && !visit(column, row))
                return;
}

int CGridCtrl::FindNext(int& row, int& column, const CString& value)
{
    emit StatusText("Searching...");
    const int rows = m_model->rowCount() + 1;
    int foundRow = -1, foundColumn = -1;
    // Grid row and column 0 are the headers, which never match.
    const int firstRow = std::max(row, 1) - 1;
    // Grid cell (3, 5) starts the walk at data row 2, column 4. The starting cell itself is
    // tested, so a caller must step past a match to find the next one.
    const int firstColumn = row >= 1 ? std::max(column, 1) - 1 : 0;
    ScanMatches(firstRow, firstColumn, value, [&](int c, int r) {
        foundRow = r;
        foundColumn = c;
        return false;
    });
    if (foundRow < 0) {
        row = rows;
        column = m_model->columnCount() + 1;
        emit StatusText(QString::asprintf("Not found. value=%s", value.GetString()));
        return 0;
    }
    row = foundRow + 1;
    column = foundColumn + 1;
    emit StatusText(QString::asprintf("found. value=%s, col:row=%d,%d", value.GetString(), foundColumn, foundRow));
    return 1;
}

int CGridCtrl::FindAll(const CString& value)
{
    emit StatusText("Searching...");
    int count = 0;
    ScanMatches(0, 0, value, [&count](int, int) {
        ++count;
        return true;
    });
    if (count > 0)
        emit StatusText(QString::asprintf("Number that find = %d", count));
    else
        emit StatusText(QString::asprintf("Not found. value=%s", value.GetString()));
    return count;
}

int CGridCtrl::ReplaceAll(const CString& value, const CString& newValue)
{
    emit StatusText("Searching...");
    WvHdfData* data = m_model->Data();
    int count = 0;
    ScanMatches(0, 0, value, [&](int c, int r) {
        // Only accepted changes are counted. The walk moves forward alone, so a new value equal to
        // the searched one is not met twice.
        count += data->SetData(c, r, newValue) ? 1 : 0;
        return true;
    });
    if (count > 0) {
        emit StatusText(QString::asprintf("Number that change = %d", count));
        m_model->Reload();
        // Values changed: the document must know, or closing loses them.
        emit m_model->Edited();
    } else {
        emit StatusText(QString::asprintf("Not found. value=%s", value.GetString()));
    }
    return count;
}
