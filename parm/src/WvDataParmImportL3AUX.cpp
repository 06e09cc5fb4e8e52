#include "WvParm/WvDataParmImportL3AUX.h"

#include "ParmStaging.h"

IMPLEMENT_DYNAMIC(WvDataParmImportL3AUX, WvDataParm)

WvDataParmImportL3AUX::WvDataParmImportL3AUX(CString path, int writeDefault)
    : WvDataParm(path, writeDefault)
{
    InitKeyString();
}

WvDataParmImportL3AUX::WvDataParmImportL3AUX(int writeDefault) : WvDataParm(writeDefault)
{
    InitKeyString();
}

// The folders are those of the receiving station; paths read from a file
// are kept as they stand.
void WvDataParmImportL3AUX::DeclareKeys(WvParmKeys& k)
{
    k.Section("IMPORTL3AUX");
    k.String("SST_SRC", m_strSSTSrc, "E:\\FTP_HOME\\SST");
    k.String("SST_DST", m_strSSTDst, "Z:\\VEXA\\data\\auxdata\\sst");
    k.String("PAR_SRC", m_strPARSrc, "E:\\FTP_HOME\\PAR");
    k.String("PAR_DST", m_strPARDst, "Z:\\VEXA\\data\\auxdata\\par");
    k.Int("ELAPSE_TIME", m_nElapseTime, 5);
}

int WvDataParmImportL3AUX::ReadParameters() { return ReadKeysWithoutHeader(); }

int WvDataParmImportL3AUX::WriteParameters()
{
    return wvparm::WriteWholeFile(*this, [this] { return ApplyKeys(WvParmKeys::Write); });
}

WvDataParmImportL3AUX& WvDataParmImportL3AUX::operator=(const WvDataParmImportL3AUX& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    m_strSSTSrc = other.m_strSSTSrc;
    m_strSSTDst = other.m_strSSTDst;
    m_strPARSrc = other.m_strPARSrc;
    m_strPARDst = other.m_strPARDst;
    m_nElapseTime = other.m_nElapseTime;
    return *this;
}
