// Whole-grid resampling of one MI channel onto the system grid, on every
// core: each grid cell takes the MI pixel its centre falls in (nearest
// neighbour through the inverse projection), fill where the MI pixel is
// fill or off the disk, and fill on the mask's cloud and land cells.
#pragma once

#include "TALVMIConvert/MIGeosProjection.h"

#include <cstdint>

namespace miconvert {

struct GridMask {
    const uint8_t* bits = nullptr;  // null: no mask
    int startX = 0, startY = 0, width = 0, height = 0;  // its window of the grid
};

// grid: kColumns x kRows of the system grid. False when stopped.
bool RemapToGrid(const MIGeosProjection& projection, const float* mi, int columns, int rows, int fill,
                 const GridMask& mask, float* grid);

}  // namespace miconvert
