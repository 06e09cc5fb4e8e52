// The base map at start, the worker-job queue and the opened files.
#include "WvUICompositeAreaView.h"

#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvToolCommon/WvToolMainFrame.h"
#include "WvToolCommon/WvToolProductFile.h"

#include "WvCommonCtrl/WvProcMakeCoastLineData.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCShape.h"
#include "WvDataSet/WvDataSet.h"
#include "WvMask/WvProcLoadingMask.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvProc/WvProcCompArea.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QApplication>

// Only the wiring happens here. m_pCanvas stays null until BuildCanvas runs, so Draw and the mouse
// handlers have to test it before use.
WvUICompositeAreaView::WvUICompositeAreaView(QWidget* parent)
    : WvToolImageView(100.0f, parent), m_pFiles(std::make_unique<WvUIDataHeaderManager>()),
      m_pOptions(std::make_unique<WvDataParmCA>(0))
{
    setObjectName("WvUICompositeAreaView");
    // Mode 0 is the one the option dialog labels "AVG". RunCombine hands the mode and the
    // background value to the job as they stand, so these two apply until the dialog is accepted.
    m_pOptions->SetMode(0);
    m_pOptions->SetBgValue(-999.0f);
    AttachOverlays(&m_annotation, nullptr);
    m_annotation.SetFillColor(kAreaColour, TRUE);
    m_annotation.SetLineColor(kAreaColour);
    m_annotation.SetAnnoType(ANNO_RECT);
    m_annotation.SetAnnoInfo(&m_annotations);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { InitializeMap(); });
    connect(&m_runner, &WvJobRunner::Failed, this, [this](WvProcessGUI* job, const QString&) { OnJobFailed(job); });
    connect(&m_runner, &WvJobRunner::Finished, this, &WvUICompositeAreaView::StateChanged);
}

WvUICompositeAreaView::~WvUICompositeAreaView() = default;

void WvUICompositeAreaView::SetBandPane(WvUIViewBand* pane)
{
    m_pBandPane = pane;
    if (pane == nullptr)
        return;
    // The unique connection lets the same pane be set again without a second link, which would run
    // every list command twice.
    connect(pane, &WvUIViewBand::FileListCommand, this, &WvUICompositeAreaView::OnFileListCommand,
            Qt::UniqueConnection);
    connect(pane, &WvUIViewBand::ShowFileDescription, this, &WvUICompositeAreaView::OnShowFileDescription,
            Qt::UniqueConnection);
}

void WvUICompositeAreaView::showEvent(QShowEvent* event)
{
    WvToolImageView::showEvent(event);
    // A widget can be shown many times. The flag and the running timer together keep a later show
    // from scheduling the map again or restarting the delay.
    if (!m_bMapStarted && !m_timer.isActive())
        m_timer.start(kInitDelayMs);
}

CString WvUICompositeAreaView::ColorTablePath() const
{
    // A local option object serves here because m_pOption exists only after InitializeMap, while
    // AddFiles may need the path earlier.
    const WvUITALVOption option;
    CString path;
    path.Format("%s/%s", option.GetInterConfigPath().GetString(), WvToolMainFrame::kColorTableFile);
    return path;
}

int WvUICompositeAreaView::InitializeMap()
{
    // A direct call may come before the delay is over; stopping the timer spares the second call,
    // and the flag below turns away any other.
    m_timer.stop();
    if (m_bMapStarted)
        return 1;
    m_bMapStarted = true;
    m_pOption = std::make_unique<WvUITALVOption>();
    const CString folder = m_pOption->GetAuxPath(), file = m_pOption->GetAuxFile();
    m_pBaseMap = std::make_unique<WvUIDataHeader>();
    if (!m_pBaseMap->ReadFile(folder, file, ColorTablePath(), nullptr)) {
        // With the base map gone, BaseMapStart answers (0, 0) and Draw leaves out the coast lines,
        // so the plain white canvas needs no further special case.
        m_pBaseMap.reset();
        BuildCanvas();
        return 1;
    }
    // One dialog over both: the mask's end builds the canvas.
    m_runner.ShowProgress({"Wait for Initialize Map", "Wait for Initialize Map"});
    // The job fills m_shoreline in place, so that member has to outlive the runner's jobs.
    auto coast = std::make_unique<WvProcMakeCoastLineData>(&m_runner);
    coast->SetData(&m_shoreline, folder + "/gshhs_h.b");
    auto mask = std::make_unique<WvProcLoadingMask>(&m_runner);
    mask->SetData({.mode = 0, .folder = folder, .fileName = file, .maskColor = kMaskColour, .maskIndex = kMaskIndex});
    // The coast lines go in first and need no reaction: the queue runs one job at a time, so they
    // are over before the mask's reaction builds the canvas.
    Enqueue(std::move(coast), {});
    Enqueue(std::move(mask), WvJobRunner::Typed<WvProcLoadingMask>([this](WvProcLoadingMask& done, int) {
        // The mask picture passes into m_pMask's ownership. The result code is not looked at: if
        // the job has no picture to give, the pointer is null and BuildCanvas paints white only.
        m_pMask.reset(done.GetDataDC());
        BuildCanvas();
    }));
    return 1;
}

void WvUICompositeAreaView::BuildCanvas()
{
    m_nCanvasWidth = kCanvasWidth;
    m_nCanvasHeight = kCanvasHeight;
    // The old canvas is freed before the new one is made; assigning straight over it would hold
    // two full-grid pictures in memory at once.
    m_pCanvas.reset();
    const CRect rect(0, 0, m_nCanvasWidth, m_nCanvasHeight);
    m_pCanvas = std::make_unique<WvDCMain>(nullptr, &rect);
    m_pCanvas->SetBackgroundColor(RGB(255, 255, 255), TRUE);
    m_pCanvas->SetData(nullptr, m_nCanvasWidth, m_nCanvasHeight, 0, 0, 0);
    // The auxiliary file may cover a window of the grid only: its land goes
    // where that window lies, and the mask's background leaves white.
    if (m_pMask) {
        const CPoint at = BaseMapStart();
        const CSize size = m_pMask->GetRect().Size();
        m_pCanvas->MaskDC(at.x, at.y, size.cx, size.cy, m_pMask.get(), 0, 0, m_pMask->GetBkColor());
    }
    // FitZoom reads m_pCanvas and the two canvas sizes, so the zoom can be fitted only now that
    // they are set.
    SetDisplayToPicture();
    OnZoomFit();
    emit StateChanged();
}

// BuildCanvas places the land and Draw places the coast lines by this same offset, which keeps the
// two aligned.
CPoint WvUICompositeAreaView::BaseMapStart() const
{
    CPoint start(0, 0);
    if (m_pBaseMap && m_pBaseMap->GetMeta())
        m_pBaseMap->GetMeta()->GetStartPosition(start.x, start.y);
    return start;
}

BOOL WvUICompositeAreaView::Enqueue(std::unique_ptr<WvProcessGUI> job, WvJobRunner::Reaction onEnd)
{
    const BOOL started = m_runner.Enqueue(std::move(job), std::move(onEnd));
    // Sent whether or not the job started, so that listeners read IsBusy again in both cases.
    emit StateChanged();
    return started;
}

void WvUICompositeAreaView::OnJobFailed(WvProcessGUI* job)
{
    // Kept for the outcome: the inputs left out of a written composite, or
    // why one failed.
    if (job != m_pComposite)
        return;
    // A notice without a text of its own holds a progress line, no reason.
    const int code = job->GetErrorCode();
    const bool own =
        code != RESULT_STARTED && code != RESULT_FINISHED && code != RESULT_NO_ERROR && code != RESULT_PROCESSING;
    const CString text = own ? job->GetErrorMessage() : CString("Composite Area: an input file could not be read");
    // Reports are gathered one per line, in the order they arrive, until ReportComposite adds them
    // to the outcome.
    if (!m_strErrors.IsEmpty())
        m_strErrors += "\n";
    m_strErrors += text;
    // Shown while the composite goes on, as the time compositor does.
    m_runner.ShowInfo(text);
}

int WvUICompositeAreaView::GetFileCount() const { return m_pFiles->GetCount(); }

void WvUICompositeAreaView::OnAddFiles()
{
    const QStringList chosen = AskProductFiles("VEXA Image File (*.he5)", true);
    if (!chosen.isEmpty())
        AddFiles(chosen);
}

int WvUICompositeAreaView::AddFiles(const QStringList& paths)
{
    const CString colours = ColorTablePath();
    int accepted = 0;
    // Qt keeps override cursors on a stack, so each set needs one restore. The loop pops before a
    // file is read and pushes again before "continue" can be reached, leaving exactly one for the
    // restore after the loop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& path : paths) {
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(ToCString(path), &folder, &name);
        auto header = std::make_unique<WvUIDataHeader>();
        // The box of a refused file must not stand behind a wait cursor.
        QApplication::restoreOverrideCursor();
        // The compatibility check reads the header's meta data, so it runs only when the file was
        // read.
        const BOOL usable =
            WvToolReadProductFile(*header, folder, name, colours, nullptr) && CheckCompatible(header.get());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!usable)
            continue;
        // A refused header is destroyed with its unique_ptr. An accepted one is handed to
        // m_pFiles, and the band pane receives the plain pointer.
        WvUIDataHeader* file = header.release();
        m_pFiles->AddHeader(file);
        WvObjectHDFMeta* meta = file->GetMeta();
        // Numbers start at 1 and are not given out again: with three files opened and one removed,
        // the next file gets 4.
        meta->SetFileOpenSequence(++m_nOpenSequence);
        CRect rect;
        meta->GetRect(rect);
        // The area pane, the annotation list and the band pane each gain one entry per accepted
        // file, in m_pFiles order. RemoveFile relies on this, using one index for all of them.
        if (m_pAreaPane) {
            m_pAreaPane->SetMeta(meta);
            m_pAreaPane->AddFileArea(meta->GetFilename(), rect);
        }
        m_annotation.AddParameter(m_annotation.GetAnnoType(),
                                  WvUIUtil::ReverseDataBetweenArea(kCanvasWidth, kCanvasHeight, rect));
        if (m_pBandPane)
            m_pBandPane->AddFile(file);
        ++accepted;
    }
    QApplication::restoreOverrideCursor();
    m_annotation.DrawAnnotationList();
    Repaint();
    emit StateChanged();
    return accepted;
}

// Comparing with the first file is enough: every file already open has passed the same test, so
// they all agree, and removing the first leaves an equal reference.
BOOL WvUICompositeAreaView::CheckCompatible(WvUIDataHeader* header)
{
    if (m_pFiles->GetCount() == 0)
        return 1;
    const WvObjectHDFMeta* first = m_pFiles->GetHeader(0)->GetMeta();
    const WvObjectHDFMeta* next = header->GetMeta();
    const char* refusal = nullptr;
    if (first->GetDataSetType() != next->GetDataSetType())
        refusal = "DataSet Type Not Match";
    else if (first->GetDataCount() != next->GetDataCount())
        refusal = "DataSet Count Not Match";
    else
        for (int i = 0; i < first->GetDataCount() && refusal == nullptr; ++i) {
            const int id = first->GetProductIndex(i);
            // The product id is taken from the first file and looked up in both data sets; one
            // differing type ends the loop.
            if (first->GetDataSetObject()->GetProductDataType(id) != next->GetDataSetObject()->GetProductDataType(id))
                refusal = "DataSet Product Type Not Match";
        }
    if (refusal == nullptr)
        return 1;
    WvUtil::AfxMessageBox("%s", refusal);
    return 0;
}

void WvUICompositeAreaView::RemoveFile(int index)
{
    // An index outside the list gives a null header, and the call then does nothing.
    WvUIDataHeader* header = index >= 0 && index < m_pFiles->GetCount() ? m_pFiles->GetHeader(index) : nullptr;
    if (header == nullptr)
        return;
    // The band pane goes first because it may refuse, and then nothing else has changed yet. It is
    // also given the header while that is still in the list.
    if (m_pBandPane && !m_pBandPane->RemoveFile(header, index))
        return;
    m_pFiles->RemoveHeader(index);
    if (m_pAreaPane)
        m_pAreaPane->DeleteArea(index);
    m_annotation.DeleteAnnotation(index);
    // The area pane describes the first open file, which may have just changed; null tells it that
    // none is left.
    WvObjectHDFMeta* first = m_pFiles->GetCount() > 0 ? m_pFiles->GetHeader(0)->GetMeta() : nullptr;
    if (m_pAreaPane)
        m_pAreaPane->SetMeta(first);
    // The file selected after the removal is the one described.
    const int selected = m_pBandPane ? m_pBandPane->GetSelectedFile() : -1;
    // The selection is read after the removal, when the later files have moved down by one.
    // Without a valid selection the description is emptied.
    WvUIDataHeader* shown = selected >= 0 && selected < m_pFiles->GetCount() ? m_pFiles->GetHeader(selected) : nullptr;
    if (m_pFilePane)
        m_pFilePane->SetFileDescription(shown ? shown->GetMeta()->GetDataProperty() : CString());
    Repaint();
    emit StateChanged();
}

void WvUICompositeAreaView::OnCloseFile()
{
    // Without a band pane the row is -1, which leads to the same message as an empty selection.
    const int row = m_pBandPane ? m_pBandPane->GetSelectedFile() : -1;
    if (row < 0 || row >= m_pFiles->GetCount()) {
        WvUtil::AfxMessageBox("%s", "There is no selected file");
        return;
    }
    RemoveFile(row);
}

void WvUICompositeAreaView::OnCloseAll()
{
    while (m_pFiles->GetCount() > 0)
        RemoveFile(0);
}

void WvUICompositeAreaView::OnFileListCommand(int command, int index)
{
    if (command == WvUIViewBand::FileAdd)
        OnAddFiles();
    else if (command == WvUIViewBand::FileRemove)
        RemoveFile(index);
}

void WvUICompositeAreaView::OnShowFileDescription(WvUIDataHeader* header)
{
    // A null header leaves the description shown before in place.
    if (header && m_pFilePane)
        m_pFilePane->SetFileDescription(header->GetMeta()->GetDataProperty());
}
