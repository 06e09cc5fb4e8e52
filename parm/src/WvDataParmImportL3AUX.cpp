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
    k.String("SST_SRC", m_v.sstSrc, "E:\\FTP_HOME\\SST");
    k.String("SST_DST", m_v.sstDst, "Z:\\VEXA\\data\\auxdata\\sst");
    k.String("PAR_SRC", m_v.parSrc, "E:\\FTP_HOME\\PAR");
    k.String("PAR_DST", m_v.parDst, "Z:\\VEXA\\data\\auxdata\\par");
    k.Int("ELAPSE_TIME", m_v.elapseTime, 5);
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
    m_v = other.m_v;
    return *this;
}
