// Every band of every opened product file in one combo: a row per file
// (its name), then a row per image indented by four blanks. Each row's
// item data is the address of its WvParmBandInfo, owned by the combo.
#pragma once

#include "WvCommonCtrl/WvParmBandInfo.h"
#include "WvUtil/WvComboBoxEx.h"

#include <memory>
#include <vector>

class WvUIDataHeaderManager;

class WvComboBoxDataset : public WvComboBoxEx {
    Q_OBJECT

public:
    explicit WvComboBoxDataset(QWidget* parent = nullptr);
    ~WvComboBoxDataset() override;

    // Refills the rows from files and selects the row equal to selected
    // (the last such row), else row 0. FALSE without a file list.
    BOOL Init(WvUIDataHeaderManager* files, WvParmBandInfo* selected);
    // Deletes the records; the rows stay until the next Init.
    void DestroyBandList();

    // The record of the selected row; null when none.
    const WvParmBandInfo* GetSelectedBand() const;

private:
    std::vector<std::unique_ptr<WvParmBandInfo>> m_bands;
};
