#include "CMainFrame.h"

#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"
#include "WvDlgRunBat.h"
#include "WvDlgRunDivide.h"
#include "WvDlgRunExport.h"
#include "WvDlgRunL2.h"
#include "WvDlgRunL3.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

CMainFrame::CMainFrame(const CString& settingsFolder, QWidget* parent)
    : QMainWindow(parent), m_view(new WvBatchProcView), m_toolbar(new QToolBar("Toolbar"))
{
    setObjectName("IDR_MAINFRAME");
    setWindowTitle("WvBatchProc");
    setMinimumSize(600, 400);
    setCentralWidget(m_view);
    m_toolbar->setObjectName("IDR_TOOLBAR");
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    // Caps, Num and Scroll Lock have no portable reading: the message pane only.
    statusBar()->showMessage("Ready");
    CreateCommands();
    m_view->OnInitialUpdate(settingsFolder);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateCommands()
{
    m_commands = new WvCommandTable(
        {
            {"ID_FILE_NEW", "&New", "Create a new document", QKeySequence::New, {}, {}, -1,
             [this] { m_view->ClearLog(); }},
            {"ID_FILE_CLEAR_LOG", "Clear Log", "Clear current log.", {}, {}, "&File", 8,
             [this] { m_view->ClearLog(); }},
            {"ID_APP_EXIT", "E&xit", "Quit the application; prompts to save documents", {}, {}, "&File", -1,
             [this] { close(); }, {}, {}, true},
            {"ID_VIEW_TOOLBAR", "&Toolbar", "Show or hide the toolbar", {}, {}, "&View", -1,
             [this] { m_toolbar->setVisible(m_toolbar->isHidden()); }, {}, [this] { return !m_toolbar->isHidden(); }},
            {"ID_VIEW_STATUS_BAR", "&Status Bar", "Show or hide the status bar", {}, {}, "&View", -1,
             [this] { statusBar()->setVisible(statusBar()->isHidden()); }, {},
             [this] { return !statusBar()->isHidden(); }},
            {"ID_RUN_BATCH_WIZARD", "Batch Processing Wizard", "Batch Processing Wizard", {}, {}, "&Run", 0,
             [this] { OpenWizard(new WvDlgRunBat(this)); }},
            {"ID_RUN_DIVIDE_WIZARD", "Divide Area Wizard", "Divide Area Wizard", {}, {}, "&Run", 2,
             [this] { OpenWizard(new WvDlgRunDivide(this)); }},
            {"ID_RUN_L2_WIZARD", "L2 Wizard", "L2 Wizard.", {}, {}, "&Run", 3,
             [this] { OpenWizard(new WvDlgRunL2(this)); }},
            {"ID_RUN_L3_WIZARD", "L3 Wizard", "L3 Wizard.", {}, {}, "&Run", 4,
             [this] { OpenWizard(new WvDlgRunL3(this)); }},
            {"ID_RUN_EXPORT_WIZARD", "Export Wizard", "Export Wizard", {}, {}, "&Run", 5,
             [this] { OpenWizard(new WvDlgRunExport(this)); }},
            {"ID_RUN_OBSERVER_WIZARD", "Observation Point Wizard", "Observation Point Wizard", {}, {}, "&Run", 6,
             [this] { OpenWizard(new WvDlgRunObserver(this)); }},
            {"ID_HELP_FINDER", "&Contents", "TALV Manual", {}, {}, "&Help", -1, [this] { OnHelpContents(); }},
            {"ID_APP_ABOUT", "&About WvBatchProc...", "Display program information, version number and copyright",
             {}, {}, "&Help", 10, [this] { OnAbout(); }},
        },
        this);
    m_commands->BuildMenus(menuBar());
    m_commands->BuildToolBar(m_toolbar);
    m_commands->Refresh();
}

void CMainFrame::OpenWizard(WvDlgRunFrame* wizard)
{
    // Modeless: it deletes itself on closing, the view only watches it.
    m_view->AddWizard(wizard);
    wizard->show();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!IsAllWizardStopped()) {
        LogMessage("%s", "Still process is running. Please wait");
        event->ignore();
        return;
    }
    m_view->OnDestroy();
    event->accept();
}

void CMainFrame::OnAbout()
{
    QMessageBox::about(this, "About WvBatchProc",
                       "WvBatchProc Version 1.2.0-20130308 Beta\n"
                       "Copyright (C) TALV ground processing team");
}

void CMainFrame::OnHelpContents()
{
    const CString page = m_view->GetHelpPath() + "/TALV_HELP.html";
    if (WvUtil::IsExistFile(page))
        QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(page)));
}
