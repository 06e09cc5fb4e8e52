// "Divide Area Wizard": every listed file cut into every listed area by the
// area divider, one product file per file and area in the work folder.
#pragma once

#include "WvDlgRunFrame.h"

class WvDlgRunDivide : public WvDlgRunFrame {
public:
    explicit WvDlgRunDivide(QWidget* parent = nullptr);

    WvListCtrl* Areas() const { return m_areas; }
    void OnImport();
    // The areas of a preset file appended; "Import Failed" when it does not
    // read.
    void ImportAreas(const CString& path);
    void OnAddArea();
    void OnEditArea();
    void OnRemoveArea();
    void OnRemoveAllArea();
    void AddArea(const CRect& rect);

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    std::vector<QWidget*> RunControls() const override;

    WvListCtrl* m_areas;
    std::vector<QWidget*> m_areaButtons;
};
