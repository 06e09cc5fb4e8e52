#include "WvDB/WvProcessDB.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvProcessDB, WvProcessNotices)

namespace {

static_assert(int{WvProcessDB::DB_SUCCESS} == int{RESULT_FINISHED} && int{WvProcessDB::DB_FAILED} == int{RESULT_FAILED},
              "the outcome codes are the framework's");

// Database threads give their progress texts a code of their own.
constexpr WvNoticeRules kDatabaseRules = {
    .syncName = "WvProcessDB",
    .percentDecimals = 2,
    .calculateCode = RESULT_PARAMETER_CALCULATE_ERROR,
    .pauseAfterText = false,
    .successText = "Products Generated",
    .failureText = "None Products Generated",
    .progressCode = WvProcessDB::DB_PROGRESS,
};

}  // namespace

WvProcessDB::WvProcessDB(WvWorkStatOwner* owner) : WvProcessNotices(owner, kDatabaseRules) {}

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
    if (count < 1)
        return 1;
    // Bounds 0..size, then last + 1..last + 1 + size: row numbers start at
    // 1, so the first page holds size rows and each later one size + 1.
    int ok = 1;
    for (int last = -1; last < count;) {
        const int first = last + 1;
        last = first + m_nPageSize;
        if (!page(first, last))
            ok = 0;
    }
    return ok;
}

void WvProcessDB::SendErrorDBConnection()
{
    SendErrorMessage(DB_CONNECTION_FAILED, "Failed to DB Connection -> ");
}

int WvProcessDB::IsLooping() const
{
    return m_bLoop.load(std::memory_order_acquire) != 0 && !WvProcess::IsForceStop() ? 1 : 0;
}

// The statement work of one object runs once in its life, so a second
// start ends at once, with no outcome.
int WvProcessDB::RunJob() { return m_bLoop.load(std::memory_order_acquire) != 0 ? ExecuteSQL() : kNoRun; }

void WvProcessDB::OnExitThread()
{
    EndLoop();
    WvProcessNotices::OnExitThread();
}
