// The projections a scene can be converted to, and the output grid of one:
// GCTP's codes and parameters, the source's size and pixel size, centred
// on the reference point.
#pragma once

#include "WvDataSet/WvSGroup.h"

namespace mapprojection {

struct ProjectionRow {
    const char* name;
    int gctpCode;
};

// The dialog's combo, in its order.
inline constexpr ProjectionRow kProjections[] = {
    {"Lambert", 4},       // Lambert conformal conic
    {"UTM", 1},           // universal transverse Mercator
    {"Mercator", 5},
    {"Orthographic", 14},
};

inline constexpr int kGeographic = 0;  // GCTP's longitude/latitude grid
inline constexpr int kSphereCode = 12; // WGS 84

// The grid of `source`'s size and pixel size (degrees for the geographic
// grid: the pixel's metres over 111.32 km) in the projection `gctpCode`,
// its centre on the reference longitude and latitude (degrees), which is
// also the projection's centre; the two standard parallels serve the
// Lambert projection, the UTM zone is the reference point's. False when
// the reference point has no place in the projection.
bool MakeOutputGrid(int gctpCode, double refLon, double refLat, double parallel1, double parallel2,
                    const tagHDFPROJ_S& source, tagHDFPROJ_S& output);

}  // namespace mapprojection
