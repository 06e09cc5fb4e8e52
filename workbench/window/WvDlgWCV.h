// "WCV Manage": loads a current-vector result file into an image window's
// vectors and edits the speed levels the arrows are drawn with (value,
// colour, line style), the line thickness and the colour table of new
// levels. "Add/Edit WCV Level" edits one level.
//
// The dialog works on its list box's own copy of the levels; the vectors'
// style list changes on OK only, so Cancel after "Adjust", "Reset" or
// "Open ..." keeps the stored levels (the vectors "Open ..." read stay).
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvDlgLevelStyle.h"

#include "platform/afx.h"
#include "platform/geometry.h"

#include <QString>

#include <cfloat>

class CColorPicker;
class CLineStyleCombo;
class CLineThicknessCombo;
class CListBoxWCV;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class WvDataParmColorTable;
class WvDataParmWCVList;
class WvObjectTreeItem;
class WvLevelGroup;
class WvWCVCtrl;
class WvWCVStyle;

// The entered values: the level range and count as typed, the line
// thickness and the colour table chosen (its item data; -1 for none).
struct WvWCVData {
    QString min, max, levels;
    int lineSize = 0;
    int colorTable = -1;
};

class WvDlgWCV : public WvDataDialog<WvWCVData> {
public:
    // None is owned; the colour-table set may be null.
    WvDlgWCV(WvObjectTreeItem* item, WvWCVCtrl* vectors, WvDataParmColorTable* tables, QWidget* parent = nullptr);
    ~WvDlgWCV() override;

    void SetTitle(CString title);
    // Fills the list: the stored levels while the dialog has not made its
    // own, else n levels over (min, max), or over the vectors' speed range
    // when either is kNoRange. Nothing without vectors or for n < 1.
    void FillLevels(int n, float min, float max);
    // "Open ..." after the file dialog: reads path into the vectors.
    bool OpenFile(const CString& path);
    void OnAdjust();
    void OnReset();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void accept() override;

    void SetData(const WvWCVData& data) override;
    WvWCVData GetData() const override;
    // Finite numbers for the range, a count of 0..100.
    QString Validate(const WvWCVData& data) const override;

    CListBoxWCV* GetList() const { return m_list; }

    static constexpr float kNoRange = FLT_MAX;

protected:
    // The levels, thickness and table into the vectors' style list.
    bool OnAccepted(const WvWCVData& data) override;

private:
    // Validated values into the members; false after the message.
    bool Exchange();
    void TakeNumbers(const WvWCVData& data);
    void ShowNumbers();
    void RangeFromList(bool count);
    void OnColorTable();
    void OnOpen();

    WvObjectTreeItem* m_pItem;
    WvWCVCtrl* m_pVectors;
    WvDataParmColorTable* m_pTables;
    WvDataParmWCVList* m_pStyles;
    bool m_bRegenerated = false;
    float m_fStep = 0.0f;
    float m_fMin = 0.0f, m_fMax = 0.0f;
    unsigned m_nLevels = 10;

    QLineEdit* m_editFile;
    QPlainTextEdit* m_editDesc;
    CLineThicknessCombo* m_comboThickness;
    WvLevelGroup* m_level;
    CListBoxWCV* m_list;
};

// "Add/Edit WCV Level": one speed class; its label is kept but not shown.
class WvDlgWCVEdit : public WvDlgLevelStyle {
public:
    // The level is not owned; it changes on OK only.
    explicit WvDlgWCVEdit(WvWCVStyle* level, QWidget* parent = nullptr);
};
