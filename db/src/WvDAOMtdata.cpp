/*
 * Inserts MTDATA rows, counts them and lists them in pages. SelectCount and the page builder in
 * Select take their filter from the same MtdataConditions call, so a total and its pages cover the
 * same rows; SelectPage receives both as callbacks.
 */
#include "WvDB/WvDAOMtdata.h"

#include "WvDBMtdataQuery.h"

IMPLEMENT_DYNAMIC(WvDAOMtdata, CObject)

WvDAOMtdata::~WvDAOMtdata() = default;

int WvDAOMtdata::Insert(WvTableMtdata& row)
{
    // Without a connection the result is 0 and no statement is built.
    if (!ConnectDB())
        return 0;
    return wvdb::DAOAccess::Execute(
        *this, wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(*this), "MTDATA", row));
}

int WvDAOMtdata::SelectCount(CTime from, CTime to, int type)
{
    const wvdb::Conditions c = wvdb::MtdataConditions(from, to, type);
    return WvDAO::SelectCount({"SELECT COUNT(*) AS TOT_CNT FROM MTDATA" + c.Where(), c.Params()});
}

WvTableMtdataList* WvDAOMtdata::Select(CTime from, CTime to, int type, int& count, int page,
                                       int recount)
{
    // A row without its three partner rows is counted but not listed.
    auto build = [&](int first, int last) {
        // The same c supplies the WHERE text and the parameters, which keeps markers and values in
        // step.
        const wvdb::Conditions c = wvdb::MtdataConditions(from, to, type);
        return c.PageQuery(wvdb::MtdataPageSelect(c), first, last);
    };
    return wvdb::DAOAccess::SelectPage<WvTableMtdata>(
        *this, [&] { return SelectCount(from, to, type); }, build, count, page, recount);
}
