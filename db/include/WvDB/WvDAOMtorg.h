// Access to MTORG: one row inserted, all rows read.
#pragma once

#include "WvDB/WvDAO.h"
#include "WvDB/WvTableMtorg.h"

using WvTableMtorgList = CTypedPtrList<CPtrList, WvTableMtorg*>;

class WvDAOMtorg : public WvDAO {
    DECLARE_DYNAMIC(WvDAOMtorg)
public:
    WvDAOMtorg() = default;
    ~WvDAOMtorg() override;

    // 1 inserted (key from the table's sequence), 0 failed.
    int Insert(WvTableMtorg& row);
    // Every row; the argument is not read. Null when there is none.
    WvTableMtorgList* Select(WvTableMtorg& row);
};
