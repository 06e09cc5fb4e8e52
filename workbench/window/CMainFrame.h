// The workbench's main window: the image windows' MDI area, the "DataSet"
// bar with the data-set tree, the "Mouse Information." and "Navigation"
// bars, the status bar with the zoom combo, menus and toolbars from one
// command table. The opened files live in the opened-file manager; the tree
// mirrors it. Programs started from the workbench get an argument vector
// and are ended, when still running, as the frame goes.
#pragma once

#include "CChildViewHost.h"

#include "WvCommonCtrl/WvJobRunner.h"
#include "WvCommonCtrl/WvMdiFrame.h"

#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/outputpath.h"
#include "platform/process.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CChildView;
class QTreeWidgetItem;
class WvChildTabCtrl;
class WvGshhs;
class WvUINavigation;
class WvUIViewPointInfo;
class WvControlBarG;
class WvDataParmColorTable;
class WvObjectHDFMeta;
class WvObjectTreeItem;
class WvProcessGUI;
class WvUIDlgSpectralProfile;
class WvStatusBarEx;
class WvTreeControl;
class WvUIDataHeader;
class WvUIDataHeaderManager;
class WvUITALVOption;
class WvViewBar;
class WvZoomCombo;

// A window of the observation-point file that the workbench takes:
// positive, within the system grid and not beyond a million pixels.
bool IsObservationWindowValid(int width, int height);

class CMainFrame : public WvMdiFrame, public CChildViewHost {
    Q_OBJECT

public:
    // Bar ids.
    static constexpr UINT kDataSetBarId = 59425;
    static constexpr UINT kPointInfoBarId = 59426;
    static constexpr UINT kNavigationBarId = 59427;
    // Room around a status pane's text (frame and indents).
    static constexpr int kStatusPaneMargin = 16;

    CMainFrame();
    ~CMainFrame() override;

    // Second start-up phase: options and their folder check (the "Data
    // Path Setting" dialog once when it fails and the run is interactive),
    // the opened-file manager, the colour tables. Returns 1.
    int InitFrame(bool interactive);

    // Opens each path into the manager and the tree; a path that does not
    // open is skipped. Returns how many opened.
    int AddDataFiles(const CStringArray& paths, int temporary);
    // Starts a program of the program folder with args as its arguments
    // (one element each, never re-split); null when it does not start.
    platform::Process* LaunchTool(const CString& program, const std::vector<std::string>& args);
    // Ends the started programs that still run.
    void TerminateTools();
    // The names of the started programs that still run.
    std::vector<CString> RunningTools() const;

    // The observation-point file of header's bands around a point (see
    // CMainFrameObservation.cpp). 1 when written, 0 on a failure.
    int ExtractObservation(WvUIDataHeader* header, const CString& path, CArray<int> bands, float lon,
                           float lat, int width, int height);

    // The conversions (header null: the user picks the file in the dialog).
    // With automatic set they convert at once, show nothing and report a
    // failure; otherwise the dialog runs and a conversion reports its end.
    // 1 when the files were written, 0 otherwise.
    int ConvertToAscii(WvUIDataHeader* header, const CString& path, const CArray<int>& bands,
                       const CString& separator, int first, int automatic);
    int ConvertToImage(WvUIDataHeader* header, const CString& path, const CArray<int>& bands, int automatic);
    int ConvertToBinary(WvUIDataHeader* header, const CString& path, const CArray<int>& bands, int automatic);
    int ExportToOtherFormat(WvUIDataHeader* header, const CString& path, const CArray<int>& bands, int automatic);

    // The frame's commands on files and images (see CMainFrameFileCommands.cpp
    // and CMainFrameAnalysis.cpp).
    int CloseAllFiles();
    void CloseFile(WvUIDataHeader* header);
    void SaveAs(WvUIDataHeader* header);
    // Moves a temporary result to folder/name and keeps it past the run; 1
    // when moved. A failed move is reported and the file stays temporary.
    int SaveFileAs(WvUIDataHeader* header, const CString& folder, const CString& name);
    // Save As never replaces another file open in the tree, and asks once
    // before it replaces any other file.
    bool MaySaveAs(WvUIDataHeader* header, const CString& path) const;
    void ShowFileInformation(WvObjectHDFMeta* meta);
    void ShowItemProperties(WvObjectTreeItem* item);
    void ShowSpectralProfile(WvObjectTreeItem* item);
    int RunBandMath();
    // What a writer of the workbench must leave alone: the file it reads
    // (none when null) and every file open in the tree.
    platform::OutputSet OutputGuard(WvUIDataHeader* input) const;
    int ConvertToGeoTiff(WvUIDataHeader* header);
    // The GeoTIFF job for a chosen path; it reports its end when done.
    void StartConvertToGeoTiff(WvUIDataHeader* header, const CString& path);
    int ConvertMapProjection(WvUIDataHeader* header);
    void TileWindows();
    void CloseAllWindows();
    WvUIDlgSpectralProfile* GetSpectralProfile() const { return m_spectralProfile.get(); }
    int GetRunningJobCount() const { return m_runner->GetCount(); }
    // The modal tool dialogs (see CMainFrameDialogs.cpp).
    void OnImportL3Aux();
    void OnComposite3Band();
    void OnBrowsingImage();
    // The colour stretch of the composite file of item (its images 0, 1, 2
    // and item itself); 1 when it rewrote the colour image.
    int OnColorScale3Band(WvObjectTreeItem* item);
    // The same for a view's image; the view reloads after a change.
    void OnColorScale3BandView(CChildView* view) override;

    int OnHeaderCommand(UINT id, WvUIDataHeader* header);
    int OnItemCommand(UINT id, WvObjectTreeItem* item);

    // Gives an image its window, or the focus to the one it has; refuses a
    // seventh window.
    void OpenItemWindow(WvObjectTreeItem* item);
    CChildFrame* FindItemWindow(const WvObjectTreeItem* item) const;
    CChildFrame* ActiveChild() const;
    CChildView* ActiveImageView() const;
    // Refreshes the point-information pane from a view: its selected pixel
    // or the given one, or the pixel of the given position (degrees 0).
    // The values are read only for a pixel inside the image.
    void UpdatePointInfo(CChildView* view, const CPoint* pixel, const double* lonLat, int toDegree,
                         int moveMarker);
    WvUIViewPointInfo* GetPointInfo() const { return m_pointInfo; }
    WvViewBar* GetPointInfoBar() const { return m_pointInfoBar; }
    WvChildTabCtrl* GetTabs() const { return m_tabs; }
    WvUINavigation* GetNavigation() const { return m_navigation; }
    WvViewBar* GetNavigationBar() const { return m_navigationBar; }
    WvGshhs* GetCoast() const { return m_coast.get(); }

    WvUITALVOption* GetOption() const override { return m_option.get(); }
    WvUIDataHeaderManager* GetDataHeaderManager() const override { return m_manager.get(); }
    bool IsDrawPoint() const override;
    WvUIDataHeader* GetDataHeader(int index) const;
    WvUIDataHeader* GetDataHeader(WvObjectTreeItem* item) const;
    // The per-run folder of the workbench's own temporary files.
    CString GetTempFolder() const { return m_strTempFolder; }
    // The lasting folder that result dialogs propose: "temp" beside the
    // program, made when missing; the home folder when that cannot be.
    CString GetOutputFolder() const;
    CString GetProgramFolder() const { return m_strProgramFolder; }
    // Where the tool programs are looked for; the running program's folder
    // unless a test points elsewhere.
    void SetProgramFolder(const CString& folder) { m_strProgramFolder = folder; }
    WvTreeControl* GetTree() const { return m_tree; }
    WvStatusBarEx* GetStatusBarEx() const { return m_statusBar; }
    // The process-wide colour-table set (null before InitFrame).
    WvDataParmColorTable* GetColorTables() const override;
    struct LaunchedTool {
        CString program;
        std::unique_ptr<platform::Process> process;
        // Reaps the tool when it ends, so none is left a zombie.
        std::unique_ptr<QSocketNotifier> reaper;
    };
    const std::vector<LaunchedTool>& LaunchedTools() const { return m_launched; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Exit waits, when the user agrees, for the jobs that run, and asks
    // before it ends a program the workbench started.
    void closeEvent(QCloseEvent* event) override;

private:
    // The names of the frame's jobs that still run.
    std::vector<CString> RunningJobs() const;
    // Closes the frame once no job runs, when Exit was asked to wait.
    void ExitWhenIdle();
    void CreateBars();
    void CreateCommands();
    void CreateTempFolder();
    // Whether the per-run folder may go at the end: yes when it is empty,
    // else only when the user agrees to the removal of what it holds.
    bool AskRemoveTempFolder() const;
    // The folder is the per-run folder.
    bool InTempFolder(const CString& folder) const;
    void LoadColorTables();
    void OnOpenFile();
    void OnDataPathSetting();
    void ToggleBar(QWidget* bar);
    void OnChildActivated(CChildFrame* child);
    void OnItemWindowCommand(UINT id, WvObjectTreeItem* item);
    void OnApplyEditedPoint(bool degrees);
    void SetStatusText(int pane, const QString& text);
    // A file the manager holds gets its sequence number and its tree node.
    void AddFileToTree(WvUIDataHeader* header, const CString& name, int temporary);
    // The file of the selected tree node (an image node's file).
    WvUIDataHeader* SelectedFile() const;
    void CloseItemWindows(WvUIDataHeader* header);
    void OnJobFinished(WvProcessGUI* job, int result);
    void OnDataServerSetting();
    // Runs f on the active image view when there is one.
    void OnView(const std::function<void(CChildView*)>& f);

    WvStatusBarEx* m_statusBar = nullptr;
    WvZoomCombo* m_zoomCombo = nullptr;
    WvControlBarG* m_dataSetBar = nullptr;
    WvViewBar* m_pointInfoBar = nullptr;
    WvViewBar* m_navigationBar = nullptr;
    WvUINavigation* m_navigation = nullptr;
    WvTreeControl* m_tree = nullptr;
    WvUIViewPointInfo* m_pointInfo = nullptr;
    WvChildTabCtrl* m_tabs = nullptr;
    std::unique_ptr<WvGshhs> m_coast;
    std::unique_ptr<WvUIDataHeaderManager> m_manager;
    std::unique_ptr<WvUITALVOption> m_option;
    std::unique_ptr<WvUIDlgSpectralProfile> m_spectralProfile;
    std::unique_ptr<WvJobRunner> m_runner;
    CString m_strJobError;
    bool m_bSaving = false;        // a Save As moves its file
    bool m_bExitWhenIdle = false;  // Exit waits for the running jobs
    int m_nOpenCounter = 0;
    std::vector<LaunchedTool> m_launched;
    CString m_strProgramFolder;
    CString m_strTempFolder;
};
