// The "Area Information" pane: the divide areas in a list, their corners
// in pixels or in degrees, deleted after a question or edited in a dialog.
// The pane owns the divide-area record; the view keeps one rectangle
// annotation per area in the same order and hears of every change through
// AreaCommand.
#pragma once

#include "platform/afx.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QMenu;
class QTableWidget;
class WvAnnotationRect;
class WvArea;
class WvDataParmDP;
class WvObjectHDFMeta;

class WvUIViewArea : public QWidget {
    Q_OBJECT
public:
    enum UnitMode { UnitDegree = 0, UnitPixel = 1 };

    explicit WvUIViewArea(QWidget* parent = nullptr);
    ~WvUIViewArea() override;

    void SetMeta(WvObjectHDFMeta* meta) { m_pMeta = meta; }
    WvObjectHDFMeta* GetMeta() const { return m_pMeta; }
    WvDataParmDP* GetAreaList() const { return m_pAreas.get(); }
    int GetAreaCount() const;
    int GetUnitMode() const { return m_nUnitMode; }

    // A new area "Area #n" from two corners in any order; 1.
    int AddArea(int x1, int y1, int x2, int y2);
    // The area of row takes rect's corners; 0 for a row outside the record.
    BOOL UpdateArea(int row, const CRect& rect);
    BOOL DeleteArea(int row);
    void ClearAreas();
    // Columns and rows anew, rows numbered by position; 0 without a file
    // (the rows then stay without coordinates).
    BOOL RefreshAreaList();

    void OnUnitChange(int mode);
    // The right click at pos of the list: remembers the row under it and
    // pops the "Delete" menu up; nothing below the last row.
    void OnRClickAreaList(const QPoint& pos);
    // "Delete": asks, then tells the view to delete the remembered row.
    void OnAreaDelete();
    // The double click: edits the first selected row.
    void OnDblClkAreaList();

    QTableWidget* GetList() const { return m_pList; }
    QComboBox* GetUnitBox() const { return m_pUnit; }
    QMenu* GetMenu() const { return m_pMenu; }
    int GetMenuRow() const { return m_nMenuRow; }

signals:
    // WM_AREA_COMMAND: ID_AREA_DELETE or ID_AREA_UPDATE for row.
    void AreaCommand(UINT command, int row);

private:
    void FillRow(int row, const WvArea& area);
    void BuildColumns();

    QTableWidget* m_pList;
    QComboBox* m_pUnit;
    QMenu* m_pMenu;
    WvObjectHDFMeta* m_pMeta = nullptr;
    std::unique_ptr<WvDataParmDP> m_pAreas;
    int m_nUnitMode = UnitPixel;
    int m_nMenuRow = -1;
    int m_nAreaCounter = 0;
};
