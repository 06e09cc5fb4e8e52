/*
 * Gives the stage loops their common parts: a scoped lock, a logged child run, status counts,
 * outcome lines and the choice of a day's rows. Messages go to the log function the caller passes
 * in, and outcomes also to the daily log. ClaimDayGroup changes the list and needs its lock held
 * by the caller, while the other functions leave the list alone.
 */
#include "WvBatchRunKit.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"
#include "platform/atomicfile.h"

#include <algorithm>
#include <unistd.h>

namespace batchkit {

// A negative descriptor means the lock was not taken within waitMs. Nothing is thrown, so the
// caller has to ask Held before going on.
LockFile::LockFile(const CString& path, int waitMs)
{
    m_fd = platform::TakeLockFile(path.str(), waitMs);
}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Tells three failures apart: the child did not start, the runner was ending, or the child gave a
// nonzero status. why is written only on failure, so the caller's text is unchanged after a
// success.
bool RunLogged(const WvBatchChild::Args& args, const Log& log, CString* why)
{
    log(WvBatchChild::LogText(args));
    CString error, said;
    const int status = WvBatchChild::Run(args, &error, &said);
    if (status == WvBatchChild::kNotStarted) {
        log(error);
        if (why != nullptr)
            *why = error;
        return false;
    }
    // Tested before the plain exit status, so a child cut short by the runner's end is not
    // reported as failing by itself. One that still ended with 0 counts as a success.
    if (status != 0 && WvBatchChild::Ending()) {
        log(CString("Ended with the batch runner: ") + args[0].c_str());
        if (why != nullptr)
            *why = "ended with the batch runner";
        return false;
    }
    if (status != 0) {
        // The child's own reason, when it gave one, is the reason; a child
        // that names itself is named once.
        const CString program = WvUtil::ExtractFileName(args[0].c_str());
        // For a program "prog" that said "prog: no data", Mid(6) leaves "no data"; the lines below
        // put the name in front again.
        if (said.Find(program + ": ") == 0)
            said = said.Mid(program.GetLength() + 2);
        CString text;
        text.Format("Exit status %d: %s", status, args[0].c_str());
        log(text);
        if (!said.IsEmpty())
            log(program + ": " + said);
        if (why != nullptr) {
            why->Format("exit status %d of %s", status, program.GetString());
            if (!said.IsEmpty())
                *why += ": " + said;
        }
        return false;
    }
    return true;
}

CString StatusCounts(const std::vector<CString>& statuses, const CString& stage)
{
    std::vector<std::pair<CString, int>> counts;
    for (const CString& status : statuses) {
        CString name = status.IsEmpty() ? CString("not run") : status;
        // Drops the stage name only at the start and only with its blank: for stage "L2", "L2
        // Finish" counts as "Finish", while a plain "Fail" stays as it is.
        if (!stage.IsEmpty() && name.Find(stage + " ") == 0)
            name = name.Mid(stage.GetLength() + 1);
        // A plain search through a vector keeps the order in which the statuses first appear,
        // which a sorted map would lose.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (it == counts.end())
            counts.emplace_back(name, 1);
        else
            ++it->second;
    }
    CString text;
    for (size_t i = 0; i < counts.size(); ++i) {
        CString part;
        part.Format("%s%d %s", i == 0 ? "" : ", ", counts[i].second, counts[i].first.GetString());
        text += part;
    }
    return text;
}

void LogOutcome(const Log& log, const CString& path, const CString& status, const CString& why)
{
    const CString line = status + ": " + path + (why.IsEmpty() ? CString() : " (" + why + ")");
    // The run's window goes with the runner; the daily log keeps every outcome.
    TALVLog::PrintTagged("WvBatchProc", "%s", line.GetString());
    log(line);
}

std::vector<int> ClaimDayGroup(WvBatchFileList& list, const std::function<CString(int row)>& inputOf,
                               const std::function<CString(const CString& path)>& dayOf, const Log& log)
{
    std::vector<WvBatchFileList::Row>& all = list.Rows();
    const int count = static_cast<int>(all.size());
    // Each turn either returns or fails at least one waiting row, so the loop ends.
    for (;;) {
        int first = 0;
        while (first < count && !all[first].status.IsEmpty())
            ++first;
        if (first == count)
            return {};
        // Reads the day of every waiting row from the first one on, since rows of one day need not
        // stand together. The day stays in the row, so a later call need not read it again.
        for (int i = first; i < count; ++i)
            if (all[i].status.IsEmpty() && all[i].day.IsEmpty())
                all[i].day = dayOf ? dayOf(inputOf(i)) : WvBatchSceneDay(inputOf(i));
        const CString day = all[first].day;
        if (day.IsEmpty()) {
            list.SetStatusLocked(first, WvBatchStatus::kFail);
            log("The scene time cannot be read:\n" + inputOf(first));
            LogOutcome(log, all[first].path, WvBatchStatus::kFail, "no scene time");
            continue;
        }
        std::vector<int> group;
        // Stops at eight and leaves further rows of the day waiting. Of ten such rows, eight are
        // returned; the next call finds the other two and fails them as too few.
        for (int i = first; i < count && group.size() < 8; ++i)
            if (all[i].status.IsEmpty() && all[i].day == day)
                group.push_back(i);
        if (group.size() == 8)
            return group;
        // The whole group has to fail here: rows left waiting would be found again on the next
        // turn without end.
        for (int row : group)
            list.SetStatusLocked(row, WvBatchStatus::kFail);
        CString text;
        text.Format("Only %d files of the day %s; a daily product needs eight.", static_cast<int>(group.size()),
                    day.GetString());
        log(text);
        CString why;
        why.Format("only %d files of the day %s", static_cast<int>(group.size()), day.GetString());
        for (int row : group)
            LogOutcome(log, all[row].path, WvBatchStatus::kFail, why);
    }
}

// Returns pointers into points, so the result holds only as long as that vector is neither changed
// nor destroyed.
std::vector<const WvBatchObserverPoint*> PointsHolding(const std::vector<WvBatchObserverPoint>& points,
                                                       const CString& path)
{
    std::vector<const WvBatchObserverPoint*> held;
    for (const WvBatchObserverPoint& point : points)
        if (point.HasFile(path))
            held.push_back(&point);
    return held;
}

}  // namespace batchkit
