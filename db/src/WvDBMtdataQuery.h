// The paged select of MTDATA rows that both the data access object and the
// query process read, so that both list and number the rows alike.
#pragma once

#include "WvDBQuery.h"

#include "platform/ctime.h"

#include <string>

namespace wvdb {

// Rows scanned between from and to (when both are set), of one data type
// when type > 0.
Conditions MtdataConditions(CTime from, CTime to, int type);

// The rows under c with their area's WIDTH and HEIGHT, folder and type
// name, numbered before the join (SCAN_DATE newest first, ties by key, as
// they are counted) so that pages neither repeat nor skip a row; its last
// two markers are the first and last row numbers.
std::string MtdataPageSelect(const Conditions& c);

}  // namespace wvdb
