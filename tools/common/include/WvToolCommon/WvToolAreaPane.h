// The "Area Information" pane the tools share: the pane's area record in a
// list of five columns (the name, then the upper-left and lower-right
// corners) in degrees of the pane's file or in pixels, the unit chosen
// under the list. What a row stands for, and what a double click or a unit
// change does, is the tool's.
#pragma once

#include "WvCommonCtrl/WvAreaCorners.h"

#include "platform/afx.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QTableWidget;
class WvArea;
class WvDataParmDP;
class WvObjectHDFMeta;

class WvToolAreaPane : public QWidget {
    Q_OBJECT
public:
    enum UnitMode { UnitDegree = 0, UnitPixel = 1 };

    ~WvToolAreaPane() override;

    void SetMeta(WvObjectHDFMeta* meta) { m_pMeta = meta; }
    WvObjectHDFMeta* GetMeta() const { return m_pMeta; }
    WvDataParmDP* GetAreaList() const { return m_pAreas.get(); }
    int GetAreaCount() const;
    int GetUnitMode() const { return m_nUnitMode; }
    // The area of row and its row go; 0 for a row outside the record.
    BOOL DeleteArea(int row);
    // The columns in the unit (UnitDegree or anything else for pixels),
    // then the tool's OnUnitChanged.
    void OnUnitChange(int mode);
    // The double click on the list.
    virtual void OnDblClkAreaList() = 0;

    QTableWidget* GetList() const { return m_pList; }
    QComboBox* GetUnitBox() const { return m_pUnit; }

protected:
    // record: the area record's title and description; listId, labelId:
    // the object names of the list and of the unit's label (null: none).
    WvToolAreaPane(const char* record, const char* listId, const char* labelId, QWidget* parent);

    virtual void OnUnitChanged() = 0;
    // The list emptied, with the columns of the unit in force.
    void BuildColumns();
    // The corners of area into row: pixels, or degrees when the pane has a
    // file (left empty without one).
    void FillRow(int row, const WvArea& area);
    // What an area's corners are: pixels of the pane's file unless a tool's
    // areas lie elsewhere.
    virtual WvAreaCorners Corners() const { return WvAreaCorners::OfFile(m_pMeta); }
    int CornerColumnWidth() const;
    // The topmost selected row and its area; null when none is selected.
    WvArea* SelectedArea(int* row) const;

    QTableWidget* m_pList;
    QComboBox* m_pUnit;
    WvObjectHDFMeta* m_pMeta = nullptr;
    std::unique_ptr<WvDataParmDP> m_pAreas;
    int m_nUnitMode = UnitPixel;
};
