// The "Area Information" pane: the divide areas in a list, their corners
// in pixels or in degrees, deleted after a question or edited in a dialog.
// The pane owns the divide-area record; the view keeps one rectangle
// annotation per area in the same order and hears of every change through
// AreaCommand.
#pragma once

#include "WvToolCommon/WvToolAreaPane.h"

class QMenu;

class WvUIViewArea : public WvToolAreaPane {
    Q_OBJECT
public:
    explicit WvUIViewArea(QWidget* parent = nullptr);
    ~WvUIViewArea() override;

    // A new area "Area #n" from two corners in any order, n the next count
    // whose name no area present carries; 1.
    int AddArea(int x1, int y1, int x2, int y2);
    // The area of row takes rect's corners; 0 for a row outside the record.
    BOOL UpdateArea(int row, const CRect& rect);
    void ClearAreas();
    // Columns and rows anew, rows numbered by position; 0 without a file
    // (the rows then stay without coordinates).
    BOOL RefreshAreaList();

    // The right click at pos of the list: remembers the row under it and
    // pops the "Delete" menu up; nothing below the last row.
    void OnRClickAreaList(const QPoint& pos);
    // "Delete": asks, then tells the view to delete the remembered row.
    void OnAreaDelete();
    // The double click: edits the first selected row.
    void OnDblClkAreaList() override;

    QMenu* GetMenu() const { return m_pMenu; }
    int GetMenuRow() const { return m_nMenuRow; }

signals:
    // WM_AREA_COMMAND: ID_AREA_DELETE or ID_AREA_UPDATE for row.
    void AreaCommand(UINT command, int row);

private:
    void OnUnitChanged() override { RefreshAreaList(); }
    bool HasAreaNamed(const CString& name) const;

    QMenu* m_pMenu;
    int m_nMenuRow = -1;
    int m_nAreaCounter = 0;
};
