// Copies the operation-log records of the production programs into
// LOGTALV: once started, it repeats a pass every check time until it is
// deleted or stopped. A pass finds the log files below the log folder that
// may hold records not yet stored, reads what was appended to each since
// the last pass, and inserts one row per record with code 1, -1 or 3 to 10.
//
// Nothing is lost or stored twice: each file's read position is kept in
// lines; a file first read skips the records of its machine that are not
// newer than the newest row the table held for that machine; rows that
// could not be inserted for want of the server (no connection, a link
// lost, a server out of room) stay queued and are tried again by the next
// pass, in order. A row the server refuses for its values is set aside, its
// reason in the daily log, and the rows after it go on. Texts go as UTF-8,
// a byte of no character as U+FFFD, LOG_MSG cut to 1000 characters.
//
// A pass costs what is new: each machine's newest time moves on to its
// newest record found, so later passes search only the months from the
// oldest of those times on; a file whose size has not changed since it was
// read is not read again.
//
// Settings (SOFTWARE\TALV): TALV_WORK_LOG_PATH, the log folder, must be an
// absolute folder (the uploader does not run otherwise and never writes
// it); TALV_LOG_CHECKTIME, seconds between passes (30 when not a number,
// at least 1).
#pragma once

#include "WvDB/WvDataLogtalv.h"
#include "WvDB/WvProcessDB.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

class WvDataServerSchedule;

class WvProcUploaderLogtalv : public WvProcessDB {
    DECLARE_DYNAMIC(WvProcUploaderLogtalv)
public:
    explicit WvProcUploaderLogtalv(WvWorkStatOwner* owner);
    ~WvProcUploaderLogtalv() override;

    // Gives the machine text of a record (the address of server 0 or 1);
    // without a plan, and for other machines, the text is empty.
    void SetData(WvDataServerSchedule* plan) { m_pPlan = plan; }

    int GetCheckTime() const { return m_nCheckTime; }
    CString GetLogFolder() const { return m_strLogFolder; }
    // Rows read but not yet inserted.
    int GetPendingCount() const { return m_nPending.load(std::memory_order_acquire); }
    // 1 between passes.
    int IsIdle() const { return m_bIdle.load(std::memory_order_acquire); }

protected:
    int ExecuteSQL() override;

    void InitString();
    // The newest stored LOG_TIME of each machine text; 0 when it cannot be
    // read.
    int CheckLastTime();
    // The log files of the months from the oldest machine's newest time
    // through now, or of the whole folder while no machine has one; sorted,
    // and only files that lie inside the log folder.
    int SearchFile();
    // Inserts the queued rows in order; 1 when none is left queued.
    int ExecuteInsert();

private:
    struct FileRead {
        int lines = 0;   // lines already read
        off_t size = 0;  // the file's size when they were
    };

    // Queues the file's new records; newest gets each machine's newest
    // queued time.
    void ReadFile(const CString& path, std::map<std::string, CTime>& newest);
    // Each machine's newest time, and the oldest of them, after a pass.
    void AdvanceNewest(const std::map<std::string, CTime>& newest);
    void NewestFromMachines();
    CString MachineText(int machine) const;

    std::unique_ptr<WvDataLogtalv> m_pRows;
    int m_nCheckTime = 30;
    CString m_strLogFolder;
    CTime m_timeNewest{0};
    int m_bNoNewestTime = 1;
    CStringArray m_arrFileList;
    WvDataServerSchedule* m_pPlan = nullptr;
    std::atomic<int> m_bIdle{1};
    std::atomic<int> m_nPending{0};
    // Newest stored time per machine text, read when the thread starts.
    std::map<std::string, CTime> m_storedByMachine;
    // Newest time per machine text, stored or queued; m_timeNewest is the
    // oldest of them.
    std::map<std::string, CTime> m_newestByMachine;
    std::map<std::string, FileRead> m_read;
};
