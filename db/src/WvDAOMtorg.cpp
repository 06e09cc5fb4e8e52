/*
 * Inserts MTORG rows and reads the whole table back. Select ignores the row it is given, and its
 * query has no filter and no ORDER BY, so callers cannot rely on the order of the list.
 */
#include "WvDB/WvDAOMtorg.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvDAOMtorg, CObject)

WvDAOMtorg::~WvDAOMtorg() = default;

int WvDAOMtorg::Insert(WvTableMtorg& row)
{
    if (!ConnectDB())
        return 0;
    return wvdb::DAOAccess::Execute(
        *this,
        wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(*this), "MTORG", row, "MTMEDIA_SEQ"));
}

WvTableMtorgList* WvDAOMtorg::Select(WvTableMtorg&)
{
    return wvdb::DAOAccess::Select<WvTableMtorg>(
        *this, {"SELECT MTORG_SEQ, CREATE_DATE, SCAN_DATE, SCAN_ANGLE, WIDTH, HEIGHT, FILE_NM,"
                " FILE_SIZE, QUALITY_INFO, PUB_YN, DEL_YN, MTMEDIA_SEQ FROM MTORG",
                {}});
}
