#include "WvToolCommon/WvToolMainFrame.h"

#include "WvToolCommon/WvToolLog.h"

#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvStatusBarEx.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"

#include <QMenuBar>
#include <QToolBar>

#include <filesystem>

namespace {
constexpr UINT kStatusBarId = 0xE801;
constexpr UINT kToolBarId = 0xE800;
constexpr int kReadOutWidth = 320;
}  // namespace

WvToolMainFrame::WvToolMainFrame(QWidget* parent)
    : QMainWindow(parent), m_pOption(std::make_unique<WvUITALVOption>()), m_pStatusBar(new WvStatusBarEx(this))
{
    setMinimumSize(kMinWidth, kMinHeight);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    m_pStatusBar->setObjectName(QString("idw_%1").arg(kStatusBarId));
    setStatusBar(m_pStatusBar);
    const UINT indicators[] = {0, 1};
    m_pStatusBar->SetIndicators(indicators, 2);
    m_pZoomCombo = m_pStatusBar->AddComboBoxPane(this, 1, kZoomComboId, CRect(0, 0, 110, 500));
    m_pStatusBar->SetPaneWidth(2, kReadOutWidth);
    connect(m_pZoomCombo, &WvZoomCombo::ZoomActiveView, this, &WvToolMainFrame::OnZoomActiveView);
}

WvToolMainFrame::~WvToolMainFrame() { WvDlgColorTable::DestroyColorTable(); }

void WvToolMainFrame::OnSetStatusText(int pane, const QString& text)
{
    if (pane >= 0 && pane < m_pStatusBar->GetCount())
        m_pStatusBar->SetPaneText(pane, text.toUtf8().constData(), TRUE);
}

CString WvToolMainFrame::GetStatusText(int pane) const { return m_pStatusBar->GetPaneText(pane); }

void WvToolMainFrame::OnZoomActiveView(int zoom)
{
    WvToolView* view = GetActiveToolView();
    if (view != nullptr && view->GetViewWidget()->isEnabled())
        view->SetZoom(static_cast<float>(zoom), TRUE);
}

int WvToolMainFrame::LoadColorTable()
{
    CString path;
    path.Format("%s/%s", m_pOption->GetInterConfigPath().GetString(), kColorTableFile);
    // The list falls back to its built-in tables, and makes the file when
    // it can, even when the file cannot be read: then there is no file.
    if (!WvDlgColorTable::CreateColorTable(path) || !std::filesystem::is_regular_file(path.str()))
        LogMessage("Warning, can not read color table (file=%s)", path.GetString());
    return 1;
}

WvViewBar* WvToolMainFrame::AddViewBar(QWidget* view, const CString& title, CSize size, Qt::DockWidgetArea area,
                                       UINT id)
{
    auto* bar = new WvViewBar(this);
    bar->Create(size, this, view, title, 1, id);
    bar->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(area, bar);
    return bar;
}

// Docking into the docked bar's rectangle moved to the right puts the new
// bar after it along the same edge: a horizontal split of that edge's
// area, whichever edge it is.
void WvToolMainFrame::DockControlBarNextTo(WvViewBar* bar, WvViewBar* docked)
{
    const Qt::DockWidgetArea area = dockWidgetArea(docked);
    if (dockWidgetArea(bar) != area)
        addDockWidget(area, bar);
    splitDockWidget(docked, bar, Qt::Horizontal);
}

void WvToolMainFrame::SetCommands(std::vector<WvCommand> rows)
{
    m_pCommands = std::make_unique<WvCommandTable>(std::move(rows), this);
    m_pCommands->BuildMenus(menuBar());
    auto* toolBar = addToolBar("Standard");
    toolBar->setObjectName(QString("idw_%1").arg(kToolBarId));
    m_pCommands->BuildToolBar(toolBar);
    m_pCommands->Refresh();
}

WvCommand WvToolMainFrame::BarCommand(const char* id, const QString& text, const QString& menu, WvViewBar* bar)
{
    WvCommand row{id, text, QString()};
    row.menu = menu;
    row.handler = [bar] { bar->setVisible(!bar->isVisible()); };
    row.checked = [bar] { return bar->isVisible(); };
    return row;
}
