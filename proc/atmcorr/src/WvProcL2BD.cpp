/*
 * Sets up an L2 step that works on two L2 sets. Create stores both pointers unchecked, then
 * returns whatever CreateWithWindow makes of the window.
 */
#include "WvProc/WvProcL2BD.h"

IMPLEMENT_DYNAMIC(WvProcL2BD, WvProcL2)

WvProcL2BD::WvProcL2BD(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 BD]";
}

WvProcL2BD::~WvProcL2BD() { DestroyForDeletion(); }

int WvProcL2BD::Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* first,
                       WvDataSetL2* second, int start[2], int edge[2])
{
    m_pFirst = first;
    m_pSecond = second;
    return CreateWithWindow(bands, width, height, parameterFile, start, edge);
}
