// The ODBC headers beside the platform's Windows types: two of their names
// mean other types there, so ODBC's own are renamed while it is read.
#pragma once

#include "platform/wintypes.h"

#define ULONG TALV_ODBC_ULONG
#define TIMESTAMP_STRUCT TALV_ODBC_TIMESTAMP_STRUCT
#include <sql.h>
#include <sqlext.h>
#undef TIMESTAMP_STRUCT
#undef ULONG
