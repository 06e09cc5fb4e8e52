// The tree's two dialogs: the fill value of an item and its attributes.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "WvHdfEos/WvHdfItem.h"

#include <vector>

class QLineEdit;

struct WvFillValueData {
    QString fillValue = "0";
};

class WvDlgFillvalue : public WvDataDialog<WvFillValueData> {
public:
    explicit WvDlgFillvalue(QWidget* parent = nullptr);
    void SetData(const WvFillValueData& data) override;
    WvFillValueData GetData() const override;
    QString Validate(const WvFillValueData& data) const override;

private:
    QLineEdit* m_edit;
};

class WvDlgProperty : public QDialog {
public:
    WvDlgProperty(const std::vector<WvPropertyParam>& properties, QWidget* parent = nullptr);
};
