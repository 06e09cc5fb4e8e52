// Access to MTDATAUSER: one row inserted, rows of a date range and data type
// counted and read a page at a time.
#pragma once

#include "WvDB/WvDAO.h"
#include "WvDB/WvTableMtdatauser.h"

using WvTableMtdatauserList = CTypedPtrList<CPtrList, WvTableMtdatauser*>;

class WvDAOMtdatauser : public WvDAO {
    DECLARE_DYNAMIC(WvDAOMtdatauser)
public:
    WvDAOMtdatauser() = default;
    ~WvDAOMtdatauser() override;

    // 1 inserted (key from the table's sequence), 0 failed.
    int Insert(WvTableMtdatauser& row);
    // Rows of file name in folder; -1 on failure.
    int CountFile(const CString& folder, const CString& name);
    // Rows with from <= SCAN_DATE <= to (when both differ from the zero
    // time) and, when type is above 0, whose level word MTDATATYPE_CD begins
    // with a level name of that data type (WvDBUtil's table) but not with a
    // longer level name of another: "L2A" and "L3P" are of type 5, "L0C" is
    // of type 2 and not of type 1. -1 on failure. Select applies the same.
    int SelectCount(CTime from, CTime to, int type);
    // Page page (from 0) of those rows, newest scan first; the caller owns
    // the list and its rows. Page 0 with recount -1 counts the rows first
    // (into count and the record count) and gives null when there are none.
    WvTableMtdatauserList* Select(CTime from, CTime to, int type, int& count, int page, int recount);
};
