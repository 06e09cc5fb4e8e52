// Child processes started from an argument vector (never through a shell),
// the Windows command-line splitter, and the running program's own folder.
#pragma once

#include "platform/sync.h"
#include "platform/wintypes.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

constexpr DWORD STILL_ACTIVE = 259;

namespace platform {

// Whether a started program shares the caller's process group or leads one
// of its own, which Terminate then ends whole (the program's own children
// with it).
enum class ProcessGroup { kShared, kOwn };

class Process {
public:
    Process() = default;
    // A child still running is left running and reaped when it ends.
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts FindProgram(argv[0]) with argv as its arguments, in workingDir
    // when given, with the caller's environment and standard streams and no
    // other open files; standardOutput, standardError and standardInput,
    // when not -1, become the child's standard output, error and input (an
    // end of the caller's pipe or socket, a file). False, with
    // LastErrorCode() set, when it cannot start.
    bool Start(const std::vector<std::string>& argv, const std::string& workingDir = {},
               ProcessGroup group = ProcessGroup::kShared, int standardOutput = -1, int standardError = -1,
               int standardInput = -1);

    // WAIT_OBJECT_0 once the child has ended, WAIT_TIMEOUT when it still runs
    // after timeoutMs, WAIT_FAILED when nothing was started.
    DWORD Wait(DWORD timeoutMs = INFINITE);
    bool IsRunning();
    // STILL_ACTIVE while running; the exit status once ended; 128 + the
    // signal number when a signal ended it.
    DWORD ExitCode();
    // The signal that ended the child, 0 when it exited or still runs.
    int TermSignal();
    // Asks the child to end (SIGTERM), and kills it (SIGKILL) when it has
    // not ended after graceMs. A child started with ProcessGroup::kOwn gets
    // both signals as a group: every member still there when graceMs is
    // over (or once the child has ended and the rest have not followed by
    // then) is killed, grandchildren included, and waited for. True once
    // the child has ended.
    bool Terminate(DWORD graceMs = 5000);
    pid_t Pid() const { return m_pid; }
    // A descriptor that becomes readable once the child has ended, for an
    // event loop to watch and then reap it (IsRunning); -1 where the kernel
    // offers none. Owned by this object.
    int EndNotice() const { return m_pidFd; }

private:
    bool Reap(bool block);
    void Release();

    pid_t m_pid = -1;
    int m_pidFd = -1;
    bool m_ended = false;
    bool m_ownGroup = false;
    int m_status = 0;
};

// Where a program is found: a name with a '/' as it stands; a bare name in
// the folder of the running program, then on PATH. A name ending in ".exe"
// (from a Windows command line) is also tried without it. Empty when not
// found as an executable file.
std::string FindProgram(const std::string& name);

// Splits a Windows command line into its arguments by the rules of
// CommandLineToArgvW: blanks separate outside quotes; 2n backslashes before
// a quote give n backslashes and the quote opens or closes a quoted part,
// 2n+1 give n backslashes and a literal quote; other backslashes are
// literal; a doubled quote inside a quoted part is a literal quote; the
// program name (first argument) ends at its closing quote and keeps its
// backslashes; leading blanks give an empty program name, as on Windows.
// An empty text gives no argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The full name of the running program, and its folder (no trailing '/').
std::string ModulePath();
std::string ModuleDir();

}  // namespace platform
