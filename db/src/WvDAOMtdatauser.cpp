/*
 * Inserts, counts and lists MTDATAUSER rows, filtered by scan date and data type. These rows hold
 * the type as text, so a type number is first turned into name patterns through the WvDBUtil
 * table. The count and the paged list build their filter through the same helper and so select the
 * same rows.
 */
#include "WvDB/WvDAOMtdatauser.h"

#include "WvDBQuery.h"

IMPLEMENT_DYNAMIC(WvDAOMtdatauser, CObject)

namespace {

// The level words of a data type, by the names of the data-type table.
void AddTypeCondition(wvdb::Conditions& c, int type)
{
    std::string any;
    std::vector<wvdb::Param> params;
    // One type number may belong to several table entries; each adds its own alternative. Entry 0
    // is left out of both loops.
    for (int i = 1; i < WvDBUtil::GetVEXADataTypeCount(); ++i) {
        if (WvDBUtil::GetVEXADataType(i) != type)
            continue;
        const CString name = WvDBUtil::GetVEXADataTypeName(i);
        std::string one = "MTDATATYPE_CD LIKE ?";
        // Parameters are pushed in the order their markers are written: the name itself, then each
        // longer name it excludes.
        params.push_back(name + "%");
        for (int j = 1; j < WvDBUtil::GetVEXADataTypeCount(); ++j) {
            const CString longer = WvDBUtil::GetVEXADataTypeName(j);
            // A longer name that begins with this one would match the pattern too, so it is
            // excluded. With the names AB and ABC, the entry AB gives LIKE 'AB%' AND NOT LIKE
            // 'ABC%', and a row 'ABC1' counts for ABC alone.
            if (longer.GetLength() > name.GetLength() && longer.Left(name.GetLength()) == name) {
                one += " AND MTDATATYPE_CD NOT LIKE ?";
                params.push_back(longer + "%");
            }
        }
        // The brackets keep each AND group whole; two entries give (a) OR (b), which is bracketed
        // once more below so that further AND conditions apply to both.
        any += (any.empty() ? "(" : " OR (") + one + ")";
    }
    // A number of no level matches no row, as it matches no MTDATA row.
    c.Add(any.empty() ? "1 = 0" : "(" + any + ")", std::move(params));
}

wvdb::Conditions MtdatauserConditions(CTime from, CTime to, int type)
{
    wvdb::Conditions c;
    c.DateRange("SCAN_DATE", from, to);
    // A type of 0 or less means no type filter.
    if (type > 0)
        AddTypeCondition(c, type);
    return c;
}

}  // namespace

WvDAOMtdatauser::~WvDAOMtdatauser() = default;

int WvDAOMtdatauser::CountFile(const CString& folder, const CString& name)
{
    return SelectFileCount("MTDATAUSER", folder, name);
}

int WvDAOMtdatauser::Insert(WvTableMtdatauser& row)
{
    if (!ConnectDB())
        return 0;
    return wvdb::DAOAccess::Execute(
        *this, wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(*this), "MTDATAUSER", row));
}

int WvDAOMtdatauser::SelectCount(CTime from, CTime to, int type)
{
    const wvdb::Conditions c = MtdatauserConditions(from, to, type);
    return WvDAO::SelectCount(
        {"SELECT COUNT(*) AS TOT_CNT FROM MTDATAUSER" + c.Where(), c.Params()});
}

WvTableMtdatauserList* WvDAOMtdatauser::Select(CTime from, CTime to, int type, int& count,
                                               int page, int recount)
{
    auto build = [&](int first, int last) {
        const wvdb::Conditions c = MtdatauserConditions(from, to, type);
        // The filter's parameters come before first and last, as their markers do in the text.
        // MTDATAUSER_SEQ gives rows of equal SCAN_DATE a fixed order across pages.
        return c.PageQuery(
            "SELECT MTDATAUSER_SEQ, SCAN_DATE, FILE_SIZE, FILE_NM, GEN_TIME, FILE_PATH,"
                " FILE_DESC, MTAREAINFO_CD, MTDATATYPE_CD, ROW_ID"
                " FROM (SELECT MTDATAUSER_SEQ, SCAN_DATE, FILE_SIZE, FILE_NM, GEN_TIME,"
                " FILE_PATH, FILE_DESC, MTAREAINFO_CD, MTDATATYPE_CD,"
                " ROW_NUMBER() OVER (ORDER BY SCAN_DATE DESC, MTDATAUSER_SEQ DESC) AS ROW_ID"
                " FROM MTDATAUSER" +
                c.Where() + ") D WHERE ROW_ID BETWEEN ? AND ? ORDER BY ROW_ID",
            first, last);
    };
    return wvdb::DAOAccess::SelectPage<WvTableMtdatauser>(
        *this, [&] { return SelectCount(from, to, type); }, build, count, page, recount);
}
