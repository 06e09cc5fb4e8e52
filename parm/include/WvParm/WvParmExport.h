// A record exported to a file a user named.
#pragma once

#include "platform/cstring.h"

class WvDataParm;

// Makes path the record's file and writes the record as the whole new
// content of it: a file there is replaced (staged, then renamed), none of
// its keys or lines merged in. 0 with the reason in the last-error text.
int WvParmExport(WvDataParm& record, CString path);
