// The "Area Information" pane of the area compositor: one row per opened
// file, its rectangle in the full-disk grid, in pixels or in degrees of the
// pane's current file. Rows are numbered when added and not renumbered.
#pragma once

#include "platform/afx.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QTableWidget;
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

    // The area of a file: named after it, its grid rectangle.
    void AddFileArea(const CString& name, const CRect& rect);
    BOOL DeleteArea(int row);
    // Columns anew; the rows again when there are none; every row refilled.
    void RefreshAreaList();
    void OnUnitChange(int mode);
    // Shows the first selected row in the read-only "Detail Area Info".
    void OnDblClkAreaList();

    QTableWidget* GetList() const { return m_pList; }
    QComboBox* GetUnitBox() const { return m_pUnit; }

private:
    void BuildColumns();
    void FillRow(int row, const WvArea& area);

    QTableWidget* m_pList;
    QComboBox* m_pUnit;
    WvObjectHDFMeta* m_pMeta = nullptr;
    std::unique_ptr<WvDataParmDP> m_pAreas;
    int m_nUnitMode = UnitPixel;
};
