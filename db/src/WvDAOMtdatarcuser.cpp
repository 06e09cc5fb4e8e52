/*
 * Inserts, counts and lists MTDATARCUSER rows, and counts the rows that match a folder and file
 * name. The count and the paged list share one date filter, so the total passed to SelectPage
 * belongs to the rows being paged.
 */
#include "WvDB/WvDAOMtdatarcuser.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvDAOMtdatarcuser, CObject)

namespace {

wvdb::Conditions MtdatarcuserConditions(CTime from, CTime to)
{
    // A filter added here reaches both the count and the list; added to only one of them, it would
    // make the totals disagree with the pages.
    wvdb::Conditions c;
    c.DateRange("GEN_TIME", from, to);
    return c;
}

}  // namespace

WvDAOMtdatarcuser::~WvDAOMtdatarcuser() = default;

int WvDAOMtdatarcuser::CountFile(const CString& folder, const CString& name)
{
    return SelectFileCount("MTDATARCUSER", folder, name);
}

int WvDAOMtdatarcuser::Insert(WvTableMtdatarcuser& row)
{
    if (!ConnectDB())
        return 0;
    return wvdb::DAOAccess::Execute(
        *this, wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(*this), "MTDATARCUSER", row));
}

int WvDAOMtdatarcuser::SelectCount(CTime from, CTime to)
{
    const wvdb::Conditions c = MtdatarcuserConditions(from, to);
    return WvDAO::SelectCount(
        {"SELECT COUNT(*) AS TOT_CNT FROM MTDATARCUSER" + c.Where(), c.Params()});
}

WvTableMtdatarcuserList* WvDAOMtdatarcuser::Select(CTime from, CTime to, int& count, int page,
                                                   int recount)
{
    auto build = [&](int first, int last) {
        const wvdb::Conditions c = MtdatarcuserConditions(from, to);
        // Rows are numbered inside the subquery, after the filter, and cut to first..last outside
        // it. MTDATARCUSER_SEQ settles equal GEN_TIME values, so the numbering is the same from
        // one page to the next. The filter's markers stand before the two row-number markers, and
        // the parameters must follow that order.
        return c.PageQuery(
            "SELECT MTDATARCUSER_SEQ, GEN_TIME, FILE_NM, FILE_SIZE, UP_TIME, FILE_PATH,"
                " FILE_DESC, ROW_ID"
                " FROM (SELECT MTDATARCUSER_SEQ, GEN_TIME, FILE_NM, FILE_SIZE, UP_TIME,"
                " FILE_PATH, FILE_DESC,"
                " ROW_NUMBER() OVER (ORDER BY GEN_TIME DESC, MTDATARCUSER_SEQ DESC) AS ROW_ID"
                " FROM MTDATARCUSER" +
                c.Where() + ") D WHERE ROW_ID BETWEEN ? AND ? ORDER BY ROW_ID",
            first, last);
    };
    return wvdb::DAOAccess::SelectPage<WvTableMtdatarcuser>(
        *this, [&] { return SelectCount(from, to); }, build, count, page, recount);
}
