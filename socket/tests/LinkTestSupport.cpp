/*
 * Gives the link tests a peer to talk to and a record of what the link reports. PeerProcess starts
 * the peer as a child and reads its output through a pipe. RecordingOwner stores each call under
 * one mutex and wakes a test that waits for a count, so the watcher and the test can run side by
 * side. PeerRecord and CountRefusals supply the expected records and the refusals found in the
 * log.
 */
#include "LinkTestSupport.h"

#include <regex>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


extern char** environ;

namespace linktest {

PeerProcess::PeerProcess(std::vector<std::string> args)
{
    // Must come before argv is built: argv points into these strings, and inserting moves them.
    args.insert(args.begin(), {"python3", TALV_LINK_PEER});
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps both pipe ends out of other children; a stray write end would hold back
    // the end of the output. The copy made by dup2 loses the flag and becomes the peer's standard
    // output.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (::posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    // The parent's own write end has to be closed next, or reading would not see the end when the
    // peer exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_out = out[0];
}

PeerProcess::~PeerProcess()
{
    // Does nothing if the test has already called Finish, which sets m_pid to -1.
    Finish(1s);
}

// One read may bring several lines or part of one, so the rest waits in m_pending: after "a\nb"
// the call returns "a" and keeps "b". Lines already held are returned even when the time is up. A
// last line without a newline is not returned.
std::string PeerProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{m_out, POLLIN, 0};
        if (m_out < 0 || left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char buffer[512];
        const ssize_t n = ::read(m_out, buffer, sizeof(buffer));
        if (n <= 0)
            return {};
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> PeerProcess::Finish(std::chrono::milliseconds timeout)
{
    std::vector<std::string> lines;
    if (m_pid < 0)
        return lines;
    // The time starts afresh for each line, and an empty line ends the loop just as the end of the
    // output does.
    for (std::string line = ReadLine(timeout); !line.empty(); line = ReadLine(timeout))
        lines.push_back(line);
    ::kill(m_pid, SIGKILL);  // a peer still running after the time has failed anyway
    ::waitpid(m_pid, nullptr, 0);
    ::close(m_out);
    m_pid = -1;
    m_out = -1;
    return lines;
}

LRESULT RecordingOwner::OnSocketRecord(WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(m_mutex);
    // The record is copied, so nothing here depends on the caller's memory afterwards. Its side is
    // stored under the same lock, which keeps both lists in step.
    m_records.push_back(*reinterpret_cast<const tagWvParmWork*>(lParam));
    m_sides.push_back(wParam);
    m_changed.notify_all();
    return 0;
}

LRESULT RecordingOwner::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back({wParam, lParam});
    m_changed.notify_all();
    return 0;
}

bool RecordingOwner::WaitRecords(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Counts everything since the owner was made, so records that came before the call satisfy it
    // at once.
    return m_changed.wait_for(lock, timeout, [&] { return m_records.size() >= count; });
}

bool RecordingOwner::WaitEvents(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
}

std::vector<tagWvParmWork> RecordingOwner::Records()
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<WPARAM> RecordingOwner::RecordSides()
{
    std::lock_guard lock(m_mutex);
    return m_sides;
}

std::vector<RecordingOwner::Event> RecordingOwner::Events()
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

// Follows from k alone, so a test can compare whole records. For k = 9 the server index is 1, the
// rows start at 9 with edge 109, and the data time is 1700000009.
tagWvParmWork PeerRecord(int k)
{
    tagWvParmWork work;
    work.serverIndex = k % 2;
    work.ipAddress[0] = 127;
    work.ipAddress[3] = 1;
    work.port = 20002;
    // At the largest j, 999, the rows end at 999 + 1099 = 2098 and the columns at 1998 + 200 =
    // 2198.
    const int j = k % 1000;  // the window stays inside the grid
    work.rowStart = j;
    work.rowEdge = 100 + j;
    work.colStart = 2 * j;
    work.colEdge = 200;
    work.processId = k % 15;
    work.processMode = 1;
    work.dataTime = 1700000000 + k;
    for (int i = 0; i < tagWvParmWork::kProductSaveCount; ++i)
        work.productSave[i] = k + i;
    work.optionMask = k;
    return work;
}

// One "work record refused: " line and one "5 more refused, not logged" line give 2 lines and 6
// refusals. A closing line such as "10 records refused in a row" raises only the line count.
RefusalLines CountRefusals(const std::string& log)
{
    static const std::regex held(R"((\d+) more refused, not logged)");
    RefusalLines count;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("refused") == std::string::npos)
            continue;
        ++count.lines;
        count.refused += line.find("work record refused: ") != std::string::npos ? 1 : 0;
        if (std::smatch match; std::regex_search(line, match, held))
            count.refused += std::stol(match[1]);
    }
    return count;
}

}  // namespace linktest
