// Rayleigh (molecular) reflectance of the eight bands over the sun and view
// geometry grid, loaded from the installation's table file
// "Rayleigh/LUT_Ray.lut" (15200 little-endian 32-bit floats, no header).
#pragma once

#include "WvUtil/WvImager.h"

#include <vector>

class cL2Gen_Rayleigh {
public:
    cL2Gen_Rayleigh() = default;

    // Loads the table; false (logged) when the file cannot be opened.
    // A file shorter than the table leaves the rest 0.
    bool SetRayleighReflectanceLUTPath(const char* path);
    bool IsLoaded() const { return !m_table.empty(); }
    // Interpolated reflectance of band 0..7; cosines are clamped to 0.1..1
    // and the azimuth folded into 0..180 degrees.
    float GetReflectance(int band, float cosSolarZenith, float cosViewZenith, float relativeAzimuth) const;
    // The eight bands at one geometry, each as GetReflectance gives it.
    void GetReflectances(float cosSolarZenith, float cosViewZenith, float relativeAzimuth,
                         float out[WvImager::kBandCount]) const;

private:
    std::vector<float> m_table;
};
