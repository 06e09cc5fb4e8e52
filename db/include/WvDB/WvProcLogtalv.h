// Reads work-log rows of LOGTALV into a WvDataLogtalv holder page by page,
// or inserts the holder's rows, on its own thread (see WvProcessDB). The
// holder stays the caller's and must live until the exit notification.
#pragma once

#include "WvDB/WvDataLogtalv.h"
#include "WvDB/WvProcessDB.h"

#include <functional>

class WvProcLogtalv : public WvProcessDB {
    DECLARE_DYNAMIC(WvProcLogtalv)
public:
    explicit WvProcLogtalv(WvWorkStatOwner* owner);
    ~WvProcLogtalv() override;

    // Select mode fills the holder; insert mode writes its rows.
    void SetData(WvDataLogtalv* data) { m_pData = data; }

protected:
    int ExecuteSQL() override;
    // Appends every matching row to the holder; 0 when the count or any
    // page failed (the rows read before stay, the error is recorded).
    int ExecuteSelect();
    // One statement per row, in order; 0 at the first failure (the rows
    // before it stay inserted) and for an empty holder.
    int ExecuteInsert();

private:
    WvDataLogtalv* m_pData = nullptr;
};

namespace wvdb {
// Inserts rows of data in order, from the first, until one fails, and
// records the failure in dao. A row the server refuses for its values goes
// to `refused`, when given, and the rows after it go on. The number of
// rows before the one that stopped the insert (all of them when none did).
int InsertLogRows(WvDAO& dao, WvDataLogtalv& data, const std::function<void(int index)>& refused = {});
}  // namespace wvdb
