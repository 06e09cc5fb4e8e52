/*
 * Runs the read-only queries that fill a data holder from one table each. Every ExecuteSQL follows
 * the same path: check the holder and connect, build the conditions, let ReadRows count and fetch
 * page by page, then disconnect. The count and the page statement are built from the same
 * conditions, so both see the same set of rows.
 */
#include "WvDB/WvProcQuery.h"

#include "WvDBMtdataQuery.h"

namespace {

// The page statement: columns of table under c, numbered in order.
std::string Paged(const char* columns, const char* table, const wvdb::Conditions& c, const char* order)
{
    // The row number is made in an inner query because WHERE cannot use a window function of its
    // own level. The order argument should end in a unique column, as the callers' keys do, so
    // that pages neither overlap nor skip rows with equal times.
    return std::string("SELECT ") + columns + ", ROW_ID FROM (SELECT " + columns +
           ", ROW_NUMBER() OVER (ORDER BY " + order + ") AS ROW_ID FROM " + table + c.Where() +
           ") D WHERE ROW_ID BETWEEN ? AND ? ORDER BY ROW_ID";
}

}  // namespace

template <class Holder>
template <class Row>
int WvProcQuery<Holder>::ReadRows(const char* table, const wvdb::Conditions& c, const std::string& select)
{
    // select must already contain the Where() text of this same c, since PageQuery supplies the
    // values of c along with the page limits. A negative count means the count failed and ends the
    // read with 0.
    const int n = DoQueryRecordCount({"SELECT COUNT(*) AS TOT_CNT FROM " + std::string(table) + c.Where(), c.Params()});
    if (n < 0)
        return 0;
    return ReadPages(n, [&](int first, int last) {
        return wvdb::DAOAccess::Each<Row>(Database(), c.PageQuery(select, first, last),
                                          [&](const Row& row) { m_pData->AddData(&row); });
    });
}

int WvProcSttm::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    wvdb::Conditions c;
    c.Add("TM_CD = ?", {static_cast<int32_t>(m_pData->GetSignal())});
    const CTime last = m_pData->GetLastTime();
    // Once rows are held, only later ones are fetched. The strict comparison keeps the last row
    // from being read again.
    if (last.GetTime() > 0)
        c.Add("TM_TIME > ?", {last});
    else  // the last hours by the database's clock
        c.Add("TM_TIME >= " + wvdb::DAOAccess::GetDialect(Database()).HoursBeforeNow(),
              {static_cast<int32_t>(m_pData->GetHour())});
    const int result =
        ReadRows<WvTableSttm>("STTM", c, Paged("STTM_SEQ, TM_TIME, TM_CD, TM_FREQ", "STTM", c, "TM_TIME, STTM_SEQ"));
    DisConnectDB();
    return result;
}

int WvProcStqrts::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    CTime from;
    CTime to;
    m_pData->GetData(from, to);
    wvdb::Conditions c;
    // Both ends are included: a row starting exactly at from or to is read.
    c.Add("IMAGINGSTARTDT >= ? AND IMAGINGSTARTDT <= ?", {from, to});
    const int result = ReadRows<WvTableStqrts>(
        "STQRTS", c,
        Paged("STQRTS_SEQ, IMAGING_CD, IMAGINGSTARTDT, IMAGINGENDDT, RAWDATATOTALSIZEBYTE, RAWDATARECEIVEBYTE,"
              " LV0BLOCKTOTALCNT, LV1ABLOCKTOTALCNT, LV1BBLOCKTOTALCNT, LV0BLOCKCOMPLETECNT,"
              " LV1ABLOCKCOMPLETECNT, LV1BBLOCKCOMPLETECNT, LV1BTRANSFERCOMPLETEFLAG",
              "STQRTS", c, "IMAGINGSTARTDT DESC, STQRTS_SEQ DESC"));
    DisConnectDB();
    return result;
}

int WvProcScmission::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    wvdb::Conditions c;
    // The range tests the start of a task only, so one that began earlier and ended inside the
    // range is left out.
    c.DateRange("TASKSTART_TIME", m_pData->GetTimeFrom(), m_pData->GetTimeTo());
    const int result = ReadRows<WvTableScmission>(
        "SCMISSION", c,
        Paged("SCMISSION_SEQ, TASKSTART_TIME, TASKEND_TIME, TASK_ID, TASK_DURATION", "SCMISSION", c,
              "TASKSTART_TIME DESC, SCMISSION_SEQ DESC"));
    DisConnectDB();
    return result;
}

int WvProcMtdatauser::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    wvdb::Conditions c;
    c.DateRange("SCAN_DATE", m_pData->GetTimeFrom(), m_pData->GetTimeTo());
    const int result = ReadRows<WvTableMtdatauser>(
        "MTDATAUSER", c,
        Paged("MTDATAUSER_SEQ, SCAN_DATE, FILE_SIZE, FILE_NM, GEN_TIME, FILE_PATH, FILE_DESC, MTAREAINFO_CD,"
              " MTDATATYPE_CD",
              "MTDATAUSER", c, "SCAN_DATE DESC, MTDATAUSER_SEQ DESC"));
    DisConnectDB();
    return result;
}

int WvProcMtdata::ExecuteSQL()
{
    if (m_pData == nullptr || !ConnectDB())
        return 0;
    const wvdb::Conditions c =
        wvdb::MtdataConditions(m_pData->GetTimeFrom(), m_pData->GetTimeTo(), m_pData->GetDataType());
    // The count runs on MTDATA alone, so the conditions may name only columns that are valid there
    // without a join.
    const int result = ReadRows<WvTableMtdata>("MTDATA", c, wvdb::MtdataPageSelect(c));
    DisConnectDB();
    return result;
}
