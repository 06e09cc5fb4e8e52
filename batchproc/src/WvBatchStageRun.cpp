#include "WvBatchProc/WvBatchStageRun.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvBatchProc/WvBatchSettings.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace St = WvBatchStatus;

void WvBatchFileList::SetStatusLocked(int row, const CString& status)
{
    m_rows[row].status = status;
    if (m_listener)
        m_listener(row, status);
}

void WvBatchFileList::SetStatus(const std::vector<int>& rows, const CString& status)
{
    std::lock_guard lock(m_lock);
    for (int row : rows)
        SetStatusLocked(row, status);
}

std::vector<WvBatchFileList::Row> WvBatchFileList::Snapshot() const
{
    std::lock_guard lock(m_lock);
    return m_rows;
}

bool WvBatchObserverPoint::HasFile(const CString& path) const
{
    for (const CString& file : files)
        if (file.CompareNoCase(path) == 0)
            return true;
    return false;
}

CString WvBatchSceneDay(const CString& path)
{
    CTime first, centre, last;
    if (!WvObjectHDFMeta::GetScanTime(path, &first, &centre, &last))
        return {};
    return centre.Format("%Y%m%d");
}

CString WvBatchObserverLockPath()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const CString folder = runtime != nullptr && *runtime != '\0' ? CString(runtime) : WvBatchSettings::UserFolder();
    return folder + "/WvBatchProc-observation.lock";
}

namespace {

using namespace std::chrono_literals;

constexpr const char* kPrefix[] = {"[Div] ", "[L2] ", "[L3] ", "[Exp] ", "[Obs] "};

// An exclusive flock on the user's lock file, waited for at most waitMs;
// the system drops it when the holder dies.
class LockFile {
public:
    LockFile(const CString& path, int waitMs)
    {
        m_fd = open(path.GetString(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() >= until) {
                close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    ~LockFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

class Worker {
public:
    Worker(const WvBatchStageJob& job, WvBatchFileList& list, const WvBatchRunFlags& flags)
        : m_job(job), m_list(list), m_flags(flags)
    {
    }

    void Loop()
    {
        while (m_flags.stop.load() == 0) {
            while (m_flags.pause.load() != 0 && m_flags.stop.load() == 0)
                std::this_thread::sleep_for(1ms);
            std::vector<int> rows;
            if (!Claim(rows))
                return;
            if (m_flags.stop.load() != 0) {
                m_list.SetStatus(rows, St::kFail);
                return;
            }
            m_list.SetStatus(rows, RunRows(rows));
            std::this_thread::sleep_for(m_job.stage == WvBatchStageJob::kDivide ? 500ms : 1ms);
        }
    }

private:
    void Log(const CString& text) const
    {
        if (m_job.log)
            m_job.log(kPrefix[m_job.stage] + text);
    }

    // Runs one child; false (logged) when it did not start or failed.
    bool Child(const WvBatchChild::Args& args) const
    {
        Log(WvBatchChild::LogText(args));
        CString error;
        const int status = WvBatchChild::Run(args, &error);
        if (status == WvBatchChild::kNotStarted) {
            Log(error);
            return false;
        }
        if (status != 0) {
            CString text;
            text.Format("Exit status %d: %s", status, args[0].c_str());
            Log(text);
            return false;
        }
        return true;
    }

    // Under the lock: the rows this worker takes, marked "Start".
    bool Claim(std::vector<int>& rows)
    {
        std::lock_guard lock(m_list.Lock());
        std::vector<WvBatchFileList::Row>& all = m_list.Rows();
        if (m_job.stage == WvBatchStageJob::kL3)
            return ClaimDay(all, rows);
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            if (!all[i].status.IsEmpty())
                continue;
            if (m_job.stage == WvBatchStageJob::kObserver && PointsOf(all[i].path).empty()) {
                m_list.SetStatusLocked(i, St::kSkip);
                continue;
            }
            rows.push_back(i);
            m_list.SetStatusLocked(i, St::kStart);
            m_path = all[i].path;
            m_mask = all[i].mask;
            return true;
        }
        return false;
    }

    // Level 3 takes up to eight waiting files of one scene day: the first
    // waiting row's day. A day with fewer than eight files left cannot make
    // a daily product and fails whole.
    bool ClaimDay(std::vector<WvBatchFileList::Row>& all, std::vector<int>& rows)
    {
        for (;;) {
            int first = -1;
            for (int i = 0; i < static_cast<int>(all.size()) && first < 0; ++i)
                if (all[i].status.IsEmpty())
                    first = i;
            if (first < 0)
                return false;
            for (int i = first; i < static_cast<int>(all.size()); ++i)
                if (all[i].status.IsEmpty() && all[i].day.IsEmpty())
                    all[i].day = m_job.dayOf ? m_job.dayOf(all[i].path) : WvBatchSceneDay(all[i].path);
            const CString day = all[first].day;
            if (day.IsEmpty()) {
                m_list.SetStatusLocked(first, St::kFail);
                Log("The scene time cannot be read:\n" + all[first].path);
                continue;
            }
            std::vector<int> group;
            for (int i = first; i < static_cast<int>(all.size()) && group.size() < 8; ++i)
                if (all[i].status.IsEmpty() && all[i].day == day)
                    group.push_back(i);
            const CString status = group.size() == 8 ? St::kStart : St::kFail;
            for (int row : group)
                m_list.SetStatusLocked(row, status);
            if (group.size() == 8) {
                rows = group;
                m_files.clear();
                for (int row : group)
                    m_files.push_back(all[row].path);
                m_day = day;
                return true;
            }
            CString text;
            text.Format("Only %d files of the day %s; a daily product needs eight.", static_cast<int>(group.size()),
                        day.GetString());
            Log(text);
        }
    }

    std::vector<const WvBatchObserverPoint*> PointsOf(const CString& path) const
    {
        std::vector<const WvBatchObserverPoint*> points;
        for (const WvBatchObserverPoint& point : m_job.points)
            if (point.HasFile(path))
                points.push_back(&point);
        return points;
    }

    const char* RunRows(const std::vector<int>& rows)
    {
        namespace C = WvBatchCommands;
        const WvBatchStageJob& j = m_job;
        switch (j.stage) {
        case WvBatchStageJob::kDivide:
            // Every area runs once a row is taken; a stop waits for the row.
            {
                bool ok = true;
                for (const WvBatchArea& area : j.areas) {
                    const CString output = C::OutputPath(j.workPath, m_path, area.name + ".he5");
                    ok = Child(C::Divide(j.programFolder, m_path, output, area.rect)) && ok;
                }
                return ok ? St::kFinish : St::kFail;
            }
        case WvBatchStageJob::kL2: {
            CString input = m_path;
            if (j.divideFirst) {
                input = C::OutputPath(j.workPath, m_path, "_area.he5");
                if (!Child(C::Divide(j.programFolder, m_path, input, j.rect)) || m_flags.stop.load() != 0)
                    return St::kFail;
            }
            return Child(C::L2(j.programFolder, input, j.workPath, j.schedule)) ? St::kFinish : St::kFail;
        }
        case WvBatchStageJob::kL3: {
            const auto sst = j.sstIndex.find(m_day);
            if (sst == j.sstIndex.end())
                return St::kFailSst;
            const auto par = j.parIndex.find(m_day);
            if (par == j.parIndex.end())
                return St::kFailPar;
            {
                std::lock_guard lock(m_list.Lock());
                for (int row : rows) {
                    m_list.Rows()[row].sst = WvUtil::ExtractFileName(sst->second);
                    m_list.Rows()[row].par = WvUtil::ExtractFileName(par->second);
                }
            }
            return Child(C::L3(j.programFolder, sst->second, par->second, j.workPath, j.schedule, m_files))
                       ? St::kFinish
                       : St::kFail;
        }
        case WvBatchStageJob::kExport:
            return Child(C::Export(j.programFolder, j.exportType, m_path,
                                   C::ExportOutput(j.workPath, m_path, j.exportType), C::BandText(m_mask)))
                       ? St::kFinish
                       : St::kFail;
        case WvBatchStageJob::kObserver:
            return RunObserver();
        }
        return St::kFail;
    }

    const char* RunObserver()
    {
        namespace C = WvBatchCommands;
        bool ok = true;
        for (const WvBatchObserverPoint* point : PointsOf(m_path)) {
            const WvBatchChild::Args args =
                C::Observer(m_job.programFolder, m_path, C::ObserverOutput(m_job.workPath, point->time),
                            C::BandText(m_mask), point->lon, point->lat, m_job.window);
            // Children of every run of the user append to the same files.
            LockFile lock(m_job.lockPath, m_job.lockWaitMs);
            if (!lock.Held()) {
                Log("The observation lock stays busy: " + m_job.lockPath);
                ok = false;
                continue;
            }
            ok = Child(args) && ok;
        }
        return ok ? St::kFinish : St::kFail;
    }

    const WvBatchStageJob& m_job;
    WvBatchFileList& m_list;
    const WvBatchRunFlags& m_flags;
    CString m_path;
    int m_mask = -1;
    CString m_day;
    std::vector<CString> m_files;
};

}  // namespace

int WvBatchRunStage(const WvBatchStageJob& job, WvBatchFileList& list, const WvBatchRunFlags& flags)
{
    Worker(job, list, flags).Loop();
    return 1;
}
