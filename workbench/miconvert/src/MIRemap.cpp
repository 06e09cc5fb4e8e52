/*
 * Resamples an MI channel onto the system grid by nearest neighbour, with a coarse lattice of
 * exact positions sparing most of the projection work. FillLattice has to run first, with the same
 * projection that RemapRows then gets. RemapRows interpolates between the nodes and falls back on
 * Exact where the interpolated position cannot settle which pixel is meant. Both share out their
 * work through ForEachPixelChunk, and a chunk writes only the nodes or cells of its own range.
 */
#include "MIRemap.h"

#include "TALVMIConvert/MIConvert.h"

#include "WvHdfEos/WvProjTALV.h"
#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace miconvert {

namespace {

constexpr int64_t kWidth = WvProjTALV::kColumns;
constexpr int64_t kHeight = WvProjTALV::kRows;
// Far above the interpolation's error (well under 0.001 pixel on the grid's
// part of the disk), far below half a pixel.
constexpr double kEdgeMargin = 0.005;

// False when the grid cell has no longitude and latitude or the projection has no pixel for it; c
// and l are then not to be used.
bool Exact(const MIGeosProjection& projection, int x, int y, double& c, double& l)
{
    double lon, lat;
    return WvProjTALV::GridToLonLat(x, y, lon, lat) && projection.ToPixel(lon, lat, c, l);
}

// v = position + 0.5, above -kEdgeMargin: near a whole number is near an
// MI pixel's edge.
bool NearEdge(double v)
{
    // Adding 1.0 keeps the number positive, so truncating acts as floor: 2.998 gives 3 - 1 = 2 and
    // f = 0.998, near an edge; -0.003 gives 0 - 1 = -1 and f = 0.997, near one too.
    const double f = v - static_cast<double>(static_cast<int64_t>(v + 1.0) - 1);
    return f < kEdgeMargin || f > 1.0 - kEdgeMargin;
}

}  // namespace

// Rounds the number of steps up and adds one for the node at the start: a width of 10 with a step
// of 4 would need (9 + 3) / 4 + 1 = 4 nodes to reach the last column.
RemapLattice::RemapLattice()
    : m_columns(static_cast<int>((kWidth - 1 + kStep - 1) / kStep) + 1),
      m_rows(static_cast<int>((kHeight - 1 + kStep - 1) / kStep) + 1)
{
    column.resize(static_cast<size_t>(m_columns) * m_rows);
    line.resize(column.size());
}

bool FillLattice(const MIGeosProjection& projection, RemapLattice& lattice)
{
    const int nodeColumns = lattice.Columns();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double* nodeC = lattice.column.data();
    double* nodeL = lattice.line.data();
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(nodeColumns) * lattice.Rows(), [&](int64_t begin, int64_t end) {
        for (int64_t n = begin; n < end; ++n) {
            const int x = RemapLattice::Node(static_cast<int>(n % nodeColumns), kWidth);
            const int y = RemapLattice::Node(static_cast<int>(n / nodeColumns), kHeight);
            if (!Exact(projection, x, y, nodeC[n], nodeL[n]))
                nodeC[n] = nodeL[n] = kNaN;
        }
    });
}

bool RemapRows(const MIGeosProjection& projection, const float* mi, int columns, int rows, int fill,
               const GridMask& mask, const RemapLattice& lattice, int firstRow, int rowCount, float* stripe)
{
    const int nodeColumns = lattice.Columns();
    const double* nodeC = lattice.column.data();
    const double* nodeL = lattice.line.data();
    const int64_t first = int64_t{firstRow} * kWidth;
    float* grid = stripe - first;  // indexed by the cell's place in the whole grid
    // Per cell only additions, products and truncations: floor() is a call
    // on the baseline processor, so positions are rounded by truncating
    // after the range checks have ruled out negative ones.
    const double lastC = columns - 0.5, lastL = rows - 0.5;
    return wvproc::ForEachPixelChunk(int64_t{rowCount} * kWidth, [&](int64_t begin, int64_t end) {
        begin += first;
        end += first;
        int64_t k = begin;
        // A chunk may begin or end in the middle of a row, so it is taken row by row, and what
        // depends on the row alone is worked out once.
        while (k < end) {
            const int y = static_cast<int>(k / kWidth);
            const int64_t rowEnd = std::min(end, (y + 1) * kWidth);
            // On a node row j1 equals j, so no row past the lattice is read and a NaN in the next
            // row does no harm. A weight of zero would not be enough for that, since 0 x NaN is
            // NaN.
            const int j = y / RemapLattice::kStep, j1 = j + (y % RemapLattice::kStep != 0);
            const int y0 = RemapLattice::Node(j, kHeight), y1 = RemapLattice::Node(j1, kHeight);
            const double ty = y1 > y0 ? double(y - y0) / (y1 - y0) : 0.0;
            const double* c0 = nodeC + int64_t{j} * nodeColumns;
            const double* c1 = nodeC + int64_t{j1} * nodeColumns;
            const double* l0 = nodeL + int64_t{j} * nodeColumns;
            const double* l1 = nodeL + int64_t{j1} * nodeColumns;
            const int my = y - mask.startY;
            const uint8_t* maskRow = mask.bits != nullptr && my >= 0 && my < mask.height
                                         ? mask.bits + static_cast<int64_t>(my) * mask.width
                                         : nullptr;
            for (int x = static_cast<int>(k - int64_t{y} * kWidth); k < rowEnd; ++k, ++x) {
                // Written first, so each continue further down leaves the cell at fill.
                grid[k] = kFillValue;
                const int mx = x - mask.startX;
                // Either of the two lowest bits skips the cell: values 1, 2 and 3 do, 4 does not.
                // Cells outside the mask's window count as unmasked.
                if (maskRow != nullptr && mx >= 0 && mx < mask.width && (maskRow[mx] & 0x3) != 0)
                    continue;
                const int i = x / RemapLattice::kStep, i1 = i + (x % RemapLattice::kStep != 0);
                const int x0 = RemapLattice::Node(i, kWidth), x1 = RemapLattice::Node(i1, kWidth);
                const double tx = x1 > x0 ? double(x - x0) / (x1 - x0) : 0.0;
                double c = (1 - ty) * ((1 - tx) * c0[i] + tx * c0[i1]) + ty * ((1 - tx) * c1[i] + tx * c1[i1]);
                double l = (1 - ty) * ((1 - tx) * l0[i] + tx * l0[i1]) + ty * ((1 - tx) * l1[i] + tx * l1[i1]);
                // NaN fails every comparison: off the disk somewhere in the square.
                const bool inside = c > -0.5 - kEdgeMargin && c < lastC + kEdgeMargin &&
                                    l > -0.5 - kEdgeMargin && l < lastL + kEdgeMargin;
                // A finite position beyond the margin is outside for certain. NaN only says that a
                // corner of the square had no position, so such a cell goes on to the exact test.
                if (!inside && std::isfinite(c) && std::isfinite(l))
                    continue;
                // A cell that skips Exact is at least 0.005 from a pixel edge, which also keeps
                // its indices in range; one that takes it has to pass the strict bounds. With 100
                // columns, c = 99.497 lies close to the edge at 99.5 and is worked out again.
                if ((!inside || NearEdge(c + 0.5) || NearEdge(l + 0.5)) &&
                    (!Exact(projection, x, y, c, l) || !(c >= -0.5 && c < lastC && l >= -0.5 && l < lastL)))
                    continue;
                // c + 0.5 and l + 0.5 are not negative here, so truncating rounds to the nearest
                // pixel: 41.7 becomes 42.
                const int ic = static_cast<int>(c + 0.5), il = static_cast<int>(l + 0.5);
                const float v = mi[static_cast<int64_t>(il) * columns + ic];
                // The limit of 1e18 keeps the cast within int64_t. The comparison is on the
                // truncated value, so with fill -999 a value of -999.4 counts as empty too; NaN
                // and infinities also leave the cell at fill.
                if (std::isfinite(v) && !(std::fabs(v) < 1e18f && static_cast<int64_t>(v) == fill))
                    grid[k] = v;
            }
        }
    });
}

}  // namespace miconvert
