// The "Level" group of the level dialogs (contours, current vectors): the
// range with Adjust, the level count, the colour table of new levels with
// its palette bar, the level list and its Reset/Add/Edit/Remove buttons.
// The dialog's handlers run the buttons; the group lays them out and keeps
// the table the bar shows. The helpers below move levels between a list
// box and a stored list so that the stored one changes on OK only.
#pragma once

#include "WvCommonCtrl/WvLevelListBox.h"
#include "WvParm/WvParmColorTable.h"

#include <QGroupBox>

#include <functional>

class QLineEdit;
class QPushButton;
class WvComboBoxEx;
class WvDataParmColorTable;

// Object names of the group's controls (the range edits are always
// idc_1052 and idc_1053, the list idc_1098).
struct WvLevelGroupIds {
    const char* levels;
    const char* table;
    const char* bar;
    const char* adjust;
    const char* reset;
    const char* add;
    const char* edit;
    const char* remove;
};

// What the dialog does on the buttons (edit also on a double-click in the
// list) and when another colour table is picked.
struct WvLevelGroupActions {
    std::function<void()> adjust, reset, add, edit, remove, table;
};

class WvLevelGroup : public QGroupBox {
public:
    // Takes the list into the group.
    WvLevelGroup(const WvLevelGroupIds& ids, WvLevelListBox* list, QWidget* parent = nullptr);
    ~WvLevelGroup() override;

    // Runs the actions in context's lifetime.
    void Connect(QObject* context, const WvLevelGroupActions& actions);

    // Names the tables in the combo without signals and shows table shown
    // (the first row when there is no such table). Nothing for no tables.
    void FillTables(WvDataParmColorTable* tables, int shown);
    // The table the bar shows and new levels are coloured from; may be null.
    WvParmColorTable* Table() const { return m_pTable; }
    void SetTable(WvParmColorTable* table);

    QLineEdit* m_editMin;
    QLineEdit* m_editMax;
    QLineEdit* m_editLevels;
    WvComboBoxEx* m_comboTable;

private:
    WvLevelListBox* m_list;
    QPushButton* m_btnAdjust;
    QPushButton* m_btnReset;
    QPushButton* m_btnAdd;
    QPushButton* m_btnEdit;
    QPushButton* m_btnRemove;
    WvParmColorTable* m_pTable = nullptr;
    QWidget* m_bar;
};

// Copies the stored levels into the list box; min and max from the last and
// first of them. Nothing (false) when none are stored.
template <class Style, class Record>
bool WvLoadLevels(WvLevelListBoxT<Style, Record>* list, const Record& stored, float& min, float& max)
{
    if (stored.GetCount() <= 0)
        return false;
    for (int k = 0; k < stored.GetCount(); ++k)
        list->AddItem(*stored.GetParameter(k));
    max = stored.GetParameter(0)->m_fLevel;
    min = stored.GetParameter(stored.GetCount() - 1)->m_fLevel;
    return true;
}

// Adds n >= 1 levels from min up to max coloured from table (a green ramp
// without one); returns the step between them.
template <class Style, class Record>
float WvMakeLevels(WvLevelListBoxT<Style, Record>* list, int n, float min, float max, const WvParmColorTable* table)
{
    const float step = n > 1 ? (max - min) / static_cast<float>(n - 1) : max;
    // Added up in single precision, as the levels have always been.
    float value = min;
    for (int i = 0; i < n; ++i) {
        const COLORREF colour = table != nullptr ? table->GetColorFromDirectPos(value, min, max)
                                                 : RGB(0, (i * 51) % 256, 0);
        list->AddItem(Style(value, colour, 0, CString()));
        value += step;
    }
    return step;
}

// Replaces the stored levels with the list box's rows.
template <class Style, class Record>
void WvStoreLevels(const WvLevelListBoxT<Style, Record>* list, Record* stored)
{
    stored->ClearList();
    for (int row = 0; row < list->count(); ++row)
        stored->AddParameter(*list->GetItem(row));
}
