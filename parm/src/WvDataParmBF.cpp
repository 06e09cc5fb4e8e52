#include "WvParm/WvDataParmBF.h"

IMPLEMENT_DYNAMIC(WvDataParmBF, WvDataParmL2)

WvDataParmBF::WvDataParmBF(CString path, int writeDefault) : WvDataParmL2(path, writeDefault)
{
    InitKeyString();
}

WvDataParmBF::WvDataParmBF(int writeDefault) : WvDataParmL2(writeDefault) { InitKeyString(); }

int WvDataParmBF::InitKeyString() { return InitSection("BD_FACTOR"); }

void WvDataParmBF::DeclareKeys(WvParmKeys& k)
{
    k.Section(m_strSection);
    k.Float("ATM_TAU", m_c.tau, 0.1f, WvParmKeys::Force);
    k.Float("CHL_CONC", m_c.chl, 1.0f, WvParmKeys::Force);
}

int WvDataParmBF::ReadParameters()
{
    if (!IsFile())
        return CreateWithDefaults();
    return WvDataParmL2::ReadParameters();
}

int WvDataParmBF::SetDefaultTau(float tau)
{
    m_c.tau = tau;
    return 1;
}

int WvDataParmBF::SetDefaultChl(float chl)
{
    m_c.chl = chl;
    return 1;
}

WvDataParmBF& WvDataParmBF::operator=(const WvDataParmBF& other)
{
    WvDataParmL2::operator=(other);
    m_c = other.m_c;
    return *this;
}
