// The "Band Select" pane: one row per image of the opened file, ticked when
// the image is to be divided; a double click shows that image.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class QCheckBox;
class QTableWidget;

class WvUIViewBand : public QWidget {
    Q_OBJECT
public:
    explicit WvUIViewBand(QWidget* parent = nullptr);

    // A ticked row with text at row (negative: appended); its index.
    int AddBand(int row, const CString& text);
    void ClearBands();
    int GetCheckedCount() const;
    // Every row's tick to flag; the row count.
    int SetAllChecks(BOOL flag);
    // Only the listed rows ticked (an index without a row changes nothing);
    // whether the list had entries.
    BOOL CheckBands(const CArray<int, const int&>& rows);
    // The ticked rows in order; whether there are any.
    BOOL GetCheckedBands(CArray<int, const int&>& rows) const;
    void OnAllBands();

    QTableWidget* GetList() const { return m_pList; }

signals:
    // The user asked to see the image of row.
    void BandChosen(int row);

private:
    void OnDblClkBandList();

    QCheckBox* m_pAllBands;
    QTableWidget* m_pList;
};
