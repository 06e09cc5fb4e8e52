// The "Band Select" pane of the area compositor: the opened files in one
// list (row data: the file's header) and, below it, the images of the first
// file with a tick each; the ticked ones are composited. A right click on
// the file list offers adding and removing files, which the view does.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class QAction;
class QListWidget;
class QMenu;
class QTableWidget;
class WvUIDataHeader;

class WvUIViewBand : public QWidget {
    Q_OBJECT
public:
    // WM_FILE_LIST_COMMAND codes.
    enum FileListCommand { FileAdd = 0, FileRemove = 1 };

    explicit WvUIViewBand(QWidget* parent = nullptr);

    // A ticked row with text at row (negative: appended); its index.
    int AddBand(int row, const CString& text);
    void ClearBands();
    int GetCheckedCount() const;

    // Appends the accepted file and selects it; the first one fills the bands.
    void AddFile(WvUIDataHeader* header);
    // The bands of header's file; their count.
    int FillBands(WvUIDataHeader* header);
    // Drops the row of header (nothing for a negative index); the bands go
    // with the last file. 1.
    int RemoveFile(WvUIDataHeader* header, int index);
    // The selected file row, -1 when none.
    int GetSelectedFile() const;
    // The product ids of the ticked rows, in row order, taken from the first
    // listed file; 0 without files.
    BOOL GetCheckedProductIds(CArray<int>& ids) const;

    // The right click at pos of the file list: the row under it becomes the
    // selection and "&Remove" is offered only there; the menu pops up.
    void OnRClickFileList(const QPoint& pos);

    QListWidget* GetFileList() const { return m_pFiles; }
    QTableWidget* GetBandList() const { return m_pList; }
    QMenu* GetMenu() const { return m_pMenu; }

signals:
    // WM_FILE_LIST_COMMAND: FileAdd, or FileRemove of the file at index.
    void FileListCommand(int command, int index);
    // WM_SHOW_FILE_DESCRIPTION.
    void ShowFileDescription(WvUIDataHeader* header);

private:
    WvUIDataHeader* HeaderOf(int row) const;

    QListWidget* m_pFiles;
    QTableWidget* m_pList;
    QMenu* m_pMenu;
    QAction* m_pRemove;
};
