/*
 * Runs one stage of a batch over a list of files that several workers can share. Each worker
 * claims rows under the list's lock, runs child programs for them with the lock released, then
 * writes the final status back and logs the outcome. An empty status is what marks a row as
 * waiting, so finding a row and marking it "Start" have to happen under one hold of the lock.
 * Pause and stop flags are looked at between rows, and stop also between the two children of a
 * divided level 2 run.
 */
#include "WvBatchProc/WvBatchStageRun.h"

#include "WvBatchProc/WvBatchCommands.h"
#include "WvBatchProc/WvBatchSettings.h"
#include "WvBatchRunKit.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"
#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/syserror.h"
#include "platform/tempfile.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace St = WvBatchStatus;

// The caller must already hold the list's lock. The listener runs under it too, so a slow listener
// holds up every worker that wants a row.
void WvBatchFileList::SetStatusLocked(int row, const CString& status)
{
    m_rows[row].status = status;
    if (m_listener)
        m_listener(row, status);
}

void WvBatchFileList::SetStatus(const std::vector<int>& rows, const CString& status)
{
    // One hold of the lock covers the whole group, so a Snapshot cannot show a level 3 group with
    // only some of its rows changed.
    std::lock_guard lock(m_lock);
    for (int row : rows)
        SetStatusLocked(row, status);
}

std::vector<WvBatchFileList::Row> WvBatchFileList::Snapshot() const
{
    // The rows are copied under the lock, so the caller can read them while workers go on changing
    // the list.
    std::lock_guard lock(m_lock);
    return m_rows;
}

bool WvBatchObserverPoint::HasFile(const CString& path) const
{
    // Letter case is ignored: "/in/A.HE5" and "/in/a.he5" count as the same file.
    for (const CString& file : files)
        if (file.CompareNoCase(path) == 0)
            return true;
    return false;
}

CString WvBatchRunSummary(const std::vector<WvBatchFileList::Row>& rows, bool stopped)
{
    std::vector<CString> statuses;
    for (const WvBatchFileList::Row& row : rows)
        statuses.push_back(row.status);
    CString text;
    text.Format("Run %s: %d files", stopped ? "stopped" : "ended", static_cast<int>(rows.size()));
    return rows.empty() ? text : text + ": " + batchkit::StatusCounts(statuses);
}

// The day is that of the scene's centre time, so a scan from 23:58 to 00:06 whose centre is 00:02
// belongs to the later day. An unreadable scan time gives an empty string.
CString WvBatchSceneDay(const CString& path)
{
    CTime first, centre, last;
    if (!WvObjectHDFMeta::GetScanTime(path, &first, &centre, &last))
        return {};
    return centre.Format("%Y%m%d");
}

// Every run of the user has to arrive at the same path, or the runs would not keep each other out
// of the shared observation files.
CString WvBatchObserverLockPath()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0')
        return CString(runtime) + "/WvBatchProc-observation.lock";
    // The settings folder may not exist yet: an unopened lock file would
    // fail every observation run.
    const CString folder = WvBatchSettings::UserFolder();
    std::error_code error;
    // create_directories returns true only when it made the folder, so the permissions of a folder
    // that was already there stay as they are.
    if (std::filesystem::create_directories(folder.str(), error))
        std::filesystem::permissions(folder.str(), std::filesystem::perms::owner_all, error);
    return folder + "/WvBatchProc-observation.lock";
}

namespace {

using namespace std::chrono_literals;

// Indexed by the stage value of the job, so the order here must follow the order of the stages in
// WvBatchStageJob.
constexpr const char* kPrefix[] = {"[Div] ", "[L2] ", "[L3] ", "[Exp] ", "[Obs] "};

// Works through the list for one thread. The members below the references describe the current
// claim and belong to this worker alone, so they need no lock; job, list and flags are held by
// reference and must outlive it.
class Worker {
public:
    Worker(const WvBatchStageJob& job, WvBatchFileList& list, const WvBatchRunFlags& flags)
        : m_job(job), m_list(list), m_flags(flags)
    {
    }

    void Loop()
    {
        while (m_flags.stop.load() == 0) {
            // Pause and stop are flags the wizard sets: polled each
            // millisecond so that both take effect at once.
            while (m_flags.pause.load() != 0 && m_flags.stop.load() == 0)
                std::this_thread::sleep_for(1ms);
            std::vector<int> rows;
            // Child keeps only the first reason it meets, so the reason of the previous claim has
            // to be cleared before the next one.
            m_why.Empty();
            if (!Claim(rows))
                return;
            // Stop may have been set after the loop's test. The rows already say "Start" by now,
            // so they are given a final status rather than left looking as if they were running.
            if (m_flags.stop.load() != 0) {
                m_list.SetStatus(rows, St::kFail);
                Outcome(St::kFail, "stopped");
                return;
            }
            const char* status = RunRows(rows);
            m_list.SetStatus(rows, status);
            Outcome(status, m_why);
            // The rows' only pacing: a division writes a file per area at
            // once, and half a second keeps parallel divisions from all
            // writing together; the other stages only let the other
            // workers take the list.
            std::this_thread::sleep_for(m_job.stage == WvBatchStageJob::kDivide ? 500ms : 1ms);
        }
    }

private:
    void Log(const CString& text) const
    {
        if (m_job.log)
            m_job.log(kPrefix[m_job.stage] + text);
    }

    // The first failure of a row's children is its reason.
    bool Child(const WvBatchChild::Args& args)
    {
        CString why;
        const bool ok = batchkit::RunLogged(args, [this](const CString& text) { Log(text); }, &why);
        if (!ok && m_why.IsEmpty())
            m_why = why;
        return ok;
    }

    // The outcome of every file of the claimed rows.
    void Outcome(const CString& status, const CString& why) const
    {
        const auto log = [this](const CString& text) { Log(text); };
        // Only level 3 claims several files at once; the other stages have the single file in
        // m_path.
        for (const CString& path : m_job.stage == WvBatchStageJob::kL3 ? m_files : std::vector<CString>{m_path})
            batchkit::LogOutcome(log, path, status, status == St::kFinish ? CString() : why);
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
            // A file without a point in its hour is settled here, under the same lock, and the
            // search goes on. A worker may therefore skip many rows before it claims one.
            if (m_job.stage == WvBatchStageJob::kObserver && PointsOf(all[i].path).empty()) {
                m_list.SetStatusLocked(i, St::kSkip);
                batchkit::LogOutcome([this](const CString& text) { Log(text); }, all[i].path, St::kSkip,
                                     "no observation point in its hour");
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

    // Level 3 takes up to eight waiting files of one scene day.
    bool ClaimDay(std::vector<WvBatchFileList::Row>& all, std::vector<int>& rows)
    {
        // The lock taken in Claim is still held here, so two workers cannot take files of the same
        // group. An empty result ends the worker's loop.
        rows = batchkit::ClaimDayGroup(
            m_list, [&all](int row) { return all[row].path; }, m_job.dayOf, [this](const CString& text) { Log(text); });
        m_files.clear();
        for (int row : rows) {
            m_list.SetStatusLocked(row, St::kStart);
            m_files.push_back(all[row].path);
            m_day = all[row].day;
        }
        return !rows.empty();
    }

    // Reads nothing but the job's points, so Claim can call it under the lock and RunObserver
    // without it.
    std::vector<const WvBatchObserverPoint*> PointsOf(const CString& path) const
    {
        return batchkit::PointsHolding(m_job.points, path);
    }

    const char* RunRows(const std::vector<int>& rows)
    {
        namespace C = WvBatchCommands;
        const WvBatchStageJob& j = m_job;
        switch (j.stage) {
        case WvBatchStageJob::kDivide:
            // Every area runs once a row is taken; a stop waits for the row.
            return RunDivide();
        case WvBatchStageJob::kL2:
            if (j.divideFirst)
                return RunDividedL2();
            return Child(C::L2(j.programFolder, m_path, j.workPath, j.schedule)) ? St::kFinish : St::kFail;
        case WvBatchStageJob::kL3: {
            // SST is looked up before PAR, so a day that lacks both is reported as an SST failure.
            const auto sst = j.sstIndex.find(m_day);
            if (sst == j.sstIndex.end()) {
                m_why = "no SST file of the day " + m_day;
                return St::kFailSst;
            }
            const auto par = j.parIndex.find(m_day);
            if (par == j.parIndex.end()) {
                m_why = "no PAR file of the day " + m_day;
                return St::kFailPar;
            }
            {
                // The lock was released after the claim and other workers use the same rows, so it
                // is taken again to write the names. No listener is called here; the rows' final
                // SetStatus does that.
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

    // A row's areas are one batch list of one divider, which puts them in
    // place together: a row that fails changes no file of the work folder.
    const char* RunDivide()
    {
        namespace C = WvBatchCommands;
        const WvBatchStageJob& j = m_job;
        // Each area gives one output path and its rectangle; all of them go into a single list
        // file for a single child.
        std::vector<std::pair<CString, CRect>> areas;
        for (const WvBatchArea& area : j.areas)
            areas.emplace_back(C::OutputPath(j.workPath, m_path, area.name + ".he5"), area.rect);
        const std::string folder = platform::MakeTempDir("talv-divide-");
        if (folder.empty()) {
            m_why = platform::WriteFailureText(platform::TempDir(), platform::LastErrorCode()).c_str();
            return St::kFail;
        }
        const std::string list = folder + "/areas.ini";
        // The status starts as a failure and changes only when the child succeeds, so every path
        // reaches the clean-up below with the right result.
        const char* status = St::kFail;
        if (const int error = platform::WriteFileAtomically(list, C::DivideListText(m_path, areas)))
            m_why = platform::WriteFailureText(list, error).c_str();
        else if (Child(C::DivideList(j.programFolder, list.c_str())))
            status = St::kFinish;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return status;
    }

    // The cut is made in a hidden folder of the work folder under its own
    // name (the products name their input) and put in place once the run
    // ended well: a run that fails leaves a cut there before byte for byte.
    const char* RunDividedL2()
    {
        namespace C = WvBatchCommands;
        const WvBatchStageJob& j = m_job;
        const std::filesystem::path cut = C::OutputPath(j.workPath, m_path, "_area.he5").str();
        // For a.he5 the cut is a.he5_area.he5, and the folder name starts with
        // ".a.he5_area.he5.cut-". It sits beside the target, so putting the cut in place does not
        // have to cross file systems.
        const std::string folder = platform::MakeTempDir("." + cut.filename().string() + ".cut-", cut.parent_path());
        if (folder.empty()) {
            m_why = platform::WriteFailureText(cut.parent_path().string(), platform::LastErrorCode()).c_str();
            return St::kFail;
        }
        const std::string held = (std::filesystem::path(folder) / cut.filename()).string();
        const char* status = St::kFail;
        if (Child(C::Divide(j.programFolder, m_path, held.c_str(), j.rect))) {
            // A stop between the two children gives up the row: level 2 is not started, and the
            // finished cut goes away with the hidden folder.
            if (m_flags.stop.load() != 0)
                m_why = "stopped";
            else if (Child(C::L2(j.programFolder, held.c_str(), j.workPath, j.schedule)))
                status = PutCutInPlace(held, cut.string(), folder);
        }
        std::error_code ignored;
        // Errors of the clean-up are ignored because the row's result is already decided.
        std::filesystem::remove_all(folder, ignored);
        return status;
    }

    // Called only after level 2 has succeeded on the held cut. A failed commit still turns the row
    // into a failure, although the products were made.
    const char* PutCutInPlace(const std::string& held, const std::string& cut, const std::string& folder)
    {
        platform::CommitSet set;
        set.Add(held, cut, true);
        set.AddLeftover(folder);
        if (const int error = set.Commit()) {
            m_why = platform::WriteFailureText(cut, error).c_str();
            return St::kFail;
        }
        return St::kFinish;
    }

    const char* RunObserver()
    {
        namespace C = WvBatchCommands;
        bool ok = true;
        // A failing point does not end the loop; the remaining points still get their child, and
        // the row finishes only if every one succeeded.
        for (const WvBatchObserverPoint* point : PointsOf(m_path)) {
            const WvBatchChild::Args args =
                C::Observer(m_job.programFolder, m_path, C::ObserverOutput(m_job.workPath, point->time),
                            C::BandText(m_mask), point->lon, point->lat, m_job.window);
            // Children of every run of the user append to the same files.
            batchkit::LockFile lock(m_job.lockPath, m_job.lockWaitMs);
            // The lock is taken anew for each point and let go at the end of the pass, so other
            // runs can get in between two children.
            if (!lock.Held()) {
                Log("The observation lock stays busy: " + m_job.lockPath);
                if (m_why.IsEmpty())
                    m_why = "the observation lock stayed busy";
                ok = false;
                continue;
            }
            // Child stands first on purpose: with ok in front, one failure would short-circuit and
            // skip the children of all later points. If the first point fails and the second
            // succeeds, true && false keeps the row failed.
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
    CString m_why;  // why the claimed rows failed
};

}  // namespace

// Blocks the calling thread until no row is left to claim or stop is set. The return value is 1 in
// both cases; how the files fared is in their statuses.
int WvBatchRunStage(const WvBatchStageJob& job, WvBatchFileList& list, const WvBatchRunFlags& flags)
{
    Worker(job, list, flags).Loop();
    return 1;
}
