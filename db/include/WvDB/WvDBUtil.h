// Static helpers of the database library: column values into row members,
// the product data-type table, and the search for operation-log files.
#pragma once

#include "WvDB/WvDBVariant.h"

#include "platform/afx.h"

class WvDBUtil {
public:
    WvDBUtil() = default;
    ~WvDBUtil() = default;

    // Converts a value as the driver delivered it into a member of a row:
    // 1 on success, 0 on failure (member unchanged). Text is read the way
    // atoi/strtoul/atof read it: digits first, the rest ignored, none give 0.
    static int ConvertValueDBtoEntity(const CDBVariant& value, CTime& member);
    static int ConvertValueDBtoEntity(const CDBVariant& value, unsigned long& member);
    static int ConvertValueDBtoEntity(const CDBVariant& value, int& member);
    static int ConvertValueDBtoEntity(const CDBVariant& value, double& member);
    static int ConvertValueDBtoEntity(const CDBVariant& value, float& member);
    static int ConvertValueDBtoEntity(const CDBVariant& value, CString& member);

    // The time as an Oracle date expression. The statements of this library
    // never use it: they bind times as parameters.
    static CString ConvertCTimeToOracleDate(CTime time);

    // The product data-type table: "All", "L0", "L0C", "L1A", "L1B", "L2", "L3".
    static int GetVEXADataTypeCount();
    static CString GetVEXADataTypeName(int index);
    static int GetVEXADataType(int index);
    static int GetVEXADataTypeComp(int index);

    // Appends every file under folder whose name contains "VEXA_S", with its
    // last-write time, descending into sub-folders. Symbolic links to
    // folders are not followed, so a link loop cannot recurse for ever.
    // Always 1.
    static int SearchFile(CString folder, CStringArray& paths, CArray<CTime>& times);
};
