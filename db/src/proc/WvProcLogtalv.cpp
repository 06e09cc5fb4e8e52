/*
 * Reads log rows into a WvDataLogtalv or writes its rows to LOGTALV. ExecuteSQL connects, lets the
 * data's mode choose the direction, and disconnects. A select counts the matching rows first and
 * then reads them in pages, while an insert runs one statement per row.
 */
#include "WvDB/WvProcLogtalv.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvProcLogtalv, WvProcessDB)

namespace {

wvdb::Conditions LogConditions(const WvDataLogtalv& data)
{
    wvdb::Conditions c;
    c.DateRange("LOG_TIME", data.GetTimeFrom(), data.GetTimeTo());
    // An empty status means rows of every status.
    if (!data.GetStatus().IsEmpty())
        c.Add("LOG_DONE = ?", {data.GetStatus()});
    return c;
}

}  // namespace

namespace wvdb {

// Returns how many rows were passed before the run stopped. With five rows and the third refused,
// the result is 2 without a refused function; with one, the function is told index 2 and the loop
// goes on. It does not disconnect; that is left to the caller.
int InsertLogRows(WvDAO& dao, WvDataLogtalv& data, const std::function<void(int index)>& refused)
{
    if (!dao.ConnectDB())
        return 0;
    const Dialect& dialect = DAOAccess::GetDialect(dao);
    int done = 0;
    for (; done < data.GetDataCount(); ++done) {
        const DAOAccess::Ran ran = DAOAccess::Run(dao, InsertQuery(dialect, "LOGTALV", *data.GetData(done)));
        if (ran == DAOAccess::Ran::NotRun || (ran == DAOAccess::Ran::Refused && !refused))
            break;
        if (ran == DAOAccess::Ran::Refused)
            refused(done);
    }
    return done;
}

}  // namespace wvdb

WvProcLogtalv::WvProcLogtalv(WvWorkStatOwner* owner) : WvProcessDB(owner)
{
    m_strProcessName = "Query Mtdata Table";
}

// Called here because the members of this class are gone by the time the base destructor runs.
WvProcLogtalv::~WvProcLogtalv() { DestroyForDeletion(); }

int WvProcLogtalv::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    const int result = m_pData->GetMode() != WvDataLogtalv::MODE_INSERT ? ExecuteSelect() : ExecuteInsert();
    DisConnectDB();
    return result;
}

int WvProcLogtalv::ExecuteSelect()
{
    const wvdb::Conditions c = LogConditions(*m_pData);
    const int count = DoQueryRecordCount({"SELECT COUNT(*) FROM LOGTALV" + c.Where(), c.Params()});
    if (count < 0)
        return 0;
    return ReadPages(count, [&](int first, int last) {
        // LOGTALV_SEQ breaks ties between equal times; without it a row could appear on two pages
        // or on none. The ? marks of Where() stand before those of BETWEEN, so the page limits are
        // bound last.
        const wvdb::Query q = c.PageQuery(
            "SELECT LOGTALV_SEQ, LOG_TIME, LOG_MACHINE, LOG_MODULE, LOG_DONE, LOG_MSG, ROW_ID"
            " FROM (SELECT LOGTALV_SEQ, LOG_TIME, LOG_MACHINE, LOG_MODULE, LOG_DONE, LOG_MSG,"
            " ROW_NUMBER() OVER (ORDER BY LOG_TIME DESC, LOGTALV_SEQ DESC) AS ROW_ID"
            " FROM LOGTALV" + c.Where() + ") D WHERE ROW_ID BETWEEN ? AND ? ORDER BY ROW_ID",
            first, last);
        return wvdb::DAOAccess::Each<WvTableLogtalv>(Database(), q,
                                                     [this](const WvTableLogtalv& row) { m_pData->AddData(&row); });
    });
}

int WvProcLogtalv::ExecuteInsert()
{
    if (m_pData->GetDataCount() == 0)
        return 0;
    return wvdb::InsertLogRows(Database(), *m_pData) == m_pData->GetDataCount() ? 1 : 0;
}
