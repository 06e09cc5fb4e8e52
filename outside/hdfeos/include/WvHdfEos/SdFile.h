// An HDF4 scientific-data file open for reading and the one data set selected
// in it, both ended on every way out.
#pragma once

#include <mfhdf.h>

class SdFile {
public:
    explicit SdFile(const char* path) : m_sd(SDstart(path, DFACC_READ)) {}
    ~SdFile() { Close(); }
    SdFile(const SdFile&) = delete;
    SdFile& operator=(const SdFile&) = delete;

    bool IsOpen() const { return m_sd != FAIL; }
    int32 Id() const { return m_sd; }
    int32 Sds() const { return m_sds; }
    bool Select(const char* name)
    {
        const int32 index = SDnametoindex(m_sd, name);
        m_sds = index == FAIL ? FAIL : SDselect(m_sd, index);
        return m_sds != FAIL;
    }
    // Ends both accesses; false when either fails, as a read that ends
    // badly may not have delivered its values.
    bool Close()
    {
        bool ok = true;
        if (m_sds != FAIL) ok = SDendaccess(m_sds) != FAIL;
        if (m_sd != FAIL) ok = SDend(m_sd) != FAIL && ok;
        m_sds = m_sd = FAIL;
        return ok;
    }

private:
    int32 m_sd;
    int32 m_sds = FAIL;
};
