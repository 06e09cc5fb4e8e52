// "Add/Edit Contour Level": one contour level's value, label, line style
// and colour, written back into the style on OK only.
#pragma once

#include <QDialog>

class CColorPicker;
class CLineStyleCombo;
class QLineEdit;
class WvContourStyle;

class WvUIEditContour : public QDialog {
public:
    // The style is not owned.
    explicit WvUIEditContour(WvContourStyle* style, QWidget* parent = nullptr);
    ~WvUIEditContour() override;

    // A level that is not a number is refused with the exchange's message.
    void accept() override;

private:
    WvContourStyle* m_pStyle;
    QLineEdit* m_editLevel;
    QLineEdit* m_editLabel;
    CLineStyleCombo* m_comboLine;
    CColorPicker* m_btnColor;
};
