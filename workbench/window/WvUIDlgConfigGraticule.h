// "Graticule Setting": the longitude/latitude grid of one image window:
// spacing, line colour and thickness, label colour and font size, the
// transparent-label flag and whether the grid is shown. "Apply" puts the
// values on the window's item and repaints; the dialog stays open.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class CChildView;
class CColorPicker;
class CLineThicknessCombo;
class QCheckBox;
class QLineEdit;
class WvComboBoxEx;

// The spacings as typed (degrees), the rest as the item keeps them.
struct WvGraticuleData {
    QString latSpace = "1", lonSpace = "1";
    COLORREF gridColor = 0, labelColor = 0;
    int lineSize = 1, fontSize = 16;
    bool transparent = false, show = false;
};

class WvUIDlgConfigGraticule : public WvDataDialog<WvGraticuleData> {
public:
    explicit WvUIDlgConfigGraticule(QWidget* parent = nullptr);
    ~WvUIDlgConfigGraticule() override;

    void SetData(const WvGraticuleData& data) override;
    WvGraticuleData GetData() const override;
    // Both spacings numbers.
    QString Validate(const WvGraticuleData& data) const override;

    // Binds the view and shows its item's settings. 1.
    int SetView(CChildView* view);
    // Nothing without a view or when a spacing is not a number.
    void OnApply();

    // The label sizes offered, in this order.
    static constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

protected:
    bool OnAccepted(const WvGraticuleData& data) override;

private:
    CChildView* m_pView = nullptr;

    QLineEdit* m_editLat;
    QLineEdit* m_editLon;
    CColorPicker* m_btnGrid;
    CColorPicker* m_btnLabel;
    CLineThicknessCombo* m_comboThickness;
    WvComboBoxEx* m_comboFont;
    QCheckBox* m_checkTransparent;
    QCheckBox* m_checkShow;
};
