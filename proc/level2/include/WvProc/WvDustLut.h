// The three radiative-transfer tables of the dust retrieval (raw float
// files, WvDustArrayFile.h), with dimensions d0 first:
//
//   LUT_merge.data  8 x 19 x 8 x 9 x 8 x 32: satellite zenith, relative
//                   azimuth, solar zenith, optical-thickness node, band,
//                   aerosol model; top-of-atmosphere reflectance of
//                   molecules and aerosol (11,206,656 bytes)
//   LUT_ray.data    8 x 19 x 8 x 8: satellite zenith, relative azimuth,
//                   solar zenith, band; molecular reflectance (38,912 bytes)
//   trans_ori.data  8 x 8 x 3 x 2: zenith, band, k, l; transmittances
//                   (1,536 bytes); (i, b, 0, 0) is the one-way
//                   transmittance at zenith 10 i degrees, and (0, b, 0, 0)
//                   with (0, b, 2, 0) give the band's coupling coefficient
//
// Angles are nodes every 10 degrees from 0 (zeniths 0..70, azimuths
// 0..180). A table value at a geometry: copy the 8 x 19 x 8 slice of the
// fixed node, band and model once, then interpolate it per cell or pixel.
#pragma once

#include "WvProc/WvArrayIDL.h"
#include "WvProc/WvDustLanes.h"
#include "WvProc/WvDustParam.h"

class WvDustLut {
public:
    static constexpr int kZeniths = 8;
    static constexpr int kAzimuths = 19;
    static constexpr int kTauNodes = 9;
    static constexpr int kBands = 8;
    static constexpr int kModels = 32;
    static constexpr int kMergedDims[6] = {kZeniths, kAzimuths, kZeniths, kTauNodes, kBands, kModels};
    static constexpr int kRayleighDims[4] = {kZeniths, kAzimuths, kZeniths, kBands};
    static constexpr int kTransDims[4] = {kZeniths, kBands, 3, 2};
    // Band-8 optical thickness of each node.
    static constexpr float kTauNode[kTauNodes] = {0.0f, 0.1f, 0.3f, 0.6f, 1.0f, 1.5f, 2.1f, 2.8f, 3.6f};
    // Aerosol models: four single-scattering-albedo classes, each a run of
    // fine-mode-fraction steps; model = class offset + step.
    static constexpr int kClassSteps[4] = {9, 8, 8, 7};
    static constexpr int kClassOffset[4] = {0, 9, 17, 25};

    // Reads the three files in order, each after the progress line "Read
    // LUT file. [file=%s]"; stops at the first that is missing, of another
    // size, unreadable or holding values no such table can hold (a NaN or
    // an infinity; a negative reflectance; a one-way transmittance outside
    // (0, 1]). 1 when all three are read.
    int ReadLut(const WvDustParam& tables);

    const WvArrayIDL<float>& Merged() const { return m_merged; }
    const WvArrayIDL<float>& Rayleigh() const { return m_rayleigh; }
    const WvArrayIDL<float>& TransmittanceTable() const { return m_trans; }

    // The 8 x 19 x 8 slice (satellite zenith, relative azimuth, solar
    // zenith) of the merged table at node a, band b (0..7), model m, and of
    // the Rayleigh table at band b; 0 for an index outside the table.
    int SliceMerged(int a, int b, int m, WvArrayIDL<float>* slice) const;
    int SliceRayleigh(int b, WvArrayIDL<float>* slice) const;
    // The same slices in place: the three angle axes come first, so a slice
    // is kSlice consecutive values of the table. Null for an index outside.
    static constexpr int kSlice = kZeniths * kAzimuths * kZeniths;
    const float* MergedSlice(int a, int b, int m) const
    {
        return m_merged.IsInside6D(0, 0, 0, a, b, m) ? m_merged.GetBuffer() + kSlice * (a + kTauNodes * (b + kBands * m))
                                                     : nullptr;
    }
    const float* RayleighSlice(int b) const
    {
        return m_rayleigh.IsInside4D(0, 0, 0, b) ? m_rayleigh.GetBuffer() + kSlice * b : nullptr;
    }
    // A slice's value at the geometry (degrees); beyond the last node the edge value.
    static float AtGeometry(const WvArrayIDL<float>& slice, float satZenith, float relAzimuth, float solZenith)
    {
        return slice.IDLInterpolate_3(satZenith / 10.0f, relAzimuth / 10.0f, solZenith / 10.0f);
    }
    // One-way transmittance of band b at a zenith (degrees); beyond 70 degrees the 70-degree value.
    float Transmittance(int b, float zenith) const
    {
        const float* profile = m_profile[b].GetBuffer();
        return profile ? InterpolateLinear(profile, kZeniths, zenith / 10.0f) : 0.0f;
    }
    // The same at four zeniths, each lane as the one above.
    WvFloats4 Transmittance(int b, WvFloats4 zenith) const
    {
        const float* profile = m_profile[b].GetBuffer();
        return profile ? WvDustInterpolate4(profile, kZeniths, zenith / 10.0f) : WvBroadcast(0.0f);
    }
    // s_b = (t2 - t0) / (0.2 t2) with t0 = (0, b, 0, 0), t2 = (0, b, 2, 0).
    float Coupling(int b) const { return m_coupling[b]; }

private:
    int Check(const WvArrayIDL<float>& table, bool reflectance, const CString& path) const;

    WvArrayIDL<float> m_merged;
    WvArrayIDL<float> m_rayleigh;
    WvArrayIDL<float> m_trans;
    WvArrayIDL<float> m_profile[kBands];
    float m_coupling[kBands] = {};
};
