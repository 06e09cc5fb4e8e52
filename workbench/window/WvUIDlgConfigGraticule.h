// "Graticule Setting": the longitude/latitude grid of one image window:
// spacing, line colour and thickness, label colour and font size, the
// transparent-label flag and whether the grid is shown. "Apply" puts the
// values on the window's item and repaints; the dialog stays open.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class CChildView;
class CColorPicker;
class CLineThicknessCombo;
class QCheckBox;
class QLineEdit;
class WvComboBoxEx;

class WvUIDlgConfigGraticule : public QDialog {
public:
    explicit WvUIDlgConfigGraticule(QWidget* parent = nullptr);
    ~WvUIDlgConfigGraticule() override;

    // Binds the view and shows its item's settings. 1.
    int SetView(CChildView* view);
    // Nothing without a view or when a spacing is not a number.
    void OnApply();

    // The label sizes offered, in this order.
    static constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

private:
    void ShowMembers();

    CChildView* m_pView = nullptr;
    float m_fLonSpace = 1.0f;
    float m_fLatSpace = 1.0f;
    int m_nTransparent = 0;
    COLORREF m_crGrid = 0;
    COLORREF m_crLabel = 0;
    int m_nLineSize = 1;
    int m_nFontSize = 16;
    int m_nShow = 0;

    QLineEdit* m_editLat;
    QLineEdit* m_editLon;
    CColorPicker* m_btnGrid;
    CColorPicker* m_btnLabel;
    CLineThicknessCombo* m_comboThickness;
    WvComboBoxEx* m_comboFont;
    QCheckBox* m_checkTransparent;
    QCheckBox* m_checkShow;
};
