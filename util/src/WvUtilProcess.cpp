// Starting programs of the system. The command line is split by the Windows
// rules into an argument vector and started without a shell, so file names
// in it cannot run commands.
#include "WvUtil/WvUtil.h"

#include "platform/process.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

// How often a waiting call looks at the caller's stop flag.
constexpr DWORD kStopPollMs = 100;

std::string ProgramTitle(std::string name)
{
    const size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos)
        name.erase(0, sep + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

// The argument vector of a start: with an application the program is the
// application; a command line that starts with that program's name keeps
// the rest as its arguments, any other command line is all arguments.
std::vector<std::string> Arguments(const CString& application, const CString& commandLine)
{
    std::vector<std::string> argv = platform::SplitCommandLine(commandLine.str());
    if (application.IsEmpty())
        return argv;
    const std::string app = application.str();
    if (!argv.empty() && ProgramTitle(argv[0]) == ProgramTitle(app))
        argv[0] = app;
    else
        argv.insert(argv.begin(), app);
    return argv;
}

}  // namespace

int WvUtil::ProcessExecute(CString application, CString commandLine, int /*waitForIdle*/,
                           int waitForExit, int* stopFlag)
{
    // Waiting for a started program to be idle has no counterpart here: a
    // started program counts as ready.
    const std::vector<std::string> argv = Arguments(application, commandLine);
    // In a group of its own, so that a stop ends what the program started too.
    platform::Process process;
    if (argv.empty() || !process.Start(argv, {}, platform::ProcessGroup::kOwn)) {
        AfxMessageBox("CGlobal::ProcessExecute(%s, %s) Error", application.GetString(),
                      commandLine.GetString());
        return 0;
    }
    if (!waitForExit)
        return 1;
    // The stop flag ends a running program too, not only one that has ended.
    while (process.Wait(kStopPollMs) == WAIT_TIMEOUT) {
        if (stopFlag && std::atomic_ref<int>(*stopFlag).load() == 1) {
            process.Terminate();
            break;
        }
    }
    return 1;
}
