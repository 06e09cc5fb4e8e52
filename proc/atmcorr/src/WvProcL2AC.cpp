/*
 * Sets up an L2 step that works on an L1B set and an L2 set. Create stores both pointers
 * unchecked, then returns whatever CreateWithWindow makes of the window.
 */
#include "WvProc/WvProcL2AC.h"

IMPLEMENT_DYNAMIC(WvProcL2AC, WvProcL2)

WvProcL2AC::WvProcL2AC(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 AC]";
}

WvProcL2AC::~WvProcL2AC() { DestroyForDeletion(); }

int WvProcL2AC::Create(int bands, int width, int height, CString parameterFile, WvDataSetL1B* l1b, WvDataSetL2* l2,
                       int start[2], int edge[2])
{
    m_pL1B = l1b;
    m_pL2 = l2;
    return CreateWithWindow(bands, width, height, parameterFile, start, edge);
}
