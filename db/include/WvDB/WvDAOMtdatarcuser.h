// Access to MTDATARCUSER: one row inserted, rows of a date range counted and
// read a page at a time.
#pragma once

#include "WvDB/WvDAO.h"
#include "WvDB/WvTableMtdatarcuser.h"

using WvTableMtdatarcuserList = CTypedPtrList<CPtrList, WvTableMtdatarcuser*>;

class WvDAOMtdatarcuser : public WvDAO {
    DECLARE_DYNAMIC(WvDAOMtdatarcuser)
public:
    WvDAOMtdatarcuser() = default;
    ~WvDAOMtdatarcuser() override;

    // 1 inserted (key from the table's sequence), 0 failed.
    int Insert(WvTableMtdatarcuser& row);
    // Rows of file name in folder; -1 on failure.
    int CountFile(const CString& folder, const CString& name);
    // Rows with from <= GEN_TIME <= to (when both differ from the zero
    // time); -1 on failure.
    int SelectCount(CTime from, CTime to);
    // Page page (from 0) of those rows, newest first; the caller owns the
    // list and its rows. Page 0 with recount -1 counts the rows first.
    WvTableMtdatarcuserList* Select(CTime from, CTime to, int& count, int page, int recount);
};
