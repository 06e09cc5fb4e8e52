// The frame of the batch runner's per-stage wizards: a work folder, the
// number of workers, the file list whose last column shows each file's
// state, Add/Remove/Remove All, Start/Stop/Close, and (for the band
// wizards) the band list that sets the images of each file. Start takes the
// list into the stage worker's file list and runs one worker process per
// processor; their status changes come back to the list on the GUI thread.
//
// A wizard is modeless and closes only while idle; Escape never closes it
// and Enter acts as "Close".
#pragma once

#include "WvBatchWorkerJob.h"
#include "WvDlgBase.h"

#include "WvCommonCtrl/WvPropertySheet.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QVBoxLayout;
class WvComboBoxEx;
class WvListCtrl;

// The folders a kind of wizard chose last with its folder buttons, the
// start of their next choice.
struct WvBatchFolders {
    QString work, sst, par;
};

class WvDlgRunFrame : public WvPropertySheet, public WvDlgBase {
public:
    // A new empty file in the program's temporary folder, its name starting
    // with prefix; empty when none can be made.
    using TempFileMaker = std::function<CString(const char* prefix)>;

    struct Column {
        const char* heading;
        int width;  // -1: the heading's width plus 20
    };
    struct Layout {
        const char* caption;
        std::vector<Column> columns;  // the status column last
        bool bands;                   // band list, "Select All", "Apply"
        const char* optionText;       // the 1040 button; null: hidden
        WvBatchFolders& (*folders)();  // the kind's, kept for the life of the process
    };

    explicit WvDlgRunFrame(const Layout& layout, QWidget* parent = nullptr);
    ~WvDlgRunFrame() override;

    // ---- commands ----
    void OnPath();
    void OnAdd();
    // The files chosen for Add: appended (band wizards) or merged and
    // sorted (level wizards), as AddFiles of the wizard says.
    virtual void AddFiles(const CStringArray& chosen);
    void OnRemove();
    void OnRemoveAll();
    void OnStart();
    void OnStop();
    void OnClose();
    void OnFileInformation();
    // The "File list" popup at global pos; null when the list is empty or a
    // worker runs.
    QMenu* MakePopupMenu();
    void OnSelectionChanged();
    void OnSelectAll();
    void OnApply();

    // ---- for the wizards and tests ----
    WvListCtrl* List() const { return m_list; }
    QListWidget* Bands() const { return m_bands; }
    CString GetWorkPath() const;
    void SetWorkPath(const CString& path);
    void SetProcessors(int count);
    // The program folder the children are taken from.
    void SetProgramFolder(const CString& folder) { m_programFolder = folder; }
    // "Total Count : %d".
    CString GetCountText() const;
    // The file an area is shown for: the first selected row's, else the
    // first row's; empty without rows.
    CString AreaFile() const;
    int StatusColumn() const { return static_cast<int>(m_layout.columns.size()) - 1; }

    void reject() override {}
    void done(int) override {}

protected:
    // The wizard's checks in order; false after the first failing one's
    // message.
    virtual bool CheckStart() = 0;
    // After the statuses were emptied: the wizard's part of the job; false
    // ends Start.
    virtual bool PrepareStart() { return true; }
    // The files a run of every row makes in the work folder (namesOf a
    // row's file), before it starts: one that is a file of the list however
    // spelled, or lies in a folder that cannot be used, is refused in a
    // box; files already there are asked about once. False when nothing may
    // run.
    bool MayWriteRows(const std::function<std::vector<CString>(const CString& file)>& namesOf) const;
    // One worker's loop over the file list, holding what it reads; taken
    // once the wizard's part of the start is done.
    virtual WvBatchWorkerRequest::Loop WorkerLoop();
    // A row as the workers take it.
    virtual WvBatchFileList::Row RowOf(int row) const;
    // Called on the GUI thread after a status change of row.
    virtual void OnRowChanged(int) {}
    // Controls disabled while workers run, besides the frame's own.
    virtual std::vector<QWidget*> RunControls() const { return {}; }
    // After the last worker: a wizard whose controls follow a check box.
    virtual void OnRunEnded() {}
    // The run's last log line.
    virtual CString RunSummary(bool stopped) const;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // Rows of chosen paths appended in the order chosen, each path once
    // (case ignored), files no product file of the imager reported.
    void AppendFiles(const CStringArray& chosen);
    // Old and chosen paths sorted (case ignored) into a new list when
    // accept(path) holds for the chosen ones; the others reported as no
    // files of the kind what ("L1B data"), or as files that cannot be read.
    void MergeSortedFiles(const CStringArray& chosen, const std::function<bool(const CString&)>& accept,
                          const char* what);
    void AddRow(const CString& path);
    // After the rows changed: the count, and the paths whole.
    void UpdateCount();
    // The column as wide as its text in row (every row's when -1) asks,
    // never narrower than it is; the window then grows within the screen
    // to keep every column in sight.
    void FitColumn(int column, int row = -1);
    void EmptyStatuses();
    void OnWorkerEnded();
    void EnableRunControls(bool enable);
    // Puts a folder chosen from remembered into edit and remembers it; a
    // cancelled choice changes nothing.
    void BrowseFolder(const char* title, QString& remembered, QLineEdit* edit);
    WvBatchFolders& Folders() const { return m_layout.folders(); }
    // A private temporary copy of the batch schedule source (an empty file
    // when source is missing); empty when no temporary file could be made.
    static CString MakeScheduleCopy(const TempFileMaker& makeTemp, const char* prefix, const CString& source);
    // Starts the wizard's check texts: the first of texts whose condition
    // holds is logged and shown; true when none holds.
    static bool PassChecks(std::initializer_list<std::pair<bool, const char*>> faults);
    // The work path names a folder that takes files; else its reason is
    // shown and false, before any row runs.
    bool PassWorkFolder() const;
    // The SST or PAR files (kind "SST", "PAR") of folder by day into index;
    // a folder without one says so and is false.
    static bool PassDayIndex(const char* kind, const CString& folder, std::map<CString, CString>& index);

    QVBoxLayout* Body() const { return m_body; }
    QHBoxLayout* TopRow() const { return m_topRow; }
    QPushButton* OptionButton() const { return m_option; }
    const char* FileFilter() const { return m_fileFilter; }
    void SetFileDialog(const char* filter, const char* title)
    {
        m_fileFilter = filter;
        m_fileTitle = title;
    }

    Layout m_layout;
    CString m_programFolder;
    WvBatchStageJob m_job;
    std::shared_ptr<WvBatchFileList> m_files;  // the run's rows, shared with its workers

private:
    void Build();
    void StartWorkers();
    // Wide enough for every column of the file list, within the screen.
    void WidenForColumns();
    // The window with its frame inside the screen's free area.
    void PlaceInScreen();

    bool m_sized = false;
    // While the window manager frames the first showing: keep it on the screen.
    bool m_settling = false;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QLineEdit* m_editWork = nullptr;
    QPushButton* m_path = nullptr;
    WvComboBoxEx* m_processors = nullptr;
    QLabel* m_count = nullptr;
    WvListCtrl* m_list = nullptr;
    QListWidget* m_bands = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_option = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    const char* m_fileFilter = "L1B, L2, L3 Image File (ARDE_VEXA_*.he5);;All Files(*.*)";
    const char* m_fileTitle = "Open VEXA Image File";
};
