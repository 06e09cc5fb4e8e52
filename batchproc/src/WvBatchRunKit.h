// Pieces the stage loops of the per-stage wizards and of the batch wizard
// share.
#pragma once

#include "WvBatchProc/WvBatchChild.h"
#include "WvBatchProc/WvBatchStageRun.h"

#include <functional>
#include <vector>

namespace batchkit {

using Log = std::function<void(const CString&)>;

// The exclusive lock that stands for path (platform's TakeLockFile:
// nothing is made at path), waited for at most waitMs; the
// system drops it when the holder dies.
class LockFile {
public:
    LockFile(const CString& path, int waitMs);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Logs the command, runs it; false (and why, logged and in *why when
// given) when it did not start or ended with a status other than 0.
bool RunLogged(const WvBatchChild::Args& args, const Log& log, CString* why = nullptr);

// "3 Finish, 1 Fail, 1 not run": how many rows hold each status, in the
// order the statuses first appear, an empty one counted as "not run"; a
// status beginning with stage and a blank is counted without them.
CString StatusCounts(const std::vector<CString>& statuses, const CString& stage = {});

// One file's outcome in the run log: "<status>: <path>", then " (<why>)"
// when there is a reason.
void LogOutcome(const Log& log, const CString& path, const CString& status, const CString& why = {});

// Under the list lock: up to eight waiting rows of the scene day of the
// first waiting row, in list order (dayOf on inputOf(row), read once per
// row). A first row without a day, and the rows of a day with fewer than
// eight waiting, get "Fail" with a log line. Empty when no row waits.
std::vector<int> ClaimDayGroup(WvBatchFileList& list, const std::function<CString(int row)>& inputOf,
                               const std::function<CString(const CString& path)>& dayOf, const Log& log);

// The observation points whose file lists hold path, in their order.
std::vector<const WvBatchObserverPoint*> PointsHolding(const std::vector<WvBatchObserverPoint>& points,
                                                       const CString& path);

}  // namespace batchkit
