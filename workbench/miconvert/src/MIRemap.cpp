#include "MIRemap.h"

#include "TALVMIConvert/MIConvert.h"

#include "WvHdfEos/WvProjTALV.h"
#include "WvProc/WvPixelLoop.h"

#include <cmath>
#include <limits>

namespace miconvert {

namespace {

constexpr int64_t kWidth = WvProjTALV::kColumns;
constexpr int64_t kHeight = WvProjTALV::kRows;
// Far above the interpolation's error (well under 0.001 pixel on the grid's
// part of the disk), far below half a pixel.
constexpr double kEdgeMargin = 0.005;

bool Exact(const MIGeosProjection& projection, int x, int y, double& c, double& l)
{
    double lon, lat;
    return WvProjTALV::GridToLonLat(x, y, lon, lat) && projection.ToPixel(lon, lat, c, l);
}

bool NearEdge(double v)
{
    const double f = v - std::floor(v);
    return std::fabs(f - 0.5) < kEdgeMargin;
}

}  // namespace

RemapLattice::RemapLattice()
    : m_columns(static_cast<int>((kWidth - 1 + kStep - 1) / kStep) + 1),
      m_rows(static_cast<int>((kHeight - 1 + kStep - 1) / kStep) + 1)
{
    column.resize(static_cast<size_t>(m_columns) * m_rows);
    line.resize(column.size());
}

bool RemapToGrid(const MIGeosProjection& projection, const float* mi, int columns, int rows, int fill,
                 const GridMask& mask, RemapLattice& lattice, float* grid)
{
    const int nodeColumns = lattice.Columns();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double* nodeC = lattice.column.data();
    double* nodeL = lattice.line.data();
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(nodeColumns) * lattice.Rows(), [&](int64_t begin, int64_t end) {
            for (int64_t n = begin; n < end; ++n) {
                const int x = RemapLattice::Node(static_cast<int>(n % nodeColumns), kWidth);
                const int y = RemapLattice::Node(static_cast<int>(n / nodeColumns), kHeight);
                if (!Exact(projection, x, y, nodeC[n], nodeL[n]))
                    nodeC[n] = nodeL[n] = kNaN;
            }
        }))
        return false;
    return wvproc::ForEachPixelChunk(kWidth * kHeight, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k) {
            const int x = static_cast<int>(k % kWidth), y = static_cast<int>(k / kWidth);
            grid[k] = kFillValue;
            const int mx = x - mask.startX, my = y - mask.startY;
            if (mask.bits != nullptr && mx >= 0 && my >= 0 && mx < mask.width && my < mask.height &&
                (mask.bits[static_cast<int64_t>(my) * mask.width + mx] & 0x3) != 0)
                continue;
            // The lattice square holding the cell, and the cell's place in it.
            const int i = x / RemapLattice::kStep, j = y / RemapLattice::kStep;
            const int i1 = i + (x % RemapLattice::kStep != 0), j1 = j + (y % RemapLattice::kStep != 0);
            const int x0 = RemapLattice::Node(i, kWidth), x1 = RemapLattice::Node(i1, kWidth);
            const int y0 = RemapLattice::Node(j, kHeight), y1 = RemapLattice::Node(j1, kHeight);
            const double tx = x1 > x0 ? double(x - x0) / (x1 - x0) : 0.0;
            const double ty = y1 > y0 ? double(y - y0) / (y1 - y0) : 0.0;
            const int64_t n00 = int64_t{j} * nodeColumns + i, n10 = int64_t{j} * nodeColumns + i1;
            const int64_t n01 = int64_t{j1} * nodeColumns + i, n11 = int64_t{j1} * nodeColumns + i1;
            double c = (1 - ty) * ((1 - tx) * nodeC[n00] + tx * nodeC[n10]) + ty * ((1 - tx) * nodeC[n01] + tx * nodeC[n11]);
            double l = (1 - ty) * ((1 - tx) * nodeL[n00] + tx * nodeL[n10]) + ty * ((1 - tx) * nodeL[n01] + tx * nodeL[n11]);
            if ((!std::isfinite(c) || !std::isfinite(l) || NearEdge(c) || NearEdge(l)) && !Exact(projection, x, y, c, l))
                continue;
            const double ic = std::floor(c + 0.5), il = std::floor(l + 0.5);
            if (ic < 0 || il < 0 || ic >= columns || il >= rows)
                continue;
            const float v = mi[static_cast<int64_t>(il) * columns + static_cast<int64_t>(ic)];
            if (std::isfinite(v) && std::trunc(v) != fill)
                grid[k] = v;
        }
    });
}

}  // namespace miconvert
