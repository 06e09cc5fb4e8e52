// "Add/Edit Contour Level": one contour level's value, label, line style
// and colour, written back into the style on OK only.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class CColorPicker;
class CLineStyleCombo;
class QLineEdit;
class WvContourStyle;

struct WvEditContourData {
    QString level;  // as typed; a number
    QString text;
    int line = 0;
    COLORREF color = 0;
};

class WvUIEditContour : public WvDataDialog<WvEditContourData> {
public:
    // The style is not owned.
    explicit WvUIEditContour(WvContourStyle* style, QWidget* parent = nullptr);
    ~WvUIEditContour() override;

    // A level that is not a number is refused with the exchange's message.
    void accept() override;

    void SetData(const WvEditContourData& data) override;
    WvEditContourData GetData() const override;
    QString Validate(const WvEditContourData& data) const override;

protected:
    void OnRefused(const WvEditContourData&) override;
    bool OnAccepted(const WvEditContourData& data) override;

private:
    WvContourStyle* m_pStyle;
    QLineEdit* m_editLevel;
    QLineEdit* m_editLabel;
    CLineStyleCombo* m_comboLine;
    CColorPicker* m_btnColor;
};
