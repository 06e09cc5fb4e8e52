// "Go to Layer": a layer number between a minimum and a maximum.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class QSpinBox;

struct WvSelectLayerData {
    int layer = 0;
};

class WvDlgSelectLayer : public WvDataDialog<WvSelectLayerData> {
public:
    explicit WvDlgSelectLayer(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetData(const WvSelectLayerData& data) override;
    WvSelectLayerData GetData() const override;
    QString Validate(const WvSelectLayerData& data) const override;

private:
    QSpinBox* m_editLayer;
    int m_nMin = 0;
    int m_nMax = 0;
};
