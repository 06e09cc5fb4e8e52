/*
 * Holds log rows together with the select range or insert mode that WvProcLogtalv works from. The
 * list owns its rows: AddData puts in heap copies and RemoveHead deletes them.
 */
#include "WvDB/WvDataLogtalv.h"

IMPLEMENT_DYNAMIC(WvDataLogtalv, CObject)

WvDataLogtalv::WvDataLogtalv() = default;

WvDataLogtalv::~WvDataLogtalv() { RemoveAll(); }

void WvDataLogtalv::SetData(CTime from, CTime to, CString status)
{
    m_timeFrom = from;
    m_timeTo = to;
    m_strStatus = status;
    m_nMode = MODE_SELECT;
}

// Appends without clearing, so repeated calls collect several rows for one insert.
void WvDataLogtalv::SetData(CTime time, CString machine, CString module, CString done, CString message)
{
    m_nMode = MODE_INSERT;
    AddData(-1.0, time, machine, module, done, message);
}

void WvDataLogtalv::AddData(double key, CTime time, CString machine, CString module, CString done,
                            CString message)
{
    // A local row is enough, since the other overload stores its own copy.
    const WvTableLogtalv row(key, time, machine, module, done, message);
    AddData(&row);
}

void WvDataLogtalv::AddData(const WvTableLogtalv* row) { m_list.AddTail(new WvTableLogtalv(row)); }

WvTableLogtalv* WvDataLogtalv::GetData(int index)
{
    if (index < 0 || index >= GetDataCount())
        return nullptr;
    // The row stays owned by the list, so the pointer is invalid once the row is removed.
    return m_list.GetAt(m_list.FindIndex(index));
}

void WvDataLogtalv::RemoveAll() { RemoveHead(GetDataCount()); }

void WvDataLogtalv::RemoveHead(int count)
{
    for (int i = 0; i < count && !m_list.IsEmpty(); ++i)
        delete m_list.RemoveHead();
}
