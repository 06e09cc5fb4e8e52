/*
 * Names this level-2 step and, in Create, stores its single data set before CreateWithWindow takes
 * sizes, parameter file and window.
 */
#include "WvProc/WvProcL2Test.h"

IMPLEMENT_DYNAMIC(WvProcL2Test, WvProcL2)

WvProcL2Test::WvProcL2Test(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "L2 TSS Production:";
}

WvProcL2Test::~WvProcL2Test() { DestroyForDeletion(); }

int WvProcL2Test::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* set, int start[2],
                         int edge[2])
{
    m_pSet = set;
    return CreateWithWindow(bands, xdim, ydim, parameterFile, start, edge);
}
