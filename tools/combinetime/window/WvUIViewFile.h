// The "File List" pane: one row per opened file, in the view's order (row
// i is file i), carrying the file's header; the band combo lists the images
// of the first file. A right press on the list opens the file popup.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class WvUIDataHeader;

class WvUIViewFile : public QWidget {
    Q_OBJECT
public:
    // WM_FILE_PANE_COMMAND codes.
    enum FileCommand { ShowFile = 0, ShowBand = 1, AddFiles = 2, Remove = 3 };

    explicit WvUIViewFile(QWidget* parent = nullptr);

    // Appends the row of an accepted file; the first row fills the band combo.
    void AddRow(WvUIDataHeader* header);
    // Deletes row index when it carries header; 1 then. The combo is emptied
    // with the last row.
    int RemoveRow(WvUIDataHeader* header, int index);
    // Every row goes; the band combo keeps its entries.
    void RemoveAllRows();
    // Row 0 selected when none is.
    void SelectFirstRow();
    // The selected row (-1 for none) and the band combo's entry.
    void GetSelection(int& row, int& band) const;
    // The popup of a right press, its rows enabled for the selection now.
    QMenu* CreatePopupMenu(QWidget* parent);

    QTableWidget* GetList() const { return m_pList; }
    QComboBox* GetBandCombo() const { return m_pBands; }

signals:
    // To the view: WM_FILE_PANE_COMMAND (command, value).
    void FileCommandRequested(int command, int value);
    // The view's file-information command.
    void FileInformationRequested();
    // Band band of file row was chosen in the combo.
    void ShowRequested(int row, int band);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelChangeBand();

    QTableWidget* m_pList;
    QLabel* m_pLabel;
    QComboBox* m_pBands;
};
