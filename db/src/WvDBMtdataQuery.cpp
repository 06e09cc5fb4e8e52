/*
 * Builds the filter and the paged select for MTDATA. The caller joins them: the WHERE text of the
 * conditions goes into the inner query, and their parameters must be bound before the two row
 * numbers that close the outer one.
 */
#include "WvDBMtdataQuery.h"

namespace wvdb {

Conditions MtdataConditions(CTime from, CTime to, int type)
{
    Conditions c;
    c.DateRange("SCAN_DATE", from, to);
    // A type of 0 or less leaves all types in.
    if (type > 0)
        c.Add("MTDATATYPE_SEQ = ?", {static_cast<int32_t>(type)});
    return c;
}

std::string MtdataPageSelect(const Conditions& c)
{
    // WIDTH and HEIGHT come from the area row, not from MTDATA. The inner joins run after
    // numbering, so a page can be short: rows 21 to 30 with one lacking its area give nine rows,
    // and the next page still starts at 31.
    return "SELECT D.MTDATA_SEQ AS MTDATA_SEQ, D.SCAN_DATE AS SCAN_DATE, A.WIDTH AS WIDTH,"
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
           " WHERE D.ROW_ID BETWEEN ? AND ? ORDER BY D.ROW_ID";
}

}  // namespace wvdb
