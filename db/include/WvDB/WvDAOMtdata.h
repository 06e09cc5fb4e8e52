// Access to MTDATA: one row inserted, rows of a date range and data type
// counted and read a page at a time.
#pragma once

#include "WvDB/WvDAO.h"
#include "WvDB/WvTableMtdata.h"

using WvTableMtdataList = CTypedPtrList<CPtrList, WvTableMtdata*>;

class WvDAOMtdata : public WvDAO {
    DECLARE_DYNAMIC(WvDAOMtdata)
public:
    WvDAOMtdata() = default;
    ~WvDAOMtdata() override;

    // 1 inserted (key from the table's sequence), 0 failed.
    int Insert(WvTableMtdata& row);
    // Rows with from <= SCAN_DATE <= to (when both differ from the zero
    // time) and of the data type (when above 0); -1 on failure.
    int SelectCount(CTime from, CTime to, int type);
    // Page page (from 0) of those rows, newest scan first; the caller owns
    // the list and its rows. Page 0 with recount -1 counts the rows first
    // (into count and the record count) and gives null when there are none.
    WvTableMtdataList* Select(CTime from, CTime to, int type, int& count, int page, int recount);
};
