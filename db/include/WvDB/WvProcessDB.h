// The base of the database library's worker threads: one object is one
// thread of the process framework with its own connection to the product
// database. The thread runs the statement work, ExecuteSQL, once and tells
// the owner through the framework's notifications (WM_WORK_STAT): status
// texts "<process name>: <text>" with the database status codes below, and
// the exit notification, after which GetErrorCode and GetErrorMessage hold
// the outcome. The password goes into the connection only; it is never
// logged or shown.
#pragma once

#include "WvDB/WvDAO.h"

#include "WvProc/WvProcessNotices.h"

#include <atomic>
#include <functional>

namespace wvdb {
struct Query;
}

class WvProcessDB : public WvProcessNotices {
    DECLARE_DYNAMIC(WvProcessDB)
public:
    // Status codes of the owner's notifications.
    enum : int {
        DB_SUCCESS = 1,
        DB_FAILED = -1,
        DB_CONNECTION_FAILED = 3,
        DB_PROGRESS = 4,
    };

    // A null owner is told nothing; the thread still runs.
    explicit WvProcessDB(WvWorkStatOwner* owner);
    ~WvProcessDB() override;

    // Without it the connection goes to what the user's settings name.
    void SetConnectInfo(CString dataSource, CString user, CString password);
    void SetConnectInfo(const WvDBConnectInfo& info);
    // 1 when the connection is open or could be opened; 0 with the error
    // recorded.
    int ConnectDB();
    int DisConnectDB();
    // "[return code]:text" of the last database error.
    CString GetError();

    // Paging values kept for callers: the library's own queries page
    // without them and never change them.
    int SetPage(int size);
    int GetPageSize() const { return m_nPageSize; }
    int GetPageCount() const { return m_nPageCount; }
    int GetRecordCount() const { return m_nRecordCount; }
    int GetCurrentPageNo() const { return m_nCurrentPage; }
    // Does nothing.
    int InsertTable();

protected:
    // The statement work; 1 on success, 0 on failure.
    virtual int ExecuteSQL() = 0;

    // The count of a counting statement; -1 when it fails (the error
    // recorded). The connection stays open.
    int DoQueryRecordCount(const wvdb::Query& query);
    // 1-based first and last row numbers of a 0-based page.
    void GetPageIndex(int page, int& first, int& last) const;
    void SetPageCount();
    // Runs page(first, last) over the row numbers of count rows with the
    // page size (none for a count below 1); 0 when a page failed (the later
    // pages still run).
    int ReadPages(int count, const std::function<int(int first, int last)>& page);

    // Code 3, "Failed to DB Connection -> ".
    void SendErrorDBConnection();

    // The work loop of a long-running subclass goes on while this is 1: the
    // thread's one run has not ended and nobody asked the thread to stop.
    int IsLooping() const;
    // Ends such a loop; a destructor calls it before waiting for the thread.
    void EndLoop() { m_bLoop.store(0, std::memory_order_release); }

    WvDAO& Database() { return m_database; }

    int m_nCurrentPage = -1;
    int m_nPageSize = 30;
    int m_nPageCount = 0;
    int m_nRecordCount = 0;

private:
    int RunJob() override;
    void OnExitThread() override;

    std::atomic<int> m_bLoop{1};
    WvDAO m_database;
};
