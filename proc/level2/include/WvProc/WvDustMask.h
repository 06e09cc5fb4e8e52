// The usable-pixel mask of the dust retrieval (W x H bytes, 1 usable):
// pixels whose 3 x 3 neighbourhood is uniform in band-8 surface
// reflectance (sample standard deviation at most 0.0025) and whose band-3
// top-of-atmosphere reflectance is at most 0.4; of those, pixels brighter
// in band 8 than the heaviest aerosol of the tables (node 3.6, model 31)
// are clouds and leave the mask, unless their surface reflectance ratio of
// band 1 to band 5 is below 0.75, the spectral shape of dust.
//
// Uniformity is judged on a grid of 3 x 3 cells from windows starting every
// 2 pixels (the last window written into a cell stands). A cell no window
// reaches is not uniform: its pixels were never tested. A window with a
// missing value is judged on the values it has.
#pragma once

#include "WvProc/WvArrayIDL.h"
#include "WvProc/WvDustLut.h"

#include <functional>

class WvDustMask {
public:
    static constexpr float kUniformity = 0.0025f;
    static constexpr float kBright = 0.4f;
    static constexpr float kDustRatio = 0.75f;

    // Top-of-atmosphere reflectance of band 1..8, W x H, valid while the
    // stage runs; null when the band cannot be read (after the reader's own
    // report).
    using BandReader = std::function<const WvArrayIDL<float>*(int band)>;

    // Makes the mask from the per-pixel solar zenith, satellite zenith and
    // relative azimuth (W x H, degrees). Progress lines through WvDustLog.
    // 0 when an array cannot be made, a band cannot be read, or on a force stop.
    int Make(const WvDustLut& lut, const WvArrayIDL<float>& solarZenith, const WvArrayIDL<float>& satelliteZenith,
             const WvArrayIDL<float>& relativeAzimuth, const BandReader& readBand, WvArrayIDL<unsigned char>* mask);

    // A pixel missing the radiance of any band (its reflectance NaN) is not
    // usable: Make leaves out those missing a band it reads, this the others
    // once every band is there (W x H each). 0 on a force stop.
    static int DropMissing(const WvArrayIDL<float>* const bands[WvDustLut::kBands], WvArrayIDL<unsigned char>* mask);

    int GetCloudCount() const { return m_clouds; }
    int GetDustCount() const { return m_dusts; }

private:
    int m_clouds = 0;
    int m_dusts = 0;
};
