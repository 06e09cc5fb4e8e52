// "Annotation Property": the name, caption, place, size, colours, line,
// fill, font, caption alignment, vertices, distance unit and area of one
// annotation. Only the sections of the annotation's type are shown. OK
// writes the values into the annotation; nothing changes otherwise.
#pragma once

#include "platform/afx.h"
#include "platform/logfont.h"

#include <QDialog>

class CColorPicker;
class CLineStyleCombo;
class CLineThicknessCombo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WvAnnoPoint;
class WvComboBoxEx;
class WvListCtrl;
class WvObjectTreeItem;
class WvParmAnnotation;

struct AlignTypeEntry {
    int value;
    const char* name;
};

class WvDlgAnnotationProp : public QDialog {
public:
    // Neither is owned.
    WvDlgAnnotationProp(WvParmAnnotation* annotation, WvObjectTreeItem* item, QWidget* parent = nullptr);
    ~WvDlgAnnotationProp() override;

    void InitControls();
    void SetData();
    // The values into the annotation; false (after the message, nothing
    // changed) when a value is refused.
    bool GetData();
    void InsertItem(const WvAnnoPoint& point, int row);
    // toDegree 1: the location's pixel to longitude and latitude; 0 back.
    void UpdateLocation(int toDegree);
    // A line's end point the same way; other shapes' end fields read 0.
    // Then the area again when it is asked for.
    void UpdateWidthHeight(int toDegree);

    void accept() override;

    static const AlignTypeEntry m_crAlign[10];

private:
    // The area of the typed rectangle, shown; the annotation is untouched.
    void CalcArea();
    bool ReadInt(QLineEdit* edit, int& value);
    bool ReadDouble(QLineEdit* edit, double& value);
    void ChooseFont();

    WvParmAnnotation* m_pAnnotation;
    WvObjectTreeItem* m_pItem;
    LOGFONTA m_font{};
    COLORREF m_crText = 0;

    QLineEdit* m_editName;
    QLineEdit* m_editCaption;
    QLineEdit* m_editX;
    QLineEdit* m_editY;
    QLineEdit* m_editW;
    QLineEdit* m_editH;
    QLineEdit* m_editLon;
    QLineEdit* m_editLat;
    QLineEdit* m_editEndLon;
    QLineEdit* m_editEndLat;
    QLabel* m_labelLocation;
    QLabel* m_labelSize;
    QLabel* m_labelW;
    QLabel* m_labelH;
    QCheckBox* m_checkArea;
    QLineEdit* m_editArea;
    CColorPicker* m_btnLine;
    CColorPicker* m_btnFill;
    CColorPicker* m_btnText;
    QComboBox* m_comboType;
    QComboBox* m_comboAlign;
    CLineThicknessCombo* m_comboThickness;
    CLineStyleCombo* m_comboStyle;
    QCheckBox* m_checkFill;
    QPushButton* m_btnFont;
    WvListCtrl* m_listPoints;
    WvComboBoxEx* m_comboUnit;
    // Line and fill, area, vertices, distance unit: shown from the top as
    // far as the type needs.
    QGroupBox* m_sections[4];
};
