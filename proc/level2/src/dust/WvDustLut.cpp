/*
 * Loads the merged, Rayleigh and transmittance tables, refuses invalid values, and derives a
 * transmittance profile and a coupling factor per band. The slice methods then copy
 * three-dimensional parts out of the loaded tables, so ReadLut has to succeed first.
 */
#include "WvProc/WvDustLut.h"

#include "WvProc/WvDustArrayFile.h"
#include "WvProc/WvDustLog.h"

#include "WvUtil/WvLastError.h"

#include <cmath>

namespace {

void Corrupt(const CString& path, int index)
{
    WvDustLog("Error - The file holds an invalid value at element %d. [file=%s]", index, path.GetString());
    WvUtil_SetLastError("Error - The file holds an invalid value at element %d. [file=%s]", index, path.GetString());
}

}  // namespace

// Negative values are refused only where reflectance is set; the transmittances get their stricter
// range test in ReadLut.
int WvDustLut::Check(const WvArrayIDL<float>& table, bool reflectance, const CString& path) const
{
    const float* v = table.GetBuffer();
    for (int i = 0; i < table.GetCount(); ++i) {
        if (!std::isfinite(v[i]) || (reflectance && v[i] < 0.0f)) {
            Corrupt(path, i);
            return 0;
        }
    }
    return 1;
}

// Stops at the first failure and frees just the table that failed its check, so after a 0 the
// tables read earlier may still be filled.
int WvDustLut::ReadLut(const WvDustParam& tables)
{
    struct Entry {
        const CString& path;
        WvArrayIDL<float>& table;
        int rank;
        const int* dims;
        bool reflectance;
    };
    const Entry entries[] = {{tables.m_strMergedLut, m_merged, 6, kMergedDims, true},
                             {tables.m_strRayleighLut, m_rayleigh, 4, kRayleighDims, true},
                             {tables.m_strTransmittance, m_trans, 4, kTransDims, false}};
    for (const Entry& e : entries) {
        WvDustLog("Read LUT file. [file=%s]", e.path.GetString());
        if (!ArrayCreateReadBin(&e.table, e.rank, e.dims, e.path))
            return 0;
        if (!Check(e.table, e.reflectance, e.path)) {
            e.table.Free();
            return 0;
        }
    }
    for (int b = 0; b < kBands; ++b) {
        if (!m_profile[b].Create1D(kZeniths))
            return 0;
        for (int i = 0; i < kZeniths; ++i) {
            const float t = m_trans.Get4D(i, b, 0, 0);
            if (!(t > 0.0f && t <= 1.0f)) {
                // The reported element counts with the zenith index running fastest: i = 2 in band
                // index 1 is element kZeniths + 2.
                Corrupt(tables.m_strTransmittance, i + kZeniths * b);
                return 0;
            }
            m_profile[b].Set1D(t, i);
        }
        const float t0 = m_trans.Get4D(0, b, 0, 0);
        const float t2 = m_trans.Get4D(0, b, 2, 0);
        // t2 is a divisor below, and Check lets zero and negative transmittances through.
        if (!(t2 > 0.0f)) {
            Corrupt(tables.m_strTransmittance, kZeniths * (b + kBands * 2));
            return 0;
        }
        // With t0 = 0.8 and t2 = 1.0 this gives 0.2 / (1.0 * 0.2) = 1; equal transmittances give
        // 0.
        m_coupling[b] = (t2 - t0) / (t2 * 0.2f);
    }
    return 1;
}

// Copies the part at fixed a, b and m, keeping the index order s, r, z. Indices outside the table
// return 0 before slice is touched.
int WvDustLut::SliceMerged(int a, int b, int m, WvArrayIDL<float>* slice) const
{
    if (!slice || !m_merged.IsInside6D(0, 0, 0, a, b, m) || !slice->Create3D(kZeniths, kAzimuths, kZeniths))
        return 0;
    for (int z = 0; z < kZeniths; ++z)
        for (int r = 0; r < kAzimuths; ++r)
            for (int s = 0; s < kZeniths; ++s)
                slice->Set3D(m_merged.Get6D(s, r, z, a, b, m), s, r, z);
    return 1;
}

int WvDustLut::SliceRayleigh(int b, WvArrayIDL<float>* slice) const
{
    if (!slice || !m_rayleigh.IsInside4D(0, 0, 0, b) || !slice->Create3D(kZeniths, kAzimuths, kZeniths))
        return 0;
    for (int z = 0; z < kZeniths; ++z)
        for (int r = 0; r < kAzimuths; ++r)
            for (int s = 0; s < kZeniths; ++s)
                slice->Set3D(m_rayleigh.Get4D(s, r, z, b), s, r, z);
    return 1;
}
