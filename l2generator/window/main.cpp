// WvL2Generator: the level-2/3 production generator. Without arguments it
// opens its window; the batch forms run unattended (no display needed, no
// message box waits for anyone) and exit 0 on success, non-zero otherwise.
#include "WvL2GeneratorCommandLine.h"
#include "WvL2GeneratorMessages.h"
#include "WvL2GeneratorVersion.h"
#include "WvL2GeneratorView.h"

#include "WvL2GeneratorEngine/WvLargePages.h"
#include "WvL2GeneratorEngine/WvRunOutputs.h"

#include "WvDataSet/WvDataSet.h"

#include "WvCommonCtrl/WvProgramApp.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ctrl-C, kill and a closed terminal end the program as they would, but
// first the run's temporaries go: no half product stays behind. Blocked
// before any thread starts, so only this thread takes them.
void HandleStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, sig);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops] {
        int sig = 0;
        if (sigwait(&stops, &sig) != 0)
            return;
        // A run stopped from outside (the workbench ending its tools, an
        // operator's kill) says so: its later steps only fail for it.
        // The terminal gets the daily log's line too.
        if (WvRunOutputs::DiscardAll() > 0) {
            char line[160];
            std::snprintf(line, sizeof line, "Run stopped: ended by signal %d (%s); no product of the run was kept",
                          sig, strsignal(sig));
            LogText("%s", line);
            std::fprintf(stderr, "%s\n", line);
        }
        ::signal(sig, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        raise(sig);
        _exit(128 + sig);
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    RestartWithLargePages(argv);
    const std::vector<std::string> args(argv, argv + argc);
    const WvL2GeneratorCommand command = ParseGeneratorCommandLine(args);
    if (command.form == WvL2GeneratorCommand::HELP) {
        std::fputs(GeneratorUsage(), stdout);
        return 0;
    }
    // A batch caller that got the arguments wrong must not get a window
    // that nobody closes.
    if (command.form == WvL2GeneratorCommand::NONE && argc > 1 && IsGeneratorSwitch(args[1])) {
        std::fprintf(stderr, "WvL2Generator: wrong number of arguments for %s\n%s", args[1].c_str(), GeneratorUsage());
        return 2;
    }
    if (command.form == WvL2GeneratorCommand::NONE && argc > 1 && args[1].size() > 1 && args[1][0] == '-') {
        std::fprintf(stderr, "WvL2Generator: unknown switch %s\n%s", args[1].c_str(), GeneratorUsage());
        return 2;
    }
    // An unattended run shows nothing, so it never connects to a display:
    // one named but not answering (a closed remote session) would end it.
    if (command.IsUnattended())
        wvkit::UseNoDisplay();
    else if (!wvkit::HasDisplay()) {
        std::fprintf(stderr, "WvL2Generator: no display to open the window on\n%s", GeneratorUsage());
        return 2;
    }
    HandleStopSignals();
    LogText("Application begin. %s %s %s", kGeneratorVersion, kGeneratorBits, kGeneratorEdition);
    int status = 0;
    {
        WvProgramApp app(argc, argv, "WvL2Generator", !command.IsUnattended());
        WvL2GeneratorView view;
        if (argc > 1) {
            std::string line = "argc=" + std::to_string(argc);
            for (int i = 1; i < argc; ++i)
                line += "\n argv[" + std::to_string(i) + "]=" + args[static_cast<size_t>(i)];
            LogText("%s", line.c_str());
        }
        view.SetPrintProgress(command.IsUnattended());
        view.InitGenerator();
        const int started = view.RunCommand(command);
        if (command.IsUnattended()) {
            // Stopped early (the message is in the log and on standard
            // error), or ended at once; else wait for the run's end.
            if (started == 0)
                status = 1;
            else if (started < 0)
                status = view.Engine().IsRunFailed() ? 1 : 0;
            else {
                view.show();
                status = app.exec();
            }
        } else {
            view.show();
            status = app.exec();
        }
    }
    if (const int open = WvDataSet::GetOpenHdfCount(); open > 0) {
        LogText("HDF5 ids left open: %d", open);
        std::fprintf(stderr, "WvL2Generator: HDF5 ids left open: %d\n", open);
    }
    LogText("Application end.");
    return status;
}
