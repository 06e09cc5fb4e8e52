// Divide-area preset files (the divide-area list: AREA_COMMON/LIST_COUNT,
// one DIVIDE_AREA_<i> section an area) as the area divider imports them.
#pragma once

#include "platform/afx.h"

class WvDataParmDP;

// Reads the preset at path into areas; 0 when the file cannot be read or
// lists no area. The file is only read: a missing or empty list is never
// answered by writing the default list into it.
int ReadAreaPreset(const CString& path, WvDataParmDP& areas);
