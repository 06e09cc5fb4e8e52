// Whole-grid resampling of one MI channel onto the system grid, on every
// core: each grid cell takes the MI pixel its centre falls in (nearest
// neighbour through the inverse projection), fill where the MI pixel is
// fill or off the disk, and fill on the mask's cloud and land cells.
//
// Both projections are exact only on a lattice of every kStep-th cell;
// between its nodes the MI position is interpolated, where the mapping is
// smooth to far below a pixel. A cell whose interpolated position lies
// near an MI pixel's edge, or whose lattice square touches the limb, is
// projected exactly, so every cell lands where the exact mapping puts it.
#pragma once

#include "TALVMIConvert/MIGeosProjection.h"

#include <cstdint>
#include <vector>

namespace miconvert {

struct GridMask {
    const uint8_t* bits = nullptr;  // null: no mask
    int startX = 0, startY = 0, width = 0, height = 0;  // its window of the grid
};

// The lattice's nodes: MI column and line of every kStep-th grid cell
// (and of the last column and row), NaN off the disk. Made once, reused
// for every channel.
class RemapLattice {
public:
    static constexpr int kStep = 8;
    RemapLattice();
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Grid position of node i along a side of `cells` cells.
    static int Node(int i, int cells) { return i * kStep < cells ? i * kStep : cells - 1; }

    std::vector<double> column, line;

private:
    int m_columns, m_rows;
};

// The lattice of a channel's projection. False when stopped.
bool FillLattice(const MIGeosProjection& projection, RemapLattice& lattice);
// Grid rows firstRow .. firstRow + rowCount - 1 into stripe (kColumns a
// row): a stripe at a time the output stays in the processor's caches.
// False when stopped.
bool RemapRows(const MIGeosProjection& projection, const float* mi, int columns, int rows, int fill,
               const GridMask& mask, const RemapLattice& lattice, int firstRow, int rowCount, float* stripe);

}  // namespace miconvert
