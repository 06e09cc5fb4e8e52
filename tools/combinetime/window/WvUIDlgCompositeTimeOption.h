// "Composite Option": the compositing mode (MAX, MIN, AVG) of the view's
// composite options; the background value stays hidden. OK stores both.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class QLineEdit;
class QRadioButton;
class WvDataParmCT;

struct CompositeOptionData {
    int mode = 0;  // 0 average, 1 minimum, 2 maximum
    QString background = "0";
};

class WvUIDlgCompositeTimeOption : public WvDataDialog<CompositeOptionData> {
    Q_OBJECT
public:
    // options: not owned; without it the dialog shows nothing and OK stays.
    explicit WvUIDlgCompositeTimeOption(WvDataParmCT* options, QWidget* parent = nullptr);

    void SetData(const CompositeOptionData& data) override;
    CompositeOptionData GetData() const override;
    QString Validate(const CompositeOptionData& data) const override;

protected:
    bool OnAccepted(const CompositeOptionData& data) override;

private:
    WvDataParmCT* m_pOptions;
    // By mode code: AVG, MIN, MAX.
    QRadioButton* m_pMode[3];
    QLineEdit* m_pBackground;
};
