/*
 * Helpers for the table classes: FieldName gives an empty text out of range, and Limit counts
 * characters, not bytes.
 */
#include "WvDB/WvTable.h"

#include "WvDBText.h"

IMPLEMENT_DYNAMIC(WvTable, CObject)

CString WvTable::FieldName(const char* const* names, int count, int index)
{
    if (index < 0 || index >= count)
        return CString();
    return CString(names[index]);
}

CString WvTable::Limit(const CString& text, int limit)
{
    return CString(wvdb::ValidUtf8(text.str(), limit));
}
