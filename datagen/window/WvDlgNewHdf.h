// "New HDF": the product kind, grid size, data type and fill value of a new
// product file, its path, and optionally a file whose point part it takes.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class WvComboBoxEx;

struct WvNewHdfData {
    int kind = 0;
    unsigned columns = 5567;
    unsigned rows = 5685;
    int dataType = 6;
    QString fillValue = "0";
    bool importOn = false;
    QString importPath;
    QString newPath;
};

class WvDlgNewHdf : public WvDataDialog<WvNewHdfData> {
public:
    explicit WvDlgNewHdf(QWidget* parent = nullptr);
    void SetData(const WvNewHdfData& data) override;
    WvNewHdfData GetData() const override;
    QString Validate(const WvNewHdfData& data) const override;

private:
    void OnKindChanged();
    void OnEnableImport(bool on);

    WvComboBoxEx* m_kind;
    QLineEdit* m_columns;
    QLineEdit* m_rows;
    WvComboBoxEx* m_type;
    QLineEdit* m_fill;
    QCheckBox* m_import;
    QLineEdit* m_importPath;
    QPushButton* m_importButton;
    QLineEdit* m_newPath;
};
