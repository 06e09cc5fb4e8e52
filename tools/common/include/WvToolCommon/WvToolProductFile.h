// Opening a product file the user named. Below the tools a file that is
// missing or of no product kind fails without a word, so the tools ask the
// data-set library why first and tell the user: one message box naming the
// file and the reason, and the tool goes on with what it had.
#pragma once

#include "platform/afx.h"

class WvDataParmColorTable;
class WvUIDataHeader;

// Why path cannot be opened as a level-1B or level-2 product file: the
// system's reason for a file that is not there, else the data-set
// library's; empty when it opens.
CString WvToolProductOpenError(const CString& path);

// WvUIDataHeader::ReadFile of folder/name after the check above; a file
// that fails it is logged and shown as "Cannot open <path>\n<reason>",
// and 0 returned (a read failing past the check shows its own reason).
BOOL WvToolReadProductFile(WvUIDataHeader& header, const CString& folder, const CString& name,
                           const CString& colorFile, WvDataParmColorTable* colorTables);
