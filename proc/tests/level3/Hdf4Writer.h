// Small HDF4 files written through the HDF4 library itself, for the PAR
// importer and the projected SST reader.
#pragma once

#include <mfhdf.h>

#undef FAIL  // GoogleTest's name

#include <string>
#include <vector>

namespace importtest {

class Hdf4Writer {
public:
    explicit Hdf4Writer(const std::string& path) : m_sd(SDstart(path.c_str(), DFACC_CREATE)) {}
    ~Hdf4Writer()
    {
        if (m_sds >= 0) SDendaccess(m_sds);
        if (m_sd >= 0) SDend(m_sd);
    }
    bool Ok() const { return m_sd >= 0 && m_ok; }

    // A rows x columns data set of `type` from `values` (row-major).
    void DataSet(const char* name, int32 type, int32 rows, int32 columns, const void* values)
    {
        int32 dims[2] = {rows, columns};
        m_sds = SDcreate(m_sd, name, type, 2, dims);
        int32 start[2] = {0, 0};
        m_ok = m_ok && m_sds >= 0 && SDwritedata(m_sds, start, nullptr, dims, const_cast<void*>(values)) >= 0;
    }
    // A file attribute, or with `onDataSet` one of the last data set.
    void Attr(const char* name, int32 type, int32 count, const void* value, bool onDataSet = false)
    {
        m_ok = m_ok && SDsetattr(onDataSet ? m_sds : m_sd, name, type, count, const_cast<void*>(value)) >= 0;
    }
    void Text(const char* name, const std::string& text)
    {
        Attr(name, DFNT_CHAR8, static_cast<int32>(text.size()), text.c_str());
    }

private:
    int32 m_sd;
    int32 m_sds = -1;
    bool m_ok = true;
};

}  // namespace importtest
