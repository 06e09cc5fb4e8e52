// The editor of one drawn level's style (a contour line, a current-vector
// speed class): the level, its label, line style and colour. The style
// changes on OK only, and only to a level that is a finite number. Each
// kind names and lays out the four controls itself, then calls Finish.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/wintypes.h"

class CColorPicker;
class CLineStyleCombo;
class QBoxLayout;
class QLineEdit;
class WvLevelStyle;

struct WvLevelStyleData {
    QString level;  // as typed
    QString text;
    int line = 0;
    COLORREF color = 0;
};

class WvDlgLevelStyle : public WvDataDialog<WvLevelStyleData> {
public:
    void SetData(const WvLevelStyleData& data) override;
    WvLevelStyleData GetData() const override;
    QString Validate(const WvLevelStyleData& data) const override;

    // OK's body, which owners also call: a refused level keeps the dialog.
    void accept() override;

protected:
    struct ControlIds {
        const char* level;
        const char* text;
        const char* line;
        const char* color;
    };
    // The style is not owned and may be null.
    WvDlgLevelStyle(WvLevelStyle* style, const ControlIds& ids, QWidget* parent);
    ~WvDlgLevelStyle() override;
    // After the kind's rows: OK and Cancel, and the style's values shown.
    void Finish(QBoxLayout* layout);

    QLineEdit* m_editLevel;
    QLineEdit* m_editText;
    CLineStyleCombo* m_comboLine;
    CColorPicker* m_btnColor;

private:
    bool OnAccepted(const WvLevelStyleData& data) override;

    WvLevelStyle* m_pStyle;
};
