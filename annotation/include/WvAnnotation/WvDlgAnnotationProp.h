// "Annotation Property": the name, caption, place, size, colours, line,
// fill, font, caption alignment, vertices, distance unit and area of one
// annotation. Only the sections of the annotation's type are shown. OK
// writes the values into the annotation; nothing changes otherwise.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"
#include "platform/logfont.h"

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

// The editable values of one annotation; place and size as typed.
struct WvAnnotationPropData {
    int type = 0;
    QString name;
    QString caption;
    QString x, y, w, h;
    COLORREF lineColor = 0;
    COLORREF fillColor = 0;
    COLORREF textColor = 0;
    bool fill = false;
    int lineStyle = 0;
    int lineThickness = 0;
    LOGFONTA font{};
    int align = 0;
    int unit = -1;  // none chosen
    bool area = false;
    QString areaText;
};

class WvDlgAnnotationProp : public WvDataDialog<WvAnnotationPropData> {
public:
    // Neither is owned.
    WvDlgAnnotationProp(WvParmAnnotation* annotation, WvObjectTreeItem* item, QWidget* parent = nullptr);
    ~WvDlgAnnotationProp() override;

    void InitControls();
    void SetData(const WvAnnotationPropData& data) override;
    WvAnnotationPropData GetData() const override;
    // Place and size integers, and a text's caption not empty.
    QString Validate(const WvAnnotationPropData& data) const override;
    void InsertItem(const WvAnnoPoint& point, int row);
    // toDegree 1: the location's pixel to longitude and latitude; 0 back.
    void UpdateLocation(int toDegree);
    // A line's end point the same way; other shapes' end fields read 0.
    // Then the area again when it is asked for.
    void UpdateWidthHeight(int toDegree);

    void accept() override;

    static const AlignTypeEntry m_crAlign[10];

private:
    struct Refusal {
        QLineEdit* field = nullptr;
        QString message;
    };
    Refusal FirstRefusal(const WvAnnotationPropData& data) const;
    // The annotation's values, then what follows from them: labels, vertices,
    // longitude and latitude.
    void ShowAnnotation();
    void ShowMessage(const QString& text) override;
    void OnRefused(const WvAnnotationPropData& data) override;
    // The values into the annotation.
    bool OnAccepted(const WvAnnotationPropData& data) override;
    // The area of the typed rectangle, shown; the annotation is untouched.
    void CalcArea();
    void ChooseFont();

    WvParmAnnotation* m_pAnnotation;
    WvObjectTreeItem* m_pItem;
    // The font dialog's choice; no control shows it.
    LOGFONTA m_font{};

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
