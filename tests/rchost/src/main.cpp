// RcHost: a test host of the radiometric-correction library, doing what an
// outside program does: it registers a log window with WvRCInit, starts one
// job, waits for the exit notification and takes the outcome. Every log line
// and notification it received is printed to stdout in arrival order, a
// notification as "WM_WORK_STAT <wParam> <code>: <text>". Exit code 0 when
// the job produced its products, 1 when it did not, 2 for a wrong command.
//
// usage: RcHost JOB ARGUMENTS...   (the jobs are listed by RcHost alone)
#include "RcHostJobs.h"

#include "WvProc/WvProcessException.h"
#include "WvRC/WvRC.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace {

constexpr UINT kLogMessage = 0x8000 + 1;  // the host's own message number for log lines

// The host's message queue: log lines posted by the library and the
// notifications of the job, in the order they arrived.
class HostQueue : public WvRCLogWindow, public WvWorkStatOwner {
public:
    bool IsWindow() const override { return true; }

    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        char* text = reinterpret_cast<char*>(wParam);
        if (message != kLogMessage || lParam <= 0)
            return false;
        std::string line(text, static_cast<size_t>(lParam) - 1);
        delete[] text;  // the copy is the window's from here
        Push(std::move(line), false);
        return true;
    }

    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        const auto* job = reinterpret_cast<const WvProcess*>(lParam);
        const int code = job->GetErrorCode();
        char head[64];
        std::snprintf(head, sizeof head, "WM_WORK_STAT %d %d: ", static_cast<int>(wParam), code);
        if (wParam == WORK_STAT_EXIT) {
            std::lock_guard lock(m_Mutex);
            m_Outcome = code;
        }
        Push(head + std::string(job->GetErrorMessage().GetString()), wParam == WORK_STAT_EXIT);
        return 0;
    }

    // Prints what arrives until the exit notification has been printed;
    // the job's outcome code.
    int PrintUntilExit()
    {
        for (;;) {
            std::pair<std::string, bool> next;
            {
                std::unique_lock lock(m_Mutex);
                m_Arrived.wait(lock, [&] { return !m_Lines.empty(); });
                next = std::move(m_Lines.front());
                m_Lines.pop_front();
            }
            std::fwrite(next.first.data(), 1, next.first.size(), stdout);
            std::fputc('\n', stdout);
            if (next.second) {
                std::lock_guard lock(m_Mutex);
                return m_Outcome;
            }
        }
    }

private:
    void Push(std::string line, bool exit)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Lines.emplace_back(std::move(line), exit);
        }
        m_Arrived.notify_one();
    }

    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<std::pair<std::string, bool>> m_Lines;
    int m_Outcome = 0;
};

// The window registered with the library for as long as this lives, as an
// outside program registers it before it starts a job and takes it back
// before the window goes.
class LogRegistration {
public:
    explicit LogRegistration(WvRCLogWindow& window) { WvRCInit(&window, kLogMessage); }
    ~LogRegistration() { WvRCInit(nullptr, 0); }
    LogRegistration(const LogRegistration&) = delete;
    LogRegistration& operator=(const LogRegistration&) = delete;
};

int Usage()
{
    std::fprintf(stderr, "usage: RcHost JOB ARGUMENTS...\njobs:\n");
    for (const RcHostJob& job : RcHostJobs())
        std::fprintf(stderr, "  %s %s\n", job.name, job.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string name = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    const RcHostJob* form = nullptr;
    for (const RcHostJob& job : RcHostJobs())
        if (name == job.name)
            form = &job;
    if (!form || args.size() < form->minArgs || args.size() > form->maxArgs)
        return Usage();

    HostQueue host;
    const LogRegistration registration(host);
    std::unique_ptr<WvProcRC> job = form->make(&host, args);
    if (!job) {
        std::fprintf(stderr, "RcHost: the %s job refused its arguments\n", form->name);
        return 2;
    }
    try {
        job->Start();
    } catch (WvProcessException* e) {
        std::fprintf(stderr, "RcHost: the job could not be started\n");
        delete e;
        return 1;
    }
    const int outcome = host.PrintUntilExit();
    job.reset();
    std::fflush(stdout);
    return outcome == 1 ? 0 : 1;
}
