// The editable grid of one item: a table view over the item's values, read
// on demand, with the editor's raw and text transfers and its limit on the
// selected area. Grid coordinates count the header row and column as 0, so
// data cell (row r, column c) of the grid is value (c - 1, r - 1). What a
// search or a refused selection has to say goes out as StatusText.
#pragma once

#include "WvItemGridModel.h"

#include "platform/cstring.h"

#include <QTableView>

class WvHdfData;

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr unsigned kMaxSelectedArea = 250000;

    explicit CGridCtrl(QWidget* parent = nullptr);

    // Shows data (not owned); cells 50 x 25 pixels, a one-value item's
    // data column 150 wide.
    void SetData(WvHdfData* data);
    WvItemGridModel* Model() const { return m_model; }

    // Raw file: the item's elements row by row, little-endian, no header.
    // A shorter file changes only the leading elements. 1 on success.
    int SaveDataBinary(const CString& path);
    int LoadDataBinary(const CString& path);
    // Text file: one line per row, cells joined by the separator. A load
    // splits each line at every separator, so an empty field leaves its
    // cell as it was and later fields stay in their columns; it stops at the
    // first field that is no value. 1 on success.
    int SaveDataText(const CString& path, const CString& separator);
    int LoadDataText(const CString& path, const CString& separator);

    // Value search over the data cells by their exact text. FindNext scans
    // from grid cell (row, column), later rows from their first data column;
    // it leaves the match there, or row = row count after a miss; 1 when
    // found. ReplaceAll sets each match through the item's values and
    // reports the change as an edit. Each returns its count.
    int FindNext(int& row, int& column, const CString& value);
    int FindAll(const CString& value);
    int ReplaceAll(const CString& value, const CString& newValue);

    // 1 when the range of grid rows and columns may be selected; else the
    // status text says why and 0.
    int CheckSelectionSize(int firstRow, int firstColumn, int lastRow, int lastColumn);

    void selectAll() override;

signals:
    // A line for the window's status bar.
    void StatusText(const QString& text);

protected:
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The widest text among a sample of the item's cells, in pixels: the
    // columns' width, so no number opens cut.
    int WidestSampledText() const;
    // Calls visit(column, row) of each data value from (firstColumn, firstRow)
    // whose text is value, row by row, until visit returns false.
    template <typename Visit>
    void ScanMatches(int firstRow, int firstColumn, const CString& value, Visit visit);
    bool AllowRange(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void CopySelection() const;
    void Paste();

    WvItemGridModel* m_model;
};
