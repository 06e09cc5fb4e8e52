/*
 * Opens the database on demand, runs statements with bound parameters and turns thrown errors into
 * stored codes and text. SelectCount and Run both go through ConnectDB first, so a lost link is
 * reopened on the next call. Conditions collects SQL fragments with their parameters, which must
 * stay in the same order as the placeholders.
 */
#include "WvDB/WvDAO.h"

#include "WvDBLog.h"
#include "WvDBQuery.h"

#include "WvUtil/WvUtil.h"

#include <string_view>

IMPLEMENT_DYNAMIC(WvDAO, CObject)

WvDAO::WvDAO() : m_database(std::make_unique<wvdb::Connection>()) {}

WvDAO::~WvDAO()
{
    DisConnectDB();
}

void WvDAO::SetConnectInfo(CString dataSource, CString user, CString password)
{
    SetConnectInfo(WvDBConnectInfo::DataSource(dataSource, user, password));
}

void WvDAO::SetConnectInfo(const WvDBConnectInfo& info)
{
    m_connectInfo = info;
    // Once set, this makes ConnectDB use the given details and skip the stored settings. A
    // connection that is already open stays in use.
    m_bConnectInfoSet = true;
}

int WvDAO::ConnectDB()
{
    if (m_database->IsOpen() && !m_database->IsLost())
        return 1;
    m_database->Close();
    // Settings are read into a copy, so m_connectInfo stays unchanged and they are read afresh at
    // the next connect.
    WvDBConnectInfo info = m_connectInfo;
    if (!m_bConnectInfoSet && !WvDBConnectInfo::ReadSettings(info)) {
        m_nRetCode = -1;
        m_strError = WvUtil_GetLastError();
        WvDBLog("%s", m_strError.GetString());
        return 0;
    }
    try {
        m_database->Open(info);
        return 1;
    } catch (CDBException* e) {
        // Where it failed, never with the password.
        WvDBLog("cannot connect to %s: %s", info.Describe().GetString(), e->m_strError.GetString());
        SetErrorInfo(e);
        // The exception is caught by pointer and must be released here, after SetErrorInfo has
        // copied its code and text.
        e->Delete();
        return 0;
    }
}

int WvDAO::DisConnectDB()
{
    m_database->Close();
    return 1;
}

void WvDAO::SetErrorInfo(CDBException* error)
{
    m_nRetCode = error->m_nRetCode;
    m_strError = error->m_strError;
}

CString WvDAO::GetError()
{
    CString text;
    text.Format("[%d]:%s", static_cast<int>(m_nRetCode), m_strError.GetString());
    return text;
}

int WvDAO::SetPage(int size)
{
    if (size > 0)
        m_nPageSize = size;
    return m_nPageSize;
}

int WvDAO::InsertTable()
{
    return 1;
}

int WvDAO::SelectFileCount(const char* table, const CString& folder, const CString& name)
{
    return SelectCount({std::string("SELECT COUNT(*) FROM ") + table + " WHERE FILE_PATH = ? AND FILE_NM = ?",
                        {wvdb::ParamOf(folder), wvdb::ParamOf(name)}});
}

int WvDAO::SelectCount(const wvdb::Query& query)
{
    // A result of -1 means the count failed, which keeps it apart from a true count of 0.
    int result = -1;
    if (!ConnectDB())
        return -1;
    try {
        wvdb::Statement statement(*m_database, query.sql);
        for (const wvdb::Param& p : query.params)
            statement.Bind(p);
        statement.Execute();
        if (statement.Fetch()) {
            // Servers give COUNT(*) as a 64-bit number, which the driver
            // delivers as text.
            int count = 0;
            if (WvDBUtil::ConvertValueDBtoEntity(statement.Value(0), count))
                result = count;
        }
    } catch (CDBException* e) {
        wvdb::DAOAccess::Report(*this, e);
    }
    return result;
}

void WvDAO::GetPageIndex(int page, int& first, int& last)
{
    // Pages count from 0 and rows from 1, both ends included: with size 20, page 2 gives 41 to 60.
    first = page * m_nPageSize + 1;
    last = page * m_nPageSize + m_nPageSize;
}

void WvDAO::SetPageCount()
{
    if (m_nRecordCount < 1)
        return;
    // A partly filled page counts as one: 41 records at size 20 give 2 + 1 = 3 pages, 40 give 2.
    m_nPageCount = m_nRecordCount / m_nPageSize + (m_nRecordCount % m_nPageSize != 0 ? 1 : 0);
}

namespace wvdb {

void Conditions::Add(const std::string& condition, std::vector<Param> params)
{
    m_conditions.push_back(condition);
    for (Param& p : params)
        m_params.push_back(std::move(p));
}

void Conditions::DateRange(const char* column, CTime from, CTime to)
{
    // A time of 0 in either bound means no range, and no condition is added.
    if (from.GetTime() == 0 || to.GetTime() == 0)
        return;
    Add(std::string(column) + " BETWEEN ? AND ?", {from, to});
}

std::string Conditions::Where() const
{
    std::string text;
    // Conditions are joined without brackets, so one that contains OR must bring its own. With no
    // conditions the result is empty.
    for (const std::string& c : m_conditions)
        text += (text.empty() ? " WHERE " : " AND ") + c;
    return text;
}

Query Conditions::PageQuery(std::string sql, int first, int last) const
{
    Query q{std::move(sql), m_params};
    // The row bounds go last, so the final two placeholders in sql must be first and last, in that
    // order.
    q.params.emplace_back(std::in_place_type<int32_t>, first);
    q.params.emplace_back(std::in_place_type<int32_t>, last);
    return q;
}

namespace {

// SQLSTATE classes that say nothing about a statement's values: the link
// (08), a rolled-back transaction (40), the statement itself (42), the
// server's resources or state (53, 57, 58) and timeouts (HYT00, HYT01).
bool NotTheValues(const CString& state)
{
    static constexpr std::string_view kClasses[] = {"08", "40", "42", "53", "57", "58", "HYT"};
    for (std::string_view c : kClasses) {
        // Only the start is compared: "08001" matches "08", while "23505" matches nothing and
        // counts as a refusal of the values.
        if (state.str().starts_with(c))
            return true;
    }
    return false;
}

}  // namespace

DAOAccess::Ran DAOAccess::Run(WvDAO& dao, const Query& query)
{
    if (!dao.ConnectDB())
        return Ran::NotRun;
    try {
        Statement statement(*dao.m_database, query.sql);
        for (const Param& p : query.params)
            statement.Bind(p);
        statement.Execute();
        return Ran::Done;
    } catch (CDBException* e) {
        // This has to be worked out before Report, which deletes the exception.
        const bool notRun = dao.m_database->IsLost() || NotTheValues(e->m_strSqlState);
        Report(dao, e);
        return notRun ? Ran::NotRun : Ran::Refused;
    }
}

const Dialect& DAOAccess::GetDialect(WvDAO& dao)
{
    return dao.m_database->GetDialect();
}

void DAOAccess::Report(WvDAO& dao, CDBException* e)
{
    // An exception without text shows a message box and leaves the stored error as it was.
    if (e->m_strError.IsEmpty())
        WvUtil::AfxMessageBox("%s", "Failed");
    else
        dao.SetErrorInfo(e);
    e->Delete();
}

}  // namespace wvdb
