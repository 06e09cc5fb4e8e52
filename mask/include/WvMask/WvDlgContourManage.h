// "Contour Manage": the contour levels of one image (generated over its
// data range or a typed one, added, edited, removed), the contour grid,
// the line thickness and the colour table of the level colours.
//
// The dialog works on its level list's own copy of the styles; the image's
// settings change on OK only, so Cancel after Reset or Adjust keeps the
// stored levels.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

#include <cfloat>

class CLineThicknessCombo;
class CListBoxContour;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class WvDataParmColorTable;
class WvDataParmContour;
class WvObjectTreeItem;
class WvLevelGroup;

// The exchanged numbers; a field that is not a number of its kind is NaN.
struct WvContourManageData {
    double gridX = 10, gridY = 10;
    double min = 0, max = 0;
    double levels = 10;
};

class WvDlgContourManage : public WvDataDialog<WvContourManageData> {
public:
    // None is owned; the colour-table list may be null.
    WvDlgContourManage(WvObjectTreeItem* item, WvDataParmColorTable* tables, QWidget* parent = nullptr);
    ~WvDlgContourManage() override;

    void SetTitle(CString title);
    // Fills the level list: the stored levels while the dialog has not
    // regenerated them, else levels generated over (min, max), or over the
    // image's data range when either is kNoRange. Nothing for levels < 1.
    // An image without a valid value has no range: no levels, a range of
    // 0 .. 0 and the dialog says why.
    void SetContourData(int levels, float min, float max);
    void InitControls();

    void SetData(const WvContourManageData& data) override;
    WvContourManageData GetData() const override;
    QString Validate(const WvContourManageData& data) const override;

    CListBoxContour* GetList() const { return m_list; }
    static constexpr const char* kNoValue = "The image has no valid value.";

    static constexpr float kNoRange = FLT_MAX;

protected:
    bool OnAccepted(const WvContourManageData& data) override;

private:
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnReset();
    void OnAdjust();
    void OnColorTable();
    // Validated values into the members; false after the message.
    bool Exchange();
    // Range from the list's last and first rows, count from its rows.
    void RangeFromList(bool count);
    void ShowNumbers();

    WvObjectTreeItem* m_pItem;
    WvDataParmContour* m_pSettings;
    WvDataParmColorTable* m_pTables;
    // Reset and Adjust replaced the stored levels in the list.
    bool m_bRegenerated = false;
    float m_fInterval = 0.0f;
    long m_nGridX = 10, m_nGridY = 10;
    float m_fMin = 0.0f, m_fMax = 0.0f;
    unsigned m_nLevels = 10;

    QLineEdit* m_editBand;
    QLineEdit* m_editGrid[2];
    CLineThicknessCombo* m_comboThickness;
    WvLevelGroup* m_level;
    CListBoxContour* m_list;
    QCheckBox* m_checkAuto;
    QCheckBox* m_checkMask;
    QLabel* m_noValue;
};
