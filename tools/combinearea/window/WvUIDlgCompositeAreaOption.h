// "Composite Option": how overlapping pixels of the areas are combined
// (0 average, 1 minimum, 2 maximum), read from and stored in the view's
// composite record. The background value stays hidden and is kept as read.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class QLineEdit;
class QRadioButton;
class WvDataParmCA;

struct CompositeAreaOptionData {
    int mode = 0;
    QString background = "-999";
};

class WvUIDlgCompositeAreaOption : public WvDataDialog<CompositeAreaOptionData> {
    Q_OBJECT
public:
    // record (not owned) may be null: then nothing is read or stored.
    explicit WvUIDlgCompositeAreaOption(WvDataParmCA* record, QWidget* parent = nullptr);

    void SetData(const CompositeAreaOptionData& data) override;
    CompositeAreaOptionData GetData() const override;
    // The background must be a number.
    QString Validate(const CompositeAreaOptionData& data) const override;

    int GetMode() const { return m_nMode; }

protected:
    bool OnAccepted(const CompositeAreaOptionData& data) override;

private:
    WvDataParmCA* m_pRecord;
    int m_nMode = 0;
    float m_fBackground = -999.0f;
    // Indexed by mode: "AVG", "MIN", "MAX".
    QRadioButton* m_pModes[3];
    QLineEdit* m_pBackground;
};
