// "Import L3 AUX": a list of daily SST or PAR files converted one after the
// other into grid files of a work folder by one background job, each row
// showing the file written and its status ("Start", "Fail", "Finish").
// The job keeps its own copy of the files and tells each row's changes
// back to this thread, so the worker never touches the dialog.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "WvImportL3AuxJob.h"

#include "platform/afx.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WvComboBoxEx;
class WvListCtrl;
class WvUIDataHeaderManager;

// The entered values: the work folder, the source kind (WvDlgImportL3Aux::
// Type) and the listed files in list order.
struct WvImportL3AuxData {
    CString workPath;
    int type = 0;
    std::vector<CString> files;
};

class WvDlgImportL3Aux : public WvDataDialog<WvImportL3AuxData> {
public:
    enum Column { kOrder = 0, kFilePath = 1, kOutFile = 2, kStatus = 3 };
    enum Type { kSST = WvImportL3AuxRequest::kSST, kPAR = WvImportL3AuxRequest::kPAR };

    // headers: the program's open files, which the import never replaces.
    explicit WvDlgImportL3Aux(const WvUIDataHeaderManager* headers = nullptr, QWidget* parent = nullptr);
    ~WvDlgImportL3Aux() override;

    // What Add does with the files chosen in its file dialog: paths not yet
    // listed (ignoring case) join the list, which is sorted and rebuilt.
    void AddFiles(const CStringArray& paths);
    void OnBnClickedAdd();
    void OnBnClickedRemove();
    void OnBnClickedRemoveAll();
    void OnBnClickedPath();
    void OnBnClickedStart();
    void OnBnClickedStop();
    void OnBnClickedClose();

    bool IsRunning() const { return m_runner.IsRunning(); }
    // Sources of the same layout on coarser cells (see the importers).
    void SetSourceSize(int type, int columns, int rows);

    void reject() override;

    // The files become rows without a status.
    void SetData(const WvImportL3AuxData& data) override;
    WvImportL3AuxData GetData() const override;
    // A work folder, then a file.
    QString Validate(const WvImportL3AuxData& data) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void ShowMessage(const QString& text) override;
    // Clears the statuses and starts the import.
    bool OnAccepted(const WvImportL3AuxData& data) override;

private:
    struct Row {
        CString path;
        CString outFile;
        CString status;
        CString reason;  // why it failed
    };
    struct SourceSize {
        int columns = 0;  // 0: the importer's own
        int rows = 0;
    };

    // Shows row r in the list.
    void ShowRow(int r);
    void RebuildList();
    void UpdateCount();
    void EnableControls(bool enable);

    // One box with the reasons of the rows that failed.
    void ShowFailures();

    const WvUIDataHeaderManager* m_headers;
    SourceSize m_sourceSize[2];
    std::vector<Row> m_rows;
    WvImportL3AuxJob* m_pJob = nullptr;  // the running import, owned by the runner

    WvListCtrl* m_list;
    WvComboBoxEx* m_typeCombo;
    QLineEdit* m_editPath;
    QLabel* m_countText;
    std::vector<QWidget*> m_idleOnly;  // disabled while importing
    // Last: the import ends before the dialog it tells goes.
    WvJobRunner m_runner{this};
};
