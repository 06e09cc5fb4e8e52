#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "TALVCommandIds.h"
#include "TALVTrace.h"
#include "WvChildTabCtrl.h"
#include "WvTreeControl.h"
#include "WvUIViewPointInfo.h"

#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvDlgWvOption.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvConvertImageText/WvProcConvertGeoTiff.h"
#include "WvDataSet/WvGshhs.h"
#include "WvProc/WvProcessGUI.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include "platform/messagebox.h"
#include "platform/tempfile.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <system_error>

namespace {

// "TALV-<pid>-XXXXXX", so that a later run knows whether its maker lives.
constexpr char kTempPrefix[] = "TALV-";

CString JoinNames(const std::vector<CString>& names)
{
    CString joined;
    for (const CString& name : names)
        joined += (joined.IsEmpty() ? "" : ", ") + name;
    return joined;
}

}  // namespace

CMainFrame::CMainFrame() : m_coast(std::make_unique<WvGshhs>()), m_runner(std::make_unique<WvJobRunner>(this))
{
    setObjectName("idr_226");
    setWindowTitle("TALV");
    // The last error a job reported says why it failed.
    connect(m_runner.get(), &WvJobRunner::Failed, this,
            [this](WvProcessGUI*, const QString& message) { m_strJobError = ToCString(message); });
    connect(m_runner.get(), &WvJobRunner::Finished, this, &CMainFrame::OnJobFinished);
    // Exit asked for while a job ran comes once the last one has ended.
    connect(m_runner.get(), &WvJobRunner::Finished, this, &CMainFrame::ExitWhenIdle);
    m_strProgramFolder = WvUtil::GetModuleDir();
    CreateTempFolder();
    CreateBars();
    CreateCommands();
    m_tabs = new WvChildTabCtrl(this);
    m_tabs->Create(MdiArea(), WvChildTabCtrl::kTop);
    connect(m_tabs, &WvChildTabCtrl::AllClosed, m_navigation, [this] { m_navigation->SetData(nullptr, nullptr); });
    connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* child = qobject_cast<CChildFrame*>(window))
            child->OnActivated(m_zoomCombo);
    });
    setAcceptDrops(true);
    setMinimumSize(500, 500);
    // Wide enough for every button of the main toolbar, within the screen.
    const int room = screen() ? screen()->availableGeometry().width() : 1024;
    resize(std::max(1024, std::min(MainToolBar()->sizeHint().width() + 40, room)), 768);
}

CMainFrame::~CMainFrame()
{
    // Image windows go first: their views hold items of the manager. A
    // closed window waiting for its deferred delete counts too.
    qDeleteAll(findChildren<CChildFrame*>());
    TerminateTools();
    // Jobs and the spectral profile hold files of the manager.
    m_runner.reset();
    m_spectralProfile.reset();
    // The results in the temporary folder, open ones too, go only when the
    // user agrees; kept, the manager must not delete them either.
    const bool removeResults = AskRemoveTempFolder();
    if (!removeResults && m_manager)
        for (int i = 0; i < m_manager->GetCount(); ++i)
            if (WvUIDataHeader* header = m_manager->GetHeader(i); header && header->GetMeta())
                header->GetMeta()->SetTempFile(0);
    m_manager.reset();
    WvDlgColorTable::DestroyColorTable();
    platform::RemoveEmptyDirAtSignal({});
    std::error_code error;
    if (removeResults)
        std::filesystem::remove_all(m_strTempFolder.GetString(), error);
}

// The folder of the workbench's own results: one per run and user, made
// private, never a fixed name in a shared place. Empty ones that killed
// runs left go first; one that holds results stays.
void CMainFrame::CreateTempFolder()
{
    std::string base = platform::TempDir();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && std::filesystem::is_directory(runtime))
        base = runtime;
    for (const platform::StaleInstanceDir& stale : platform::RemoveStaleInstanceDirs(base, kTempPrefix, true))
        TraceLog("Removed the temporary folder of ended instance %d: %s", stale.pid,
                 stale.error.empty() ? "done" : stale.error.c_str());
    m_strTempFolder = platform::MakeInstanceDir(kTempPrefix, base).c_str();
    if (m_strTempFolder.IsEmpty())
        TraceLog("Cannot make the temporary folder under %s", base.c_str());
    platform::RemoveEmptyDirAtSignal(m_strTempFolder.str());
}

bool CMainFrame::AskRemoveTempFolder() const
{
    if (m_strTempFolder.IsEmpty())
        return false;
    std::error_code error;
    int left = 0;
    for (std::filesystem::directory_iterator it(m_strTempFolder.GetString(), error), end; !error && it != end;
         it.increment(error))
        ++left;
    if (left == 0)
        return true;
    CString text;
    text.Format("The temporary folder %s still holds %d file(s) made in this run.\n"
                "They are deleted when TALV ends. Delete them?",
                m_strTempFolder.GetString(), left);
    // Unattended, the files stay.
    if (platform::MessageBox(text.GetString(), "TALV", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        TraceLog("Temporary folder kept: %s", m_strTempFolder.GetString());
        return false;
    }
    return true;
}

bool CMainFrame::InTempFolder(const CString& folder) const
{
    std::error_code error;
    return !m_strTempFolder.IsEmpty() &&
           std::filesystem::equivalent(folder.GetString(), m_strTempFolder.GetString(), error) && !error;
}

// Where a result or a file choice starts: beside the file the work is on
// (the selected one, else the last opened) when that folder takes files and
// is not the workbench's temporary one, else the user's home folder. Never
// inside the installation, which every user shares.
CString CMainFrame::GetOutputFolder() const
{
    WvUIDataHeader* source = SelectedFile();
    if (source == nullptr && m_manager && m_manager->GetCount() > 0)
        source = m_manager->GetHeader(m_manager->GetCount() - 1);
    if (source != nullptr && source->GetMeta() != nullptr) {
        const CString folder = source->GetMeta()->GetFilePath();
        if (!InTempFolder(folder) && std::filesystem::is_directory(folder.GetString()) &&
            ::access(folder.GetString(), W_OK | X_OK) == 0)
            return folder;
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? CString(home) : CString(std::filesystem::current_path().c_str());
}

void CMainFrame::CreateBars()
{
    m_statusBar = new WvStatusBarEx(this);
    m_statusBar->setObjectName("idw_status_bar");
    setStatusBar(m_statusBar);
    const UINT indicators[] = {0, 1};
    m_statusBar->SetIndicators(indicators, 2);
    m_zoomCombo = m_statusBar->AddComboBoxPane(this, 1, 2, CRect(0, 0, 110, 500));
    m_statusBar->SetPaneWidth(2, 200);

    m_dataSetBar = new WvControlBarG(this);
    m_dataSetBar->Create("DataSet", this, 1, kDataSetBarId);
    m_dataSetBar->SetSCBStyle(m_dataSetBar->GetSCBStyle() | SCBS_SIZECHILD);
    m_tree = new WvTreeControl(m_dataSetBar);
    m_dataSetBar->setWidget(m_tree);
    m_dataSetBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_dataSetBar);

    m_pointInfoBar = new WvViewBar(this);
    m_pointInfo = new WvUIViewPointInfo;
    m_pointInfoBar->Create(CSize(240, 330), this, m_pointInfo, "Mouse Information.", 1, kPointInfoBarId);
    m_pointInfoBar->SetMinSize(CSize(50, 50));
    m_pointInfoBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_pointInfoBar);

    m_navigationBar = new WvViewBar(this);
    m_navigation = new WvUINavigation;
    m_navigationBar->Create(CSize(355, 310), this, m_navigation, "Navigation", 1, kNavigationBarId);
    m_navigationBar->SetMinSize(CSize(180, 200));
    addDockWidget(Qt::LeftDockWidgetArea, m_navigationBar);

    connect(m_tree, &WvTreeControl::HeaderCommand, this, [this](UINT id, WvUIDataHeader* header) {
        OnHeaderCommand(id, header);
    });
    connect(m_tree, &WvTreeControl::ItemCommand, this, [this](UINT id, WvObjectTreeItem* item) {
        OnItemCommand(id, item);
    });
    connect(m_tree, &WvTreeControl::ItemWindowCommand, this, &CMainFrame::OnItemWindowCommand);
    connect(m_pointInfo, &WvUIViewPointInfo::ApplyEditedPoint, this, &CMainFrame::OnApplyEditedPoint);
    connect(m_pointInfo, &WvUIViewPointInfo::DrawPointChanged, this, [this] {
        if (CChildView* view = ActiveImageView())
            view->viewport()->update();
    });
    // With "Sync" the request reaches the main window, which hands it to
    // every image window.
    connect(m_navigation, &WvUINavigation::Navigation, this, [this](QWidget* to, WvNavigationRequest request) {
        if (to == this) {
            for (CChildFrame* child : findChildren<CChildFrame*>())
                if (child->isVisible())
                    child->GetView()->OnNavigation(request);
        } else if (auto* view = qobject_cast<CChildView*>(to)) {
            view->OnNavigation(request);
        }
    });
    connect(m_zoomCombo, &WvZoomCombo::ZoomActiveView, this, [this](int percent) {
        OnView([percent](CChildView* view) { view->SetZoom(static_cast<float>(percent), true); });
    });
}

int CMainFrame::InitFrame(bool interactive)
{
    m_pointInfoBar->hide();
    m_navigationBar->hide();
    m_option = std::make_unique<WvUITALVOption>();
    if (!m_option->CheckParamater() && interactive)
        OnDataPathSetting();
    m_manager = std::make_unique<WvUIDataHeaderManager>();
    m_spectralProfile = std::make_unique<WvUIDlgSpectralProfile>(m_manager.get(), nullptr);
    LoadColorTables();
    Commands()->Refresh();
    return 1;
}

void CMainFrame::LoadColorTables()
{
    CString path = m_option->GetInterConfigPath() + "/TALV_color.ini";
    // The process-wide set that the colour-scale, contour and current-vector
    // dialogs list. A missing file is made with the built-in tables; a
    // damaged one is reported and the tables in hand serve.
    if (!WvDlgColorTable::CreateColorTable(path))
        TraceLogAndShow("Warning, can not read color table (file=%s)", path.GetString());
}

WvUIDataHeader* CMainFrame::GetDataHeader(int index) const
{
    return m_manager ? m_manager->GetHeader(index) : nullptr;
}

void CMainFrame::OnDataPathSetting()
{
    WvDlgWvOption dialog(m_option.get());
    dialog.exec();
}

void CMainFrame::ToggleBar(QWidget* bar)
{
    bar->setVisible(bar->isHidden());
}

// The frame's jobs that run: Save As cannot stop halfway, and a
// conversion's file is whole only at its end, so Exit waits for them.
std::vector<CString> CMainFrame::RunningJobs() const
{
    std::vector<CString> names;
    if (m_bSaving)
        names.push_back("Save As");
    if (m_runner->IsRunning(RUNTIME_CLASS(WvProcConvertGeoTiff)))
        names.push_back("Convert to Geo-Tiff");
    return names;
}

void CMainFrame::ExitWhenIdle()
{
    if (m_bExitWhenIdle && RunningJobs().empty()) {
        m_bExitWhenIdle = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (const std::vector<CString> jobs = RunningJobs(); !jobs.empty()) {
        event->ignore();
        CString text;
        text.Format(jobs.size() == 1 ? "%s is still running. Exit when it has ended?"
                                     : "%s are still running. Exit when they have ended?",
                    JoinNames(jobs).GetString());
        // The jobs may have ended while the question was up.
        m_bExitWhenIdle =
            platform::MessageBox(text.GetString(), "TALV", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
        ExitWhenIdle();
        return;
    }
    // Ending a tool's run throws its work away: only when the user says so.
    const std::vector<CString> running = RunningTools();
    if (!running.empty()) {
        CString text;
        text.Format(running.size() == 1 ? "%s is still running. End it and exit?"
                                        : "%s are still running. End them and exit?",
                    JoinNames(running).GetString());
        if (platform::MessageBox(text.GetString(), "TALV", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            event->ignore();
            return;
        }
    }
    WvMdiFrame::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    CStringArray paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.Add(url.toLocalFile().toUtf8().constData());
    if (paths.GetSize() > 0) {
        AddDataFiles(paths, 0);
        event->acceptProposedAction();
    }
}

WvDataParmColorTable* CMainFrame::GetColorTables() const
{
    return WvDlgColorTable::GetColorTable();
}

bool CMainFrame::IsDrawPoint() const
{
    return m_pointInfo->IsDrawPoint();
}
