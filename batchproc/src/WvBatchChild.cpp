/*
 * Runs one child program per call and reports its exit status and the last line of its standard
 * error. Run checks the arguments, starts the child in its own process group with standard error
 * going to a file in memory, and polls until it ends. EndAll only sets two atomics shared by the
 * waiting threads; each Run sees the flag and terminates its own child, so EndAll returns without
 * waiting for them.
 */
#include "WvBatchProc/WvBatchChild.h"

#include "platform/process.h"

#include <atomic>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace WvBatchChild {

// An empty folder gives the bare name, which Run refuses as not absolute.
std::string ProgramPath(const CString& folder, const char* name)
{
    std::string path = folder.GetString();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

namespace {
std::atomic<bool> g_ending{false};
std::atomic<int> g_graceMs{2000};
// How often a waiting worker looks whether the program ends.
constexpr DWORD kPollMs = 100;

bool HasControl(const std::string& text)
{
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The child's standard error, copied to ours, and its last line.
CString PassOnStandardError(int fd)
{
    std::string text;
    char buffer[4096];
    // The child's writes moved the offset they share with this descriptor; without the rewind
    // nothing would be read.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, buffer, static_cast<size_t>(got));
        // Past 8192 bytes only the last 4096 stay, so a very long last line can lose its
        // beginning.
        text.append(buffer, static_cast<size_t>(got));
        // Only the end is kept: a child may write much.
        if (text.size() > 2 * sizeof buffer)
            text.erase(0, text.size() - sizeof buffer);
    }
    std::string_view rest(text);
    // Without this, "a\nb\n" would give an empty last line instead of "b".
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    const size_t start = rest.find_last_of('\n');
    std::string line(start == std::string_view::npos ? rest : rest.substr(start + 1));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return line.c_str();
}

int Refuse(CString* error, const CString& why)
{
    if (error != nullptr)
        *error = why;
    return kNotStarted;
}
}  // namespace

int Run(const Args& args, CString* error, CString* said)
{
    if (args.empty() || args[0].empty() || args[0][0] != '/')
        return Refuse(error, "No absolute program path");
    for (const std::string& arg : args)
        if (HasControl(arg))
            return Refuse(error, CString("A control character in the argument ") + arg.c_str());
    if (access(args[0].c_str(), X_OK) != 0)
        return Refuse(error, CString("Program not found: ") + args[0].c_str());
    if (Ending())
        return Refuse(error, "The batch runner is ending");
    // A file in memory takes what the child says however much it says,
    // with no reader to keep up.
    const int errors = memfd_create("child-stderr", MFD_CLOEXEC);
    // errors is -1 when the memory file could not be made; the child still runs, but *said is left
    // as it was.
    platform::Process process;
    if (!process.Start(args, {}, platform::ProcessGroup::kOwn, -1, errors)) {
        if (errors >= 0)
            close(errors);
        return Refuse(error, CString("Could not start ") + args[0].c_str());
    }
    // An EndAll that comes after the check above is noticed here, within about one poll of 100 ms.
    while (process.Wait(kPollMs) == WAIT_TIMEOUT) {
        if (Ending()) {
            process.Terminate(static_cast<DWORD>(g_graceMs.load()));
            break;
        }
    }
    if (errors >= 0) {
        const CString last = PassOnStandardError(errors);
        close(errors);
        if (said != nullptr)
            *said = last;
    }
    return static_cast<int>(process.ExitCode());
}

void EndAll(int graceMs)
{
    // The grace time is stored before the flag, so a worker that sees the flag also finds the new
    // time.
    g_graceMs = graceMs;
    g_ending = true;
}

bool Ending()
{
    return g_ending.load();
}

CString LogText(const Args& args)
{
    CString line;
    for (const std::string& arg : args) {
        if (!line.IsEmpty())
            line += " ";
        line += "\"";
        line += arg.c_str();
        line += "\"";
    }
    return line;
}

}  // namespace WvBatchChild
