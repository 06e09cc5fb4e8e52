// The main window of the product file editor, "HDF-EOS5 Data Generator":
// the "DataSet" bar with the tree of opened files at the left, one tabbed
// grid window per opened item, the commands, the status text, dropped
// files and the command line of the workbench.
#pragma once

#include "WvRecentFileList.h"

#include "WvCommonCtrl/WvMdiFrame.h"

#include "platform/cstring.h"

#include <memory>
#include <string>
#include <vector>

class QLabel;
class WvUITALVOption;
class CWvDataGenDoc;
class WvHdfItem;
class WvHdfBase;
class WvMainCtrlBar;
class WvMainTreeCtrl;
class CWvDataGenView;
class WvDlgScatter;

class CMainFrame : public WvMdiFrame {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The model of a product kind; unknown kinds get the general model.
    static std::unique_ptr<WvHdfBase> CreateHdfObject(int kind);
    // 1 when the file is open in the tree; its path then heads the
    // recent-file list.
    int OpenDataFile(const CString& path);
    const WvRecentFileList& RecentFiles() const { return m_recent; }
    // Creates a product file of the kind (its catalogued fields, of the
    // data type, size and fill value), with the point part of importPath
    // when that is given, and opens it in the tree; 1 when it is open. An
    // existing file is replaced only when the user says so, never when it
    // is open in the tree or is the import file.
    int NewDataFile(const CString& path, int kind, int dataType, unsigned columns, unsigned rows,
                    const CString& fillText, const CString& importPath);
    // "<path> ..." opens the files; "-autorun -<path>" opens the file and
    // "-autorun -<path> -<n>" also grid n of it in a grid window; anything
    // else is told as not understood.
    void ProcessCommandLine(const std::vector<std::string>& args);

    void SetStatusText(const CString& text);
    QString StatusText() const;
    // An error text of the HDF-EOS library: status text and message box.
    void OnHdfEosError(const CString& text);

    WvMainTreeCtrl* Tree() const;
    WvMainCtrlBar* Bar() const { return m_bar; }
    WvDlgScatter* Scatter() const { return m_scatter; }
    void ActivateView(CWvDataGenView* view);
    // Every grid window is made here: a window on document over item, its
    // grid's status lines shown in the status bar; null (the document left
    // to the caller) when the item shows nothing.
    CWvDataGenView* OpenGridWindow(CWvDataGenDoc* document, WvHdfItem* item);
    // The system folders exist; each missing one is shown once.
    void CheckFolders();
    // The help file of the system folders, opened in the desktop's viewer.
    void ShowHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<WvCommand> CreateCommands();
    // The view of the active grid window, or null.
    CWvDataGenView* ActiveDataView() const;
    void ShowTreePopup(const QPoint& globalPos);
    void OnNewHdf();
    void OnWindowNew();
    bool MayWriteNew(const CString& path, const CString& importPath);
    void NotUnderstood(const std::vector<std::string>& args);
    void AddRecentFileMenu();

    WvMainCtrlBar* m_bar;
    QLabel* m_status;
    WvDlgScatter* m_scatter;
    std::unique_ptr<WvUITALVOption> m_option;
    WvRecentFileList m_recent;
};
