// The generator's main window: a read-only log over the run engine, the
// commands (one table: menus, toolbar, enabled rules) and status bar, and
// the command-line forms. The engine
// does the work; the window shows its lines and closes when a run started
// to close it has ended.
#pragma once

#include "WvL2GeneratorCommandLine.h"

#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"
#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"
#include "WvUtil/TALVEnv.h"

#include "platform/runinputs.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>

class QAction;
class QPlainTextEdit;
class QToolBar;
class WvCommandTable;

class WvL2GeneratorView : public QMainWindow, public WvL2GeneratorHost {
public:
    // The line that finds more lines than this in the log empties it first.
    static constexpr int kLogLineLimit = 1000;

    explicit WvL2GeneratorView(QWidget* parent = nullptr);
    ~WvL2GeneratorView() override;

    // Options, the level-2 and daily schedules and the server plan.
    void InitGenerator();
    int LoadScheduleL2(CString path);
    int LoadScheduleDaily(CString path);
    // Starts what the command names: 1 when a run was started (it ends
    // with CloseProgram), -1 when the run was refused or ended at once (its
    // result in IsRunFailed), 0 when the form stopped early after its
    // message or names no run.
    int RunCommand(const WvL2GeneratorCommand& command);
    // Unattended runs print the log and "step n of N" lines with the
    // elapsed time on standard output.
    void SetPrintProgress(bool print) { m_bPrintProgress = print; }

    WvL2GeneratorEngine& Engine() { return m_engine; }
    TALVEnv& Env() { return m_env; }
    QPlainTextEdit* LogView() const { return m_log; }
    QAction* StopAction() const;
    WvCommandTable* Commands() const { return m_commands; }
    // The exit status the run asked for: 0 success, 1 failure.
    int GetExitCode() const { return m_nExitCode; }

    // WvL2GeneratorHost; any thread, shown on the window's thread.
    void ShowLogLine(const CString& line) override;
    void SetStatusText(const CString& text) override;
    void CloseProgram(int failed) override;
    void RunEnded() override;

    // The wizards and the current-vector dialog; each starts its run after
    // the user finished it. RunCommand's answers.
    int RunL2Wizard(const CString& l1bPath);
    int OnL3Wizard();
    int OnL3WCVWizard();
    void OnClearLog();
    void OnProcessingStop();
    void OnDebugL2();
    void OnDebugL3();
    void OnHelpContents();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommands();
    // A run was started: Stop is offered again and the commands follow.
    void RunStarted();
    // The engine's settings of a command-line level-2 run.
    void PrepareL2Command();
    // RunCommand's answer once the engine was asked to run.
    int CommandRunResult(int started) const;
    int RunL2BAT(const WvL2GeneratorCommand& command);
    int RunL2Env(const WvL2GeneratorCommand& command);
    int RunL3(const WvL2GeneratorCommand& command, bool withEnv);
    // A schedule file named by the caller must exist.
    static int IsScheduleThere(const CString& path);
    // A named schedule read whole; else refused with the reason.
    static int ReadNamedSchedule(WvDataSchedule& schedule);

    // A command's input files, taken before they are checked; they outlive
    // the engine's steps.
    platform::RunInputs m_commandInputs;
    WvL2GeneratorEngine m_engine{this};
    TALVEnv m_env;
    CString m_strConfigFolder, m_strHelpFolder;
    QPlainTextEdit* m_log;
    QToolBar* m_toolbar;
    WvCommandTable* m_commands = nullptr;
    bool m_bStopUsed = false;
    bool m_bPrintProgress = false;
    int m_nExitCode = 0;
    QElapsedTimer m_clock;
};
