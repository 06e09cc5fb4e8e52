#include "WvDB/WvProcessDB.h"

#include "WvDBQuery.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(WvProcessDB, WvProcess)

namespace {
// What the run of a thread whose one run has already ended yields: no run,
// so no outcome.
constexpr int kNotRun = -2;
}  // namespace

WvProcessDB::WvProcessDB(WvWorkStatOwner* owner) : m_pOwner(owner)
{
    m_bCommandsEnabled = TRUE;
    m_bSyncEnabled = TRUE;
    m_strSyncName = "WvProcessDB";
    SetResult(0, " ");
}

WvProcessDB::~WvProcessDB()
{
    EndLoop();
    DestroyForDeletion();
    m_database.DisConnectDB();
}

void WvProcessDB::SetConnectInfo(CString dataSource, CString user, CString password)
{
    m_database.SetConnectInfo(dataSource, user, password);
}

void WvProcessDB::SetConnectInfo(const WvDBConnectInfo& info) { m_database.SetConnectInfo(info); }

int WvProcessDB::ConnectDB() { return m_database.ConnectDB(); }

int WvProcessDB::DisConnectDB() { return m_database.DisConnectDB(); }

CString WvProcessDB::GetError() { return m_database.GetError(); }

int WvProcessDB::SetPage(int size)
{
    if (size > 0)
        m_nPageSize = size;
    return m_nPageSize;
}

int WvProcessDB::InsertTable() { return 1; }

int WvProcessDB::DoQueryRecordCount(const wvdb::Query& query)
{
    return wvdb::DAOAccess::Count(m_database, query);
}

void WvProcessDB::GetPageIndex(int page, int& first, int& last) const
{
    first = page * m_nPageSize + 1;
    last = page * m_nPageSize + m_nPageSize;
}

void WvProcessDB::SetPageCount()
{
    if (m_nRecordCount >= 1)
        m_nPageCount = m_nRecordCount / m_nPageSize + (m_nRecordCount % m_nPageSize != 0 ? 1 : 0);
}

int WvProcessDB::ReadPages(int count, const std::function<int(int first, int last)>& page)
{
    m_nRecordCount = std::max(count, 0);
    SetPageCount();
    int ok = 1;
    for (int p = 0; p * m_nPageSize < count; ++p) {
        m_nCurrentPage = p;
        int first = 0;
        int last = 0;
        GetPageIndex(p, first, last);
        if (!page(first, last))
            ok = 0;
    }
    return ok;
}

CString WvProcessDB::Named(const CString& text) const { return m_strProcessName + ": " + text; }

void WvProcessDB::SendProgress(float percent)
{
    m_fProgress.store(percent, std::memory_order_release);
    CString message;
    message.Format("%s: %.2f%%... Running", m_strProcessName.GetString(), percent);
    Notify(m_pOwner, DB_PROGRESS, message, WORK_STAT_PROGRESS);
}

void WvProcessDB::SendProgress(float percent, CString text)
{
    m_fProgress.store(percent, std::memory_order_release);
    CString message;
    message.Format("%s: %s, %.2f%%... Running", m_strProcessName.GetString(), text.GetString(), percent);
    Notify(m_pOwner, DB_PROGRESS, message, WORK_STAT_PROGRESS);
}

void WvProcessDB::SendProgress(CString format, int index)
{
    // Only the caller's one integer placeholder is filled; any other '%'
    // of the format is shown as it stands.
    CString text;
    const int at = format.Find("%d");
    if (at < 0)
        text = format;
    else
        text.Format("%s%d%s", format.Left(at).GetString(), index + 1, format.Mid(at + 2).GetString());
    Notify(m_pOwner, DB_PROGRESS, Named(text), WORK_STAT_PROGRESS);
}

void WvProcessDB::SendProgress(CString text) { Notify(m_pOwner, DB_PROGRESS, Named(text), WORK_STAT_PROGRESS); }

void WvProcessDB::SendErrorMessage(int code, CString text) { Notify(m_pOwner, code, Named(text), WORK_STAT_ERROR); }

void WvProcessDB::SendErrorDBConnection()
{
    Notify(m_pOwner, DB_CONNECTION_FAILED, Named("Failed to DB Connection -> "), WORK_STAT_ERROR);
}

int WvProcessDB::IsLooping() const
{
    return m_bLoop.load(std::memory_order_acquire) != 0 && !WvProcess::IsForceStop() ? 1 : 0;
}

DWORD WvProcessDB::ThreadHandler()
{
    // The framework's loop runs the work once per start; the statement work
    // of one object runs once in its life, so a second start ends at once.
    return RunCommandLoop(
        [this] { return m_bLoop.load(std::memory_order_acquire) != 0 ? ExecuteSQL() : kNotRun; },
        [this](int result) {
            if (result == kNotRun)
                return;
            if (result != 0)
                SetResult(DB_SUCCESS, Named("Products Generated"));
            else
                SetResult(DB_FAILED, Named("None Products Generated"));
        });
}

void WvProcessDB::OnExitThread()
{
    EndLoop();
    SendToOwner(m_pOwner, WORK_STAT_EXIT);
}
