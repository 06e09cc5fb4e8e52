#include "WvDB/WvTable.h"

IMPLEMENT_DYNAMIC(WvTable, CObject)

CString WvTable::FieldName(const char* const* names, int count, int index)
{
    if (index < 0 || index >= count)
        return CString();
    return CString(names[index]);
}
