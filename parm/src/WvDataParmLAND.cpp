#include "WvParm/WvDataParmLAND.h"

IMPLEMENT_DYNAMIC(WvDataParmLAND, WvDataParmL2)

WvDataParmLAND::WvDataParmLAND(CString path, int writeDefault) : WvDataParmL2(path, writeDefault)
{
    InitKeyString();
}

WvDataParmLAND::WvDataParmLAND(int writeDefault) : WvDataParmL2(writeDefault) { InitKeyString(); }

int WvDataParmLAND::InitKeyString() { return InitSection("LAND"); }

void WvDataParmLAND::DeclareKeys(WvParmKeys& k)
{
    k.Section(m_strSection);
    k.Float("EVI_G", m_v.g, 2.5f);
    k.Float("EVI_C1", m_v.c1, 6.0f);
    k.Float("EVI_C2", m_v.c2, 7.5f);
    k.Float("EVI_L", m_v.l, 1.0f);
    k.Section(m_strColorSection);
    k.String("COLOR_PATH_NDVI", m_v.colorNDVI, "L2COLOR_default.col");
    k.String("COLOR_PATH_EVI", m_v.colorEVI, "L2COLOR_default.col");
}

int WvDataParmLAND::SetEviG(float value)
{
    m_v.g = value;
    return 1;
}

int WvDataParmLAND::SetEviC1(float value)
{
    m_v.c1 = value;
    return 1;
}

int WvDataParmLAND::SetEviC2(float value)
{
    m_v.c2 = value;
    return 1;
}

int WvDataParmLAND::SetEviL(float value)
{
    m_v.l = value;
    return 1;
}

void WvDataParmLAND::GetData(float& g, float& c1, float& c2, float& l) const
{
    g = m_v.g;
    c1 = m_v.c1;
    c2 = m_v.c2;
    l = m_v.l;
}

void WvDataParmLAND::SetData(float g, float c1, float c2, float l)
{
    m_v.g = g;
    m_v.c1 = c1;
    m_v.c2 = c2;
    m_v.l = l;
}

WvDataParmLAND& WvDataParmLAND::operator=(const WvDataParmLAND& other)
{
    WvDataParmL2::operator=(other);
    m_v = other.m_v;
    return *this;
}
