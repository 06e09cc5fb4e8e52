// Base of the row classes of the product database: one class per table, one
// member per column, and the table's column-name list in column order.
#pragma once

#include "platform/afx.h"

class WvTable : public CObject {
    DECLARE_DYNAMIC(WvTable)
public:
    // Entries of the column-name list that GetFieldName serves.
    virtual int GetFieldCount() const = 0;
    // Entry index of the list; empty outside 0 .. GetFieldCount() - 1.
    virtual CString GetFieldName(int index) const = 0;

protected:
    WvTable() = default;
    WvTable(const WvTable&) = default;
    WvTable& operator=(const WvTable&) = default;

    // The first limit characters of text as UTF-8 (text setters keep no
    // more); a byte of no UTF-8 character counts as one and is stored as
    // U+FFFD, so a cut never splits a character and every server takes it.
    static CString Limit(const CString& text, int limit);
    static CString FieldName(const char* const* names, int count, int index);
};
