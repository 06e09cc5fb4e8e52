/*
 * Fills a log row through its setters and gives its column names by index.
 */
#include "WvDB/WvTableLogtalv.h"

namespace {

// The order defines the index, and GetFieldCount must not exceed the number of names.
const char* const kFieldNames[] = {
    "LOGTALV_SEQ",
    "LOG_TIME",
    "LOG_MACHINE",
    "LOG_MODULE",
    "LOG_DONE",
    "LOG_MSG",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableLogtalv, CObject)

WvTableLogtalv::WvTableLogtalv()
{
}

WvTableLogtalv::WvTableLogtalv(double logtalvseq, CTime logtime, const CString& logmachine,
                               const CString& logmodule, const CString& logdone,
                               const CString& logmsg)
{
    SetLogtalvseq(logtalvseq);
    SetLogtime(logtime);
    SetLogmachine(logmachine);
    SetLogmodule(logmodule);
    SetLogdone(logdone);
    SetLogmsg(logmsg);
}

// Copies through the pointer, so other must not be null.
WvTableLogtalv::WvTableLogtalv(const WvTableLogtalv* other) : WvTableLogtalv(*other) {}

WvTableLogtalv::~WvTableLogtalv() = default;

int WvTableLogtalv::GetFieldCount() const
{
    return 6;
}

CString WvTableLogtalv::GetFieldName(int index) const
{
    return FieldName(kFieldNames, GetFieldCount(), index);
}

// An empty machine name is stored as "Unknown"; others are cut to 16 characters.
void WvTableLogtalv::SetLogmachine(const CString& value)
{
    m_Logmachine = value.IsEmpty() ? CString("Unknown") : Limit(value, 16);
}
