#include "WvDB/WvDAOMtdata.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvDAOMtdata, CObject)

namespace {

wvdb::Conditions MtdataConditions(CTime from, CTime to, int type)
{
    wvdb::Conditions c;
    c.DateRange("SCAN_DATE", from, to);
    if (type > 0)
        c.Add("MTDATATYPE_SEQ = ?", {static_cast<int32_t>(type)});
    return c;
}

}  // namespace

WvDAOMtdata::~WvDAOMtdata() = default;

int WvDAOMtdata::Insert(WvTableMtdata& row)
{
    if (!ConnectDB())
        return 0;
    return wvdb::DAOAccess::Execute(
        *this, wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(*this), "MTDATA", row));
}

int WvDAOMtdata::SelectCount(CTime from, CTime to, int type)
{
    const wvdb::Conditions c = MtdataConditions(from, to, type);
    return WvDAO::SelectCount({"SELECT COUNT(*) AS TOT_CNT FROM MTDATA" + c.Where(), c.Params()});
}

WvTableMtdataList* WvDAOMtdata::Select(CTime from, CTime to, int type, int& count, int page,
                                       int recount)
{
    // The numbering breaks ties of SCAN_DATE by key, so that every call
    // numbers the rows alike and pages neither repeat nor skip a row. The
    // area gives WIDTH and HEIGHT; a row without its three partner rows is
    // counted but not listed.
    auto build = [&](int first, int last) {
        const wvdb::Conditions c = MtdataConditions(from, to, type);
        return c.PageQuery(
            "SELECT D.MTDATA_SEQ AS MTDATA_SEQ, D.SCAN_DATE AS SCAN_DATE, A.WIDTH AS WIDTH,"
            " A.HEIGHT AS HEIGHT, D.FILE_SIZE AS FILE_SIZE, D.COLOR_BIT AS COLOR_BIT,"
            " D.CREATE_DATE AS CREATE_DATE, D.FILE_NM AS FILE_NM,"
            " D.QUALITY_INFO AS QUALITY_INFO, D.PUB_YN AS PUB_YN, D.DEL_YN AS DEL_YN,"
            " D.MTNETDIR_SEQ AS MTNETDIR_SEQ, D.MTAREAINFO_SEQ AS MTAREAINFO_SEQ,"
            " D.MTDATATYPE_SEQ AS MTDATATYPE_SEQ, N.ARCHIVE_DIR AS ARCHIVE_DIR,"
            " A.AREA_NM AS AREA_NM, T.DATA_NM AS DATA_NM, D.ROW_ID AS ROW_ID"
            " FROM (SELECT MTDATA_SEQ, SCAN_DATE, FILE_SIZE, COLOR_BIT, CREATE_DATE, FILE_NM,"
            " QUALITY_INFO, PUB_YN, DEL_YN, MTNETDIR_SEQ, MTAREAINFO_SEQ, MTDATATYPE_SEQ,"
            " ROW_NUMBER() OVER (ORDER BY SCAN_DATE DESC, MTDATA_SEQ DESC) AS ROW_ID"
            " FROM MTDATA" +
            c.Where() +
            ") D"
            " JOIN MTNETDIR N ON N.MTNETDIR_SEQ = D.MTNETDIR_SEQ"
            " JOIN MTDATATYPE T ON T.MTDATATYPE_SEQ = D.MTDATATYPE_SEQ"
            " JOIN MTAREAINFO A ON A.MTAREAINFO_SEQ = D.MTAREAINFO_SEQ"
            " WHERE D.ROW_ID BETWEEN ? AND ? ORDER BY D.ROW_ID",
            first, last);
    };
    return wvdb::DAOAccess::SelectPage<WvTableMtdata>(
        *this, [&] { return SelectCount(from, to, type); }, build, count, page, recount);
}
