// A parameter page whose values are rows of a list: row r of a value column
// shows element r+1 of the column's record array, so the names and defaults
// come from the record's key table. A row is changed in the row editor
// (double-click, or Enter on the list); the record takes the cells on Save.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

#include "WvParm/WvParmKeys.h"

#include <utility>
#include <vector>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

struct WvParmColumn {
    const char* header;
    const char* key;      // the record array; null: a label column
    int width;            // in parts of (list width - 10) / parts of all columns
    const char* label = nullptr;  // the editor row's label; of a label column: the text before the number
    int divisor = 1;      // a label column shows (row / divisor) % modulus + 1
    int modulus = 1 << 30;
};

struct WvParmTable {
    int listId;
    int rows;
    std::vector<WvParmColumn> columns;
    const char* editTitle;
    const char* listText = nullptr;  // the text beside the list
    int checkId = 0;  // a check box on an int key: ticked when the key is 1
    const char* checkText = nullptr;
    const char* checkKey = nullptr;
    int modeId = 0;  // a combo choosing the section the rows show
    std::vector<std::pair<const char*, const char*>> modes = {};  // text, section
};

class WvUIViewTable : public WvUIViewParm {
    Q_OBJECT
public:
    // Both outlive the page.
    WvUIViewTable(const WvParmPageLayout& layout, const WvParmTable& table, QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;
    // The row editor over the first selected row; nothing without one.
    void OnEditRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record field of key element row+1 in the current section.
    WvParmKeys::Field* FieldOf(WvParmKeys::Fields& fields, const char* key, int row) const;
    const char* Section() const;

    const WvParmTable& m_table;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_check = nullptr;
    int m_mode = 0;
};
