// The stage loops of the per-stage wizards: workers share one file list,
// claim its waiting rows under the list lock, run each row's children and
// write the row's status. No widgets: a wizard mirrors the statuses through
// the list's listener.
#pragma once

#include "WvBatchProc/WvBatchChild.h"

#include "platform/afx.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace WvBatchStatus {
constexpr const char* kStart = "Start";
constexpr const char* kFinish = "Finish";
constexpr const char* kFail = "Fail";
constexpr const char* kFailSst = "Fail SST";
constexpr const char* kFailPar = "Fail PAR";
constexpr const char* kSkip = "Skip";
}  // namespace WvBatchStatus

class WvBatchFileList {
public:
    struct Row {
        CString path;
        CString status;  // empty while the row waits
        int mask = -1;   // the images chosen (bit i = image i), -1 all
        CString day;     // the scene day "%Y%m%d", read once (level 3)
        CString sst, par;
    };
    // Called under the list lock on the worker's thread after each status
    // change; it must not take the list lock.
    using Listener = std::function<void(int row, const CString& status)>;

    explicit WvBatchFileList(std::vector<Row> rows = {}) : m_rows(std::move(rows)) {}
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    std::mutex& Lock() const { return m_lock; }
    // Under Lock().
    std::vector<Row>& Rows() { return m_rows; }
    void SetStatusLocked(int row, const CString& status);
    // Takes the lock.
    void SetStatus(const std::vector<int>& rows, const CString& status);
    std::vector<Row> Snapshot() const;

private:
    mutable std::mutex m_lock;
    std::vector<Row> m_rows;
    Listener m_listener;
};

// Stop and pause of a wizard's workers: written by the GUI thread, read by
// the workers.
struct WvBatchRunFlags {
    std::atomic<int> stop{1};
    std::atomic<int> pause{0};
};

struct WvBatchArea {
    CString name;  // "_Area #<n>"
    CRect rect;
};

struct WvBatchObserverPoint {
    CTime time;
    double lon = 0;
    double lat = 0;
    std::vector<CString> files;  // compared without regard to case
    bool HasFile(const CString& path) const;
    // "%Y%m%d%H%M%S" of the time.
    CString GetTimeText() const;
    // 1 when other falls in the point's hour: the same year, month, day
    // and hour in local time (minutes and seconds not compared).
    int IsSameHour(const CTime& other) const;
};

struct WvBatchStageJob {
    enum Stage { kDivide, kL2, kL3, kExport, kObserver };
    Stage stage = kL2;
    CString programFolder;
    CString workPath;
    // Divide: one divider per area. Level 2: divide to rect first when set.
    std::vector<WvBatchArea> areas;
    bool divideFirst = false;
    CRect rect;
    CString schedule;  // the level-2 or level-3 schedule copy
    // Level 3: the day's SST and PAR file; the scene day of a file.
    std::map<CString, CString> sstIndex, parIndex;
    std::function<CString(const CString& path)> dayOf;
    // Export.
    int exportType = 0;
    // Observation point: the points, the window (0 1x1, 1 3x3) and the lock
    // file that keeps observation children of every run of the user apart.
    std::vector<WvBatchObserverPoint> points;
    int window = 0;
    CString lockPath;
    int lockWaitMs = 600000;
    // One log line (any thread).
    std::function<void(const CString&)> log;
};

// A worker's loop over list until no row is left for it or a stop; 1.
int WvBatchRunStage(const WvBatchStageJob& job, WvBatchFileList& list, const WvBatchRunFlags& flags);

// The last line of a run: "Run ended: 5 files: 3 Finish, 1 Fail, 1 Skip",
// the statuses in the order they first appear in the list, rows never
// reached counted as "not run"; "Run stopped" when a stop ended it.
CString WvBatchRunSummary(const std::vector<WvBatchFileList::Row>& rows, bool stopped);

// The scene day of a product file from its scan-centre time; empty when
// it cannot be read.
CString WvBatchSceneDay(const CString& path);

// The lock file of the user's observation runs: $XDG_RUNTIME_DIR, else the
// batch settings folder.
CString WvBatchObserverLockPath();
