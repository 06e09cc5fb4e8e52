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
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvGshhs.h"
#include "WvProc/WvProcessGUI.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include "platform/messagebox.h"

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

CMainFrame::CMainFrame() : m_coast(std::make_unique<WvGshhs>()), m_runner(std::make_unique<WvJobRunner>(this))
{
    setObjectName("idr_226");
    setWindowTitle("TALV");
    // The last error a job reported says why it failed.
    connect(m_runner.get(), &WvJobRunner::Failed, this,
            [this](WvProcessGUI*, const QString& message) { m_strJobError = ToCString(message); });
    connect(m_runner.get(), &WvJobRunner::Finished, this, &CMainFrame::OnJobFinished);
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
    // The manager deletes the workbench's own temporary results as it goes.
    m_manager.reset();
    WvDlgColorTable::DestroyColorTable();
    RemoveTempFolder();
}

// The folder of the workbench's own results: one per run and user, made
// private, never a fixed name in a shared place.
void CMainFrame::CreateTempFolder()
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!base || !std::filesystem::is_directory(base))
        base = std::getenv("TMPDIR");
    if (!base || !std::filesystem::is_directory(base))
        base = "/tmp";
    std::string pattern = std::string(base) + "/TALV-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_strTempFolder = pattern.c_str();
    else
        TraceLog("Cannot make the temporary folder under %s", base);
}

void CMainFrame::RemoveTempFolder()
{
    if (m_strTempFolder.IsEmpty())
        return;
    std::error_code error;
    int left = 0;
    for (std::filesystem::directory_iterator it(m_strTempFolder.GetString(), error), end; !error && it != end;
         it.increment(error))
        ++left;
    if (left > 0) {
        CString text;
        text.Format("The temporary folder %s still holds %d file(s) made in this run.\n"
                    "They are deleted when TALV ends. Delete them?",
                    m_strTempFolder.GetString(), left);
        // Unattended, the files stay.
        if (platform::MessageBox(text.GetString(), "TALV", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            TraceLog("Temporary folder kept: %s", m_strTempFolder.GetString());
            return;
        }
    }
    std::filesystem::remove_all(m_strTempFolder.GetString(), error);
}

CString CMainFrame::GetOutputFolder() const
{
    const std::filesystem::path folder = std::filesystem::path(m_strProgramFolder.GetString()) / "temp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::is_directory(folder) && ::access(folder.c_str(), W_OK) == 0)
        return folder.string().c_str();
    const char* home = std::getenv("HOME");
    return home != nullptr ? CString(home) : CString(".");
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
        OnView([percent](CChildView* view) { view->SetZoom(static_cast<float>(percent), 1); });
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

WvDataParmColorTable* CMainFrame::GetColorTables()
{
    return WvDlgColorTable::GetColorTable();
}
