// The area compositor's canvas: the whole imaging grid as one picture (the
// land mask and coast lines of the auxiliary file, or plain white without
// it), one outlined rectangle per opened file at its place in the grid,
// zoom and scrolling, and the composite of the opened files run by the
// area-composite job. The files' pixels are never read here.
//
// Worker jobs (the coast lines and the mask at start, then each composite)
// run one at a time from a queue; while it holds any, the program cannot
// be closed and no composite can be started.
#pragma once

#include "WvToolCommon/WvToolImageView.h"

#include "WvCommonCtrl/WvJobRunner.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvDataSet/WvGshhs.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvUtil/WvImager.h"

#include "platform/afx.h"

#include <QTimer>

#include <memory>

class WvDataParmCA;
class WvDCMain;
class WvDCMask;
class WvProcCompArea;
class WvProcessGUI;
class WvUIDataHeader;
class WvUIDataHeaderManager;
class WvUITALVOption;
class WvUIViewArea;
class WvUIViewBand;
class WvUIViewFileInfo;

// The grid window of a composite and its inputs, in opening order.
struct CompositeAreaExtent {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    CArray<CString> files;
};

class WvUICompositeAreaView : public WvToolImageView {
    Q_OBJECT
public:
    static constexpr int kCanvasWidth = WvImager::kGridColumns;
    static constexpr int kCanvasHeight = WvImager::kGridRows;
    // Fill and line colour of the file rectangles.
    static constexpr COLORREF kAreaColour = RGB(100, 100, 0);
    // Land of the base map.
    static constexpr unsigned long kMaskColour = 0x00FFFF;
    static constexpr int kMaskIndex = 3;
    static constexpr int kInitDelayMs = 1000;

    explicit WvUICompositeAreaView(QWidget* parent = nullptr);
    ~WvUICompositeAreaView() override;

    void SetAreaPane(WvUIViewArea* pane) { m_pAreaPane = pane; }
    void SetBandPane(WvUIViewBand* pane);
    void SetFileInfoPane(WvUIViewFileInfo* pane) { m_pFilePane = pane; }

    // ---- the map ----
    // The base map from the auxiliary file, through the coast-line and
    // mask jobs, or the white canvas at once when it cannot be read; 1.
    // Runs once: also ends the start timer.
    int InitializeMap();
    // The canvas anew: white, the mask blended in at the auxiliary file's
    // window when there is one; then Zoom Fit.
    void BuildCanvas();
    // Where the auxiliary file's window starts on the grid; (0, 0) without
    // a base map.
    CPoint BaseMapStart() const;

    // ---- files ----
    // "&Add File": the files chosen in the open dialog.
    void OnAddFiles();
    // Opens every path in order; unreadable ones are skipped silently,
    // incompatible ones after their message. The number accepted.
    int AddFiles(const QStringList& paths);
    // Whether header can be composited with the first opened file; the
    // first difference is shown.
    BOOL CheckCompatible(WvUIDataHeader* header);
    void RemoveFile(int index);
    void OnCloseFile();
    void OnCloseAll();
    // WM_FILE_LIST_COMMAND from the band pane.
    void OnFileListCommand(int command, int index);
    // WM_SHOW_FILE_DESCRIPTION.
    void OnShowFileDescription(WvUIDataHeader* header);

    // ---- composite ----
    void OnCombineOption();
    // "&Run Combine": a ticked band, then the output file, then RunCombine.
    void OnRunCombine();
    // Queues and starts the composite of every open file into output; 0
    // when it cannot start (its reason shown), as for an output that is
    // one of the open files or lies in no folder.
    BOOL RunCombine(const CString& output);
    // Where the composite lies: the union of the files' windows.
    CompositeAreaExtent ComputeExtent() const;

    // ---- tools ----
    void SetMouseMode(int mode) override;

    // ---- state ----
    bool HasCanvas() const { return m_pCanvas != nullptr; }
    int GetFileCount() const;
    // A worker job is queued or running: no closing, no second run.
    bool IsBusy() const { return m_runner.IsRunning(); }
    const WvDCMain* GetCanvas() const { return m_pCanvas.get(); }
    WvUIDataHeaderManager* GetFiles() const { return m_pFiles.get(); }
    WvDataParmCA* GetOptionRecord() const { return m_pOptions.get(); }
    WvDataParmAnnotation* GetAnnotations() { return &m_annotations; }
    bool HasBaseMap() const { return m_pBaseMap != nullptr; }
    // The outcome text of the last composite: "Combine Finished" with the
    // inputs left out, or the failure.
    CString GetLastOutcome() const { return m_strLastOutcome; }
    // Client point to canvas point.
    CPoint ClientToCanvas(CPoint point) const { return ClientToPicture(point); }
    // The read-out of a canvas point: "Invalid pos." outside the canvas.
    CString ReadOut(CPoint point) const;

protected:
    void showEvent(QShowEvent* event) override;
    WvDCMain* Picture() const override { return m_pCanvas.get(); }
    // The smaller side of the canvas fits, unrounded.
    float FitZoom(int side) const override;
    // The canvas, the coast lines, the file rectangles and a white frame.
    std::unique_ptr<WvDCMain> Draw() override;
    void PaintOverlay(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CString ColorTablePath() const;
    // Puts job at the end of the queue with its reaction; 0 (the reason
    // shown, the job gone) when it was alone there and cannot start.
    BOOL Enqueue(std::unique_ptr<WvProcessGUI> job, WvJobRunner::Reaction onEnd);
    void OnJobFailed(WvProcessGUI* job);
    // The composite job's end: its outcome, with every error it reported.
    void ReportComposite(WvProcCompArea& job, int result);

    WvUIViewArea* m_pAreaPane = nullptr;
    WvUIViewFileInfo* m_pFilePane = nullptr;
    WvUIViewBand* m_pBandPane = nullptr;
    std::unique_ptr<WvUITALVOption> m_pOption;
    std::unique_ptr<WvUIDataHeader> m_pBaseMap;
    std::unique_ptr<WvUIDataHeaderManager> m_pFiles;
    int m_nOpenSequence = 0;
    std::unique_ptr<WvDataParmCA> m_pOptions;
    // The canvas: painted from, never copied by a paint.
    std::unique_ptr<WvDCMain> m_pCanvas;
    std::unique_ptr<WvDCMask> m_pMask;
    WvDataParmAnnotation m_annotations{0};
    WvUIAnnotationHelper m_annotation;
    // The error texts the running composite reported, while it runs.
    WvProcCompArea* m_pComposite = nullptr;
    CString m_strErrors;
    CString m_strLastOutcome;
    QTimer m_timer;
    bool m_bMapStarted = false;
    int m_nCanvasWidth = 0;
    int m_nCanvasHeight = 0;
    WvGshhs m_shoreline;
    // Last: jobs still queued or running end before what they fill goes.
    WvJobRunner m_runner{this};
};
