/*
 * The generator's main window turns menu commands and command lines into runs of one engine,
 * m_engine, and shows the log lines and status texts handed to it. InitGenerator has to come
 * first, because it gives the engine its options and schedules. A run then follows one path: input
 * from a dialog or the arguments, the checks, the engine's settings, RunStarted, and the engine's
 * Run call. The debug dialogs and the -L2 and -L3 forms share the algorithm flags in m_env. Log,
 * status and close requests are queued to the window's event loop.
 */
#include "WvL2GeneratorView.h"

#include "WvDlgDebugL2.h"
#include "WvDlgDebugL3.h"
#include "WvL2GeneratorMessages.h"
#include "WvL2GeneratorVersion.h"
#include "WvUIGenerateL2WCV.h"
#include "WvUIL2Wizard.h"
#include "WvUIL3Wizard.h"

#include "WvCommonCtrl/WvFrameCommands.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvLockIndicators.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvProductFileNames.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvProc/WvProcess.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

// The environment flag that decides whether a level-3 run makes new files.
constexpr int kL3FileCheckFlag = 14;

// The text that sizes the status bar's second pane.
const QString kStatusPaneText = QString(40, QChar(' ')) + ".";

}  // namespace

WvL2GeneratorView::WvL2GeneratorView(QWidget* parent)
    : QMainWindow(parent), m_log(new QPlainTextEdit), m_toolbar(new QToolBar("Toolbar"))
{
    setWindowTitle("Generate L2/L3 Data");
    setMinimumSize(600, 400);
    m_log->setReadOnly(true);
    QFont font("Lucida Console");
    font.setPixelSize(12);
    m_log->setFont(font);
    m_log->setStyleSheet("QPlainTextEdit { color: black; background: white; }");
    setCentralWidget(m_log);
    m_toolbar->setObjectName("IDR_MAINFRAME");
    addToolBar(m_toolbar);
    statusBar()->showMessage("Ready");
    wvkit::AddSizedStatusPane(statusBar(), "ID_INDICATOR_STRING1", kStatusPaneText);
    new WvLockIndicators(statusBar());
    CreateCommands();
    m_clock.start();
}

WvL2GeneratorView::~WvL2GeneratorView() = default;

void WvL2GeneratorView::CreateCommands()
{
    // The condition of Exit and of the commands that lead to a run. Processing Stop takes the
    // opposite, narrowed by m_bStopUsed.
    auto idle = [this] { return m_engine.IsIdle() != 0; };
    m_commands = new WvCommandTable(
        {
            {"ID_FILE_CLEAR_LOG", "Clear Log", "Clear current log.\nClear Log", {}, {}, "&File", 4, [this] { OnClearLog(); }},
            wvkit::ExitCommand(this, {"E&xit", "Quit the application", "&File"}, idle),
            wvkit::ToolbarCommand({"&Toolbar", "Show or hide the toolbar", "&View"}, [this] { return m_toolbar; }),
            wvkit::StatusBarCommand(this, {"&Status Bar", "Show or hide the status bar", "&View"}),
            {"ID_RUN_L2_WIZARD", "L2 Wizard", "Run L2 generate wizard.\nL2 Wizard.", {}, {}, "&Run", 0,
             [this] { RunL2Wizard(CString()); }, idle},
            {"ID_RUN_L3_WIZARD", "L3 Wizard", "Run L3 generate wizard.\nL3 Wizard.", {}, {}, "&Run", 1, [this] { OnL3Wizard(); },
             idle},
            {"ID_RUN_L3_WCV_WIZARD", "L3 WCV Wizard", "Run L3 WCV generate wizard.\nL3 WCV Wizard.", {}, {}, "&Run", 2,
             [this] { OnL3WCVWizard(); }, idle},
            // Handled, but offered by no menu or toolbar of the window.
            {"ID_RUN_L2_DEBUG_WIZARD", "L2 Debug Wizard", "Run L2 debug wizard.", {}, {}, {}, -1,
             [this] { OnDebugL2(); }, idle},
            {"ID_RUN_L3_DEBUG_WIZARD", "L3 Debug Wizard", "Run L3 debug wizard.", {}, {}, {}, -1,
             [this] { OnDebugL3(); }, idle},
            {"ID_RUN_STOP", "Processing Stop", "Processing stop\nProcessing stop", {}, {}, "&Run", 10, [this] { OnProcessingStop(); },
             [this] { return !m_engine.IsIdle() && !m_bStopUsed; }},
            {"ID_HELP_FINDER", "&Contents", "TALV Manual\nTALV Manual", {}, {}, "&Help", 6, [this] { OnHelpContents(); }},
            wvkit::AboutCommand(
                this, {"&About WvL2Generator...", "Display program information", "&Help", 8}, "About WvL2Generator",
                QString("WvL2Generator v%1 %2\n%3").arg(kGeneratorVersion, kGeneratorBits, kGeneratorNotice)),
        },
        this);
    m_commands->BuildMenus(menuBar());
    m_commands->BuildToolBar(m_toolbar);
    m_commands->Refresh();
}

QAction* WvL2GeneratorView::StopAction() const
{
    return m_commands->Action("ID_RUN_STOP");
}

// Called before the engine's Run call, so that the status times count from the start of the run
// and Processing Stop is usable again after an earlier run was stopped.
void WvL2GeneratorView::RunStarted()
{
    m_bStopUsed = false;
    m_clock.restart();
    m_commands->RequestRefresh();
}

void WvL2GeneratorView::InitGenerator()
{
    auto options = std::make_unique<WvUITALVOption>();
    // Both folders are read out before the options move to the engine, since the local pointer
    // cannot be used after that.
    m_strConfigFolder = options->GetInterConfigPath();
    m_strHelpFolder = options->GetHelpPath();
    m_engine.SetOptions(std::move(options));
    // Ends at the first schedule that fails: without the level-2 schedule the daily one is not
    // tried, and without both the server schedule is not set.
    if (!LoadScheduleL2(CString()) || !LoadScheduleDaily(CString()))
        return;
    auto plan = std::make_unique<WvDataServerSchedule>(m_strConfigFolder + "/serverschedule.ini", 1);
    if (!plan->ReadParameters())
        plan->WriteParameters();
    m_engine.SetServerSchedule(std::move(plan));
}

// An empty path loads the default schedule of the configuration folder, a given path exactly that
// file. Returns 1 once the new schedule is with the engine. A named file that is absent or cannot
// be read gives 0 and leaves the engine the schedule it had.
int WvL2GeneratorView::LoadScheduleL2(CString path)
{
    const bool named = !path.IsEmpty();
    if (named && !IsScheduleThere(path))
        return 0;
    if (!named)
        path = m_strConfigFolder + "/workschedule_normal.ini";
    // Reading a named schedule writes no key it lacks into it.
    auto schedule = std::make_unique<WvDataScheduleL2N>(path, named ? 0 : 1);
    if (!schedule->InitSchedule()) {
        // Takes the earlier schedule away from the engine too; RunL2Wizard tests for this null and
        // does not open the wizard.
        m_engine.SetScheduleL2N(nullptr);
        ShowError("Can't load 'L2 Schedule' data file");
        return 0;
    }
    if (named) {
        if (!ReadNamedSchedule(*schedule))
            return 0;
    } else if (!schedule->ReadParameters()) {
        // Only the default file is written here. The message does not end the loading: the
        // schedule goes to the engine with the values it holds, and the result is 1.
        schedule->WriteParameters();
        ShowError("Failed to Read Schedule L2 Normal");
    }
    m_engine.SetScheduleL2N(std::move(schedule));
    return 1;
}

// Works as LoadScheduleL2 does, for the daily schedule of the level-3 runs, but writes out an
// unreadable default file without a message.
int WvL2GeneratorView::LoadScheduleDaily(CString path)
{
    const bool named = !path.IsEmpty();
    if (named && !IsScheduleThere(path))
        return 0;
    if (!named)
        path = m_strConfigFolder + "/workschedule_daily.ini";
    // Reading a named schedule writes no key it lacks into it.
    auto schedule = std::make_unique<WvDataScheduleL3>(path, named ? 0 : 1);
    if (!schedule->InitSchedule()) {
        m_engine.SetScheduleDaily(nullptr);
        ShowError("Can't load 'L2 Schedule' data file");
        return 0;
    }
    if (named) {
        if (!ReadNamedSchedule(*schedule))
            return 0;
    } else if (!schedule->ReadParameters())
        schedule->WriteParameters();
    m_engine.SetScheduleDaily(std::move(schedule));
    return 1;
}

int WvL2GeneratorView::IsScheduleThere(const CString& path)
{
    // A schedule named on the command line is the one to run: a mistyped
    // name must not run the default one (nor be created with its works).
    if (WvUtil::IsExistFile(path))
        return 1;
    ShowError("Can't open the schedule file %s", path.GetString());
    return 0;
}

int WvL2GeneratorView::ReadNamedSchedule(WvDataSchedule& schedule)
{
    // Read as it is or not run: its works are never replaced by the
    // defaults, and the user's file is never written over.
    WvUtil_SetLastError("%s", "");
    // The last error was emptied just above, so a text found after a failure comes from this
    // attempt and not from an earlier one. ReadParameters is not called when IsFile says no.
    if (schedule.IsFile() && schedule.ReadParameters())
        return 1;
    const CString why = WvUtil_GetLastError();
    // The fallback text is a temporary CString that lives until the ShowError call is over, so the
    // pointer taken from it stays valid for the call.
    ShowError("Can't read the schedule file: %s",
              why.IsEmpty() ? (schedule.GetPathname() + " holds no schedule").GetString() : why.GetString());
    return 0;
}

// Starts the run that a parsed command line asks for. The fixed indexes into values, here and in
// the methods called, rely on the argument counts that ParseGeneratorCommandLine has checked.
// Returns 0 when refused before the engine is asked, otherwise the result of CommandRunResult.
int WvL2GeneratorView::RunCommand(const WvL2GeneratorCommand& command)
{
    // The level-1B file, or the grids and the hours; never a schedule,
    // environment file or output folder.
    const bool level2 = command.form == WvL2GeneratorCommand::L2BAT || command.form == WvL2GeneratorCommand::L2;
    // The level-3 values are SST, PAR, output folder, schedule or environment file, then eight
    // level-2A files. Leaving out indexes 2 and 3 makes ten inputs of the twelve values.
    const bool level3 = command.form == WvL2GeneratorCommand::L3BAT || command.form == WvL2GeneratorCommand::L3;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < command.values.size(); ++i)
        if ((level2 && i == 0) || (level3 && i != 2 && i != 3))
            inputs.push_back(command.values[i]);
    m_commandInputs = platform::RunInputs(inputs);
    if (!m_commandInputs.Refusal().empty()) {
        ShowError("%s", m_commandInputs.Refusal().c_str());
        return 0;
    }
    switch (command.form) {
    case WvL2GeneratorCommand::L2BAT:
        return RunL2BAT(command);
    case WvL2GeneratorCommand::L2:
        return RunL2Env(command);
    case WvL2GeneratorCommand::L3BAT:
        return RunL3(command, false);
    case WvL2GeneratorCommand::L3:
        return RunL3(command, true);
    case WvL2GeneratorCommand::AUTORUN:
        return RunL2Wizard(command.values[0].c_str());
    default:
        return 0;
    }
}

int WvL2GeneratorView::RunL2BAT(const WvL2GeneratorCommand& command)
{
    const CString l1b = command.values[0].c_str();
    const CString output = command.values[1].c_str();
    // The schedule is the optional third value: "-L2BAT a b" gives two values and loads the
    // default, "-L2BAT a b c" gives three and loads c.
    if (!LoadScheduleL2(command.values.size() > 2 ? CString(command.values[2].c_str()) : CString()))
        return 0;
    CString reason;
    const WvL2FileSet files = WvL2FileSet::Of(l1b, output, &reason);
    if (files.l1bName.IsEmpty()) {
        ShowError("Can't open the L1B file %s%s", l1b.GetString(),
                  reason.IsEmpty() ? "" : (": " + reason).GetString());
        return 0;
    }
    // The folder is checked before names are looked up in it. All four products must be absent, as
    // this form has no flag that turns the check off.
    if (output.IsEmpty() || !CheckOutputFolder(output, &m_engine) ||
        !CheckNewOutputs(output, {files.l2aName, files.l2bName, files.l2cName, files.l2pName}, &m_engine))
        return 0;
    PrepareL2Command();
    return CommandRunResult(m_engine.RunL2(files, nullptr));
}

// The engine is shared with the wizards and debug dialogs, which choose these settings
// differently, so the level-2 command forms set them all again before their run.
void WvL2GeneratorView::PrepareL2Command()
{
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_COMMAND);
    m_engine.SetCloseWhenDone(1);
    m_engine.SetKeepProductData(0);
    m_engine.SetKeepProductImage(0);
    m_engine.SetBrowseImage(1);
    RunStarted();
}

// Gives 1 for a run that started or is still under way, and -1 when the start gave 0 and the
// engine is idle, so the run has already ended. Zero does not come from here; callers return it
// for their own refusals.
int WvL2GeneratorView::CommandRunResult(int started) const
{
    // A run refused at once has ended already; one under way ends later.
    return started ? 1 : (m_engine.IsIdle() ? -1 : 1);
}

int WvL2GeneratorView::RunL2Env(const WvL2GeneratorCommand& command)
{
    WvDlgDebugL2 dialog(&m_env, this);
    const CString l1b = command.values[0].c_str();
    const CString output = command.values[1].c_str();
    const CString envFile = command.values[2].c_str();
    if (l1b.IsEmpty() || output.IsEmpty() || envFile.IsEmpty()) {
        ShowError("-L2 needs a level-1B file, an output folder and an environment file");
        return 0;
    }
    if (!WvUtil::IsExistFile(envFile)) {
        ShowError("Can't open the environment file %s", envFile.GetString());
        return 0;
    }
    // Must follow the dialog's construction, whose Finish reads the flags of the remembered or
    // default file into the same m_env. It must also precede ValidateInput, where flag 0 of this
    // file decides whether existing products are refused.
    m_env.ReadAlgorismSection(envFile);
    dialog.SetInitialData(l1b, output, envFile);
    // ValidateInput does not copy the tree's ticks, so the flags stay as read from the file. Its
    // acceptance derives the names that GetFileSet returns below.
    if (!dialog.ValidateInput() || !CheckOutputFolder(output, &m_engine))
        return 0;
    PrepareL2Command();
    return CommandRunResult(m_engine.RunL2(dialog.GetFileSet(), &m_env));
}

int WvL2GeneratorView::RunL3(const WvL2GeneratorCommand& command, bool withEnv)
{
    CString sst = command.values[0].c_str();
    CString par = command.values[1].c_str();
    CString output = command.values[2].c_str();
    // The environment file when withEnv is set, otherwise the daily schedule.
    const CString fourth = command.values[3].c_str();
    CStringArray sources;
    for (size_t i = 4; i < command.values.size(); ++i)
        sources.Add(command.values[i].c_str());
    CString l3, l3p;
    // Stays 1 for a schedule run, which existing products therefore refuse; with an environment
    // file, flag 14 decides.
    int create = 1;
    if (withEnv) {
        WvDlgDebugL3 dialog(&m_env, this);
        if (!WvUtil::IsExistFile(fourth)) {
            ShowError("Can't open the environment file %s", fourth.GetString());
            return 0;
        }
        m_env.ReadAlgorismSection(fourth);
        dialog.SetInitialData(output, fourth, sst, par, sources);
        if (!dialog.ValidateInput())
            return 0;
        output = dialog.GetSavePath();
        sst = dialog.GetSSTPath();
        par = dialog.GetPARPath();
        l3 = dialog.GetL3Name();
        l3p = dialog.GetL3PName();
        // GetSources empties the array first, so the eight paths are replaced and not doubled to
        // sixteen.
        dialog.GetSources(&sources);
        create = m_env.IsAlgEnable(kL3FileCheckFlag);
    } else {
        if (!LoadScheduleDaily(fourth))
            return 0;
        CString error;
        if (!WvProductFileNames::GetL3FileNames(sources, &l3, &l3p, &error)) {
            if (!error.IsEmpty())
                ShowError("%s", error.GetString());
            return 0;
        }
        if (sst.IsEmpty() || par.IsEmpty() || output.IsEmpty() || l3.IsEmpty() || l3p.IsEmpty())
            return 0;
    }
    if (!CheckOutputFolder(output, &m_engine) || (create && !CheckNewOutputs(output, {l3, l3p}, &m_engine)))
        return 0;
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < sources.GetSize(); ++i)
        paths.push_back(sources.GetAt(i));
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L3_COMMAND);
    m_engine.SetCloseWhenDone(1);
    RunStarted();
    return CommandRunResult(m_engine.RunL3(output, l3, l3p, sst, par, paths, withEnv ? &m_env : nullptr));
}

void WvL2GeneratorView::ShowLogLine(const CString& line)
{
    if (m_bPrintProgress) {
        // Printed by the calling thread and flushed, so a reader on a pipe gets each line as it
        // comes, without waiting for the window's event loop.
        std::printf("%s\n", line.GetString());
        std::fflush(stdout);
    }
    // The queued call runs after this method has returned, so it carries its own QString and not
    // the reference. Queuing also allows a call from another thread, since widgets may only be
    // touched from the GUI thread.
    const QString text = ToQString(line);
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // A window left open over many runs stays small: past its limit
            // the log is emptied first, as "Clear Log" does.
            if (m_log->blockCount() > kLogLineLimit)
                OnClearLog();
            m_log->appendPlainText(text);
        },
        Qt::QueuedConnection);
}

void WvL2GeneratorView::SetStatusText(const CString& text)
{
    if (m_bPrintProgress) {
        // 3725 seconds print as [01:02:05]: 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is
        // 5. The hours do not wrap at 24.
        const qint64 seconds = m_clock.elapsed() / 1000;
        std::printf("[%02lld:%02lld:%02lld] %s\n", seconds / 3600, seconds / 60 % 60, seconds % 60, text.GetString());
        std::fflush(stdout);
    }
    const QString message = ToQString(text);
    QMetaObject::invokeMethod(this, [this, message] { statusBar()->showMessage(message); }, Qt::QueuedConnection);
}

void WvL2GeneratorView::CloseProgram(int failed)
{
    QMetaObject::invokeMethod(
        this,
        [this, failed] {
            m_nExitCode = failed ? 1 : 0;
            close();
            // Hands the status to the event loop as its return value; closing the last window
            // would by itself end the loop with 0.
            QCoreApplication::exit(m_nExitCode);
        },
        Qt::QueuedConnection);
}

void WvL2GeneratorView::RunEnded()
{
    m_commands->RequestRefresh();
}

void WvL2GeneratorView::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; the close is not repeated when the run ends, so it
    // has to be asked for again.
    if (!m_engine.IsIdle()) {
        ShowError("Still process is running. Please wait");
        event->ignore();
        return;
    }
    event->accept();
}

void WvL2GeneratorView::OnClearLog()
{
    m_log->clear();
}

void WvL2GeneratorView::OnProcessingStop()
{
    m_engine.OnProcessingStop();
    // The command is spent only once the force-stop flag is really set; otherwise it can be used
    // again. RunStarted clears m_bStopUsed for the next run.
    if (WvProcess::GetForceStopFlag())
        m_bStopUsed = true;
    m_commands->Refresh();
}

void WvL2GeneratorView::OnDebugL2()
{
    WvDlgDebugL2 dialog(&m_env, this);
    // An accepted dialog has already put its ticks into m_env and the chosen file, and its checks
    // have refused existing products if "File Check" was on.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_DEBUG);
    m_engine.SetCloseWhenDone(0);
    m_engine.SetKeepProductData(1);
    m_engine.SetKeepProductImage(1);
    m_engine.SetBrowseImage(1);
    RunStarted();
    m_engine.RunL2(dialog.GetFileSet(), &m_env);
}

void WvL2GeneratorView::OnDebugL3()
{
    WvDlgDebugL3 dialog(&m_env, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The level-2 dialog looks for existing products in Validate, the level-3 one does not, so it
    // is done here after the dialog has closed. A refusal therefore ends the command, and the
    // dialog must be opened again.
    if (m_env.IsAlgEnable(kL3FileCheckFlag) &&
        !CheckNewOutputs(dialog.GetSavePath(), {dialog.GetL3Name(), dialog.GetL3PName()}, &m_engine))
        return;
    CStringArray sources;
    dialog.GetSources(&sources);
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < sources.GetSize(); ++i)
        paths.push_back(sources.GetAt(i));
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L3_DEBUG);
    m_engine.SetCloseWhenDone(0);
    RunStarted();
    m_engine.RunL3(dialog.GetSavePath(), dialog.GetL3Name(), dialog.GetL3PName(), dialog.GetSSTPath(),
                   dialog.GetPARPath(), paths, &m_env);
}

int WvL2GeneratorView::RunL2Wizard(const CString& l1bPath)
{
    // The engine owns the schedule; this pointer is borrowed, and a later LoadScheduleL2 puts
    // another object in its place.
    WvDataScheduleL2N* schedule = m_engine.GetScheduleL2N();
    if (!schedule) {
        ShowError("Can't load 'L2 Schedule' data file");
        return 0;
    }
    WvUIL2Wizard wizard(l1bPath, schedule, 0, 0, 0, this);
    // The wizard still opens: the user may choose another file.
    if (!wizard.GetSourceFault().IsEmpty())
        ShowError("%s", wizard.GetSourceFault().GetString());
    if (wizard.exec() != QDialog::Accepted)
        return 0;
    const WvL2WizardData& d = wizard.data;
    if (!CheckOutputFolder(d.target, &m_engine))
        return 0;
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L2_WIZARD);
    m_engine.SetCloseWhenDone(0);
    m_engine.SetKeepProductData(d.save[0]);
    m_engine.SetKeepProductImage(d.save[1]);
    m_engine.SetBrowseImage(d.save[2]);
    RunStarted();
    return CommandRunResult(
        m_engine.RunL2({d.folder, d.fileName, d.target, d.names[0], d.names[1], d.names[2], d.names[3]}, nullptr));
}

int WvL2GeneratorView::OnL3Wizard()
{
    WvDataScheduleL3* schedule = m_engine.GetScheduleDaily();
    if (!schedule) {
        ShowError("Can't load 'L2 Schedule' data file");
        return 0;
    }
    WvUIL3Wizard wizard(schedule, this);
    if (wizard.exec() != QDialog::Accepted)
        return 0;
    const WvL3WizardData& d = wizard.data;
    if (!CheckOutputFolder(d.target, &m_engine))
        return 0;
    m_engine.SetRunKind(WvL2GeneratorEngine::RUN_L3_WIZARD);
    m_engine.SetCloseWhenDone(0);
    RunStarted();
    return CommandRunResult(m_engine.RunL3(d.target, d.l3, d.l3p, d.sst, d.par, d.Paths(), nullptr));
}

int WvL2GeneratorView::OnL3WCVWizard()
{
    WvUIGenerateL2WCV dialog;
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_engine.SetCloseWhenDone(0);
    RunStarted();
    return CommandRunResult(
        m_engine.RunCurrentVector(dialog.GetFirstPath(), dialog.GetSecondPath(), dialog.GetOutputFile()));
}

void WvL2GeneratorView::OnHelpContents()
{
    // Needs the help folder that InitGenerator has read from the options.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(m_strHelpFolder + "/TALV_HELP.html")));
}

