#include "MIRemap.h"

#include "TALVMIConvert/MIConvert.h"

#include "WvHdfEos/WvProjTALV.h"
#include "WvProc/WvPixelLoop.h"

#include <cmath>

namespace miconvert {

bool RemapToGrid(const MIGeosProjection& projection, const float* mi, int columns, int rows, int fill,
                 const GridMask& mask, float* grid)
{
    constexpr int64_t width = WvProjTALV::kColumns;
    return wvproc::ForEachPixelChunk(width * WvProjTALV::kRows, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k) {
            const int x = static_cast<int>(k % width), y = static_cast<int>(k / width);
            float value = kFillValue;
            const int mx = x - mask.startX, my = y - mask.startY;
            const bool masked = mask.bits != nullptr && mx >= 0 && my >= 0 && mx < mask.width && my < mask.height &&
                                (mask.bits[static_cast<int64_t>(my) * mask.width + mx] & 0x3) != 0;
            double lon, lat, c, l;
            if (!masked && WvProjTALV::GridToLonLat(x, y, lon, lat) && projection.ToPixel(lon, lat, c, l)) {
                const double ic = std::floor(c + 0.5), il = std::floor(l + 0.5);
                if (ic >= 0 && il >= 0 && ic < columns && il < rows) {
                    const float v = mi[static_cast<int64_t>(il) * columns + static_cast<int64_t>(ic)];
                    if (std::isfinite(v) && std::trunc(v) != fill)
                        value = v;
                }
            }
            grid[k] = value;
        }
    });
}

}  // namespace miconvert
