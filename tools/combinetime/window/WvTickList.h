// The check list of the composite and frame dialogs: rows ticked and
// selected together (a tick change selects or deselects every row as
// ticked; a selection change ticks the caret row as selected), several
// rows selectable; Counted reports the selection count after each change.
#pragma once

#include "platform/afx.h"

#include <QListWidget>

#include <vector>

class QCheckBox;

class WvTickList : public QListWidget {
    Q_OBJECT
public:
    // id: the list's resource id.
    explicit WvTickList(const char* id, QWidget* parent = nullptr);

    // A ticked, selected row.
    void AddRow(const CString& text);
    // Every row ticked (or not); with rows also their selection.
    void SetAllTicks(bool on, bool rows);
    std::vector<int> TickedRows() const;
    // box stays ticked exactly while every row is, however the ticks came.
    void ShowAllTickedIn(QCheckBox* box);
    int GetSelectedCount() const { return static_cast<int>(selectedItems().size()); }

signals:
    void Counted(int selected);

private:
    void FollowSelection();
    void FollowTicks();

    bool m_bSyncing = false;
};
