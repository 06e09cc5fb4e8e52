// Source and destination folders of the sea-surface-temperature and
// photosynthetically-available-radiation files imported for level 3, and
// the import interval. The file has no FILE_INFO: everything lies in
// section IMPORTL3AUX.
#pragma once

#include "WvParm/WvDataParm.h"

class WvDataParmImportL3AUX : public WvDataParm {
    DECLARE_DYNAMIC(WvDataParmImportL3AUX)
public:
    WvDataParmImportL3AUX(CString path, int writeDefault);
    explicit WvDataParmImportL3AUX(int writeDefault = 1);

    // Missing file: writes the defaults, 1. Otherwise the five keys, 1.
    int ReadParameters() override;
    // The five keys; 0 at the first failed write.
    int WriteParameters() override;

    CString GetSSTSrcPath() const { return m_v.sstSrc; }
    CString GetSSTDstPath() const { return m_v.sstDst; }
    CString GetPARSrcPath() const { return m_v.parSrc; }
    CString GetPARDstPath() const { return m_v.parDst; }
    int GetElapseTime() const { return m_v.elapseTime; }
    int SetSSTSrcPath(CString path)
    {
        m_v.sstSrc = path;
        return 1;
    }
    int SetSSTDstPath(CString path)
    {
        m_v.sstDst = path;
        return 1;
    }
    int SetPARSrcPath(CString path)
    {
        m_v.parSrc = path;
        return 1;
    }
    int SetPARDstPath(CString path)
    {
        m_v.parDst = path;
        return 1;
    }
    int SetElapseTime(int interval)
    {
        m_v.elapseTime = interval;
        return 1;
    }

    // The record base (path, flags and header values), the folders and the
    // interval.
    WvDataParmImportL3AUX& operator=(const WvDataParmImportL3AUX& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Values {
        CString sstSrc;
        CString sstDst;
        CString parSrc;
        CString parDst;
        int elapseTime = 5;
    } m_v;
};
