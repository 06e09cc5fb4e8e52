/*
 * Builds the batch runner's main window and connects its commands to the log view, the document
 * and the run wizards. The document works on the view's own text, so opening, saving and printing
 * all act on the log the user sees. Each wizard command creates a fresh wizard and hands it to
 * OpenWizard, which registers it with the view before showing it. The three print commands differ
 * only in how they obtain a printer and then meet in PrintLog. Failures are reported as log lines
 * rather than message boxes.
 */
#include "CMainFrame.h"

#include "WvBatchProcDoc.h"
#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"
#include "WvDlgRunBat.h"
#include "WvDlgRunDivide.h"
#include "WvDlgRunExport.h"
#include "WvDlgRunL2.h"
#include "WvDlgRunL3.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvLockIndicators.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvPrintPages.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

// m_doc is built from m_view->document(), so m_view has to stay declared before m_doc in the
// class: members are initialized in declaration order, not in the order written here.
CMainFrame::CMainFrame(const CString& settingsFolder, WvDlgRunFrame::TempFileMaker makeTemp, QWidget* parent)
    : QMainWindow(parent), m_makeTemp(std::move(makeTemp)), m_view(new WvBatchProcView), m_doc(new WvBatchProcDoc(m_view->document(), this)),
      m_toolbar(new QToolBar("Toolbar"))
{
    setObjectName("IDR_MAINFRAME");
    setWindowTitle("WvBatchProc");
    setMinimumSize(600, 400);
    setCentralWidget(m_view);
    m_toolbar->setObjectName("IDR_TOOLBAR");
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    statusBar()->showMessage("Ready");
    new WvLockIndicators(statusBar());
    // Must come after addToolBar, because it fills m_toolbar, and before the resize below, which
    // reads the toolbar's size hint with the buttons in place. A hint of 900 gives a window 940
    // wide, while a hint of 500 gives the minimum of 800.
    CreateCommands();
    m_view->OnInitialUpdate(settingsFolder);
    // Wide enough for every toolbar button.
    resize(std::max(800, m_toolbar->sizeHint().width() + 40), 500);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateCommands()
{
    // The actions are lambdas that run when a command is triggered, so each use of a wizard
    // command makes a new wizard with this window as parent. Wizards that take m_makeTemp receive
    // it as it was given to the constructor, which may be empty.
    m_commands = new WvCommandTable(
        {
            {"ID_FILE_NEW", "&New", "Create a new document", QKeySequence::New, {}, {}, -1,
             [this] { m_doc->OnNewDocument(); }},
            {"ID_FILE_OPEN", "&Open...", "Open an existing document", QKeySequence::Open, {}, "&File", -1,
             [this] { OnFileOpen(); }},
            {"ID_FILE_SAVE", "&Save...", "Save the active document", QKeySequence::Save, {}, "&File", -1,
             [this] { OnFileSave(); }},
            {"ID_FILE_PRINT", "&Print...", "Print the active document", QKeySequence::Print, {}, "&File", -1,
             [this] { OnFilePrint(); }, {}, {}, true},
            {"ID_FILE_PRINT_DIRECT", "Print &Direct", "Print the active document using current options", {}, {},
             "&File", -1, [this] { OnFilePrintDirect(); }},
            {"ID_FILE_PRINT_PREVIEW", "Print Pre&view", "Display full pages", {}, {}, "&File", -1,
             [this] { OnFilePrintPreview(); }},
            {"ID_FILE_CLEAR_LOG", "Clear Log", "Clear current log.", {}, {}, "&File", 8,
             [this] { m_view->ClearLog(); }, {}, {}, true},
            wvkit::ExitCommand(this, {"E&xit", "Quit the application; prompts to save documents", "&File", -1, true}),
            wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar", "&View"}, [this] { return m_toolbar; }),
            wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar", "&View"}),
            {"ID_RUN_BATCH_WIZARD", "Batch Processing Wizard", "Batch Processing Wizard", {}, {}, "&Run", 0,
             [this] { OpenWizard(new WvDlgRunBat(m_makeTemp, this)); }},
            {"ID_RUN_DIVIDE_WIZARD", "Divide Area Wizard", "Divide Area Wizard", {}, {}, "&Run", 2,
             [this] { OpenWizard(new WvDlgRunDivide(this)); }},
            {"ID_RUN_L2_WIZARD", "L2 Wizard", "L2 Wizard.", {}, {}, "&Run", 3,
             [this] { OpenWizard(new WvDlgRunL2(m_makeTemp, this)); }},
            {"ID_RUN_L3_WIZARD", "L3 Wizard", "L3 Wizard.", {}, {}, "&Run", 4,
             [this] { OpenWizard(new WvDlgRunL3(m_makeTemp, this)); }},
            {"ID_RUN_EXPORT_WIZARD", "Export Wizard", "Export Wizard", {}, {}, "&Run", 5,
             [this] { OpenWizard(new WvDlgRunExport(this)); }},
            {"ID_RUN_OBSERVER_WIZARD", "Observation Point Wizard", "Observation Point Wizard", {}, {}, "&Run", 6,
             [this] { OpenWizard(new WvDlgRunObserver(this)); }},
            {"ID_HELP_FINDER", "&Contents", "TALV Manual", {}, {}, "&Help", -1, [this] { OnHelpContents(); }},
            wvkit::AboutCommand(this,
                                {"&About WvBatchProc...", "Display program information, version number and copyright",
                                 "&Help", 10},
                                "About WvBatchProc",
                                "WvBatchProc Version 1.2.0-20130308 Beta\n"
                                "Copyright (C) TALV ground processing team"),
        },
        this);
    // The menus and the toolbar are both built from the table above, so a new command needs only a
    // row there.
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
    // Refusing the close leaves the view untouched, because OnDestroy runs only once the close is
    // certain. The user learns the reason from the log line.
    if (!IsAllWizardStopped()) {
        LogMessage("%s", "Still process is running. Please wait");
        event->ignore();
        return;
    }
    m_view->OnDestroy();
    event->accept();
}

void CMainFrame::OnHelpContents()
{
    const CString page = m_view->GetHelpPath() + "/TALV_HELP.html";
    // Checked here so that a missing manual gives a log line naming the path, instead of being
    // left to the desktop's handler.
    if (!WvUtil::IsExistFile(page)) {
        LogError("Cannot find the help file %s", page.GetString());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(page)));
}

namespace {
// A chooser for the log's text files: opening or saving.
QString ChooseTextFile(QWidget* parent, bool save)
{
    // Returns an empty string when the user cancels, which both callers take as "do nothing". The
    // object name differs by mode, so that the open and save choosers can be told apart.
    QFileDialog dialog(parent, {}, {}, "Text Files (*.txt *.log);;All Files (*.*)");
    dialog.setObjectName(save ? "ID_FILE_SAVE_DIALOG" : "ID_FILE_OPEN_DIALOG");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // Added only when the typed name has no suffix: "run" becomes "run.txt", while "run.log"
        // stays as it is.
        dialog.setDefaultSuffix("txt");
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the output check asks
    }
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}
}  // namespace

void CMainFrame::OnFileOpen()
{
    const QString path = ChooseTextFile(this, false);
    // A cancelled chooser is silent. A failed load is logged with the reason that
    // WvBatchProcDoc::OnOpen put in the last error.
    if (!path.isEmpty() && !m_doc->Open(path))
        LogError("Cannot open the log file %s", WvUtil_GetLastError().GetString());
}

void CMainFrame::OnFileSave()
{
    const QString path = ChooseTextFile(this, true);
    // The order matters: the output check sees only a path that was really chosen, and it has to
    // agree before Save replaces anything. The chooser's own overwrite question is off, so this is
    // the one place that asks.
    if (path.isEmpty() || !WvUIUtil::MayWriteOutputs({path.toStdString(), {}, {}, {}}))
        return;
    if (!m_doc->Save(path))
        LogError("Cannot save the log file %s", WvUtil_GetLastError().GetString());
}

void CMainFrame::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintLog(printer);
}

// Every print path ends here, including each repaint of the preview, so a change affects paper,
// PDF and preview alike.
void CMainFrame::PrintLog(QPrinter& printer)
{
    // A PDF file never replaces the log file loaded into the view.
    std::vector<std::string> loaded;
    // With no file loaded the list stays empty and there is no log file to protect.
    if (!m_doc->Path().isEmpty())
        loaded.push_back(m_doc->Path().toStdString());
    // The callback draws the log through the view onto the device it is given. The returned text
    // is empty on success, otherwise it is the reason to log.
    if (const std::string failure = WvUtil_PrintPages(printer, loaded, {},
                                                      [this](QPagedPaintDevice& device) {
                                                          m_view->Print(device);
                                                          return true;
                                                      });
        !failure.empty())
        LogError("%s", failure.c_str());
}

void CMainFrame::OnFilePrintDirect()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer nothing is printed, and the log says why.
    if (info.isNull()) {
        LogError("%s", "No default printer is set up.");
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    PrintLog(printer);
}

void CMainFrame::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName("ID_FILE_PRINT_PREVIEW_DIALOG");
    // The preview asks for its pages again whenever its settings change, so PrintLog can run
    // several times for one preview.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pages) { PrintLog(*pages); });
    // Blocks until the preview closes, which keeps the local printer and dialog alive for as long
    // as the connection above uses them.
    preview.exec();
}
