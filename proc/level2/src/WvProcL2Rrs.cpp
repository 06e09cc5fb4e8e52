/*
 * Names the level-2 step and, in Create, stores its two data sets before CreateWithWindow takes
 * the sizes, the parameter file and the window.
 */
#include "WvProc/WvProcL2Rrs.h"

IMPLEMENT_DYNAMIC(WvProcL2Rrs, WvProcL2)

WvProcL2Rrs::WvProcL2Rrs(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 RRS]";
}

WvProcL2Rrs::~WvProcL2Rrs() { DestroyForDeletion(); }

int WvProcL2Rrs::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2p,
                        int start[2], int edge[2])
{
    m_pL2A = l2a;
    m_pL2P = l2p;
    return CreateWithWindow(bands, xdim, ydim, parameterFile, start, edge);
}
