#include "MapResample.h"

#include "WvHdfEos/WvProjTALV.h"
#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapprojection {
namespace {

constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// Lattice coordinates: 0, kStep, 2 kStep, ... and the last pixel.
std::vector<long> LatticeOf(long size)
{
    std::vector<long> at;
    for (long k = 0; k < size - 1; k += kStep)
        at.push_back(k);
    at.push_back(size - 1);
    return at;
}

// Fractional source columns and rows (pixel k spans [k, k + 1)) of the
// centres of the given output pixels, NaN where GCTP places none.
void ExactPositions(const tagHDFPROJ_S& output, const tagHDFPROJ_S& source, std::vector<long>& rows,
                    std::vector<long>& columns, std::vector<double>& x, std::vector<double>& y)
{
    const long n = static_cast<long>(rows.size());
    std::vector<double> lon(n, kNoPosition), lat(n, kNoPosition);
    tagHDFPROJ_S out = output, src = source;
    WvProjTALV::HE5_GDij2ll(out.projCode, out.zoneCode, out.projParm, out.sphereCode, out.xDim, out.yDim, out.upLeft,
                            out.lowRight, n, rows.data(), columns.data(), lon.data(), lat.data(), 0, 0);
    x.assign(n, kNoPosition);
    y.assign(n, kNoPosition);
    std::vector<long> r(n), c(n);
    WvProjTALV::HE5_GDll2ij(src.projCode, src.zoneCode, src.projParm, src.sphereCode, src.xDim, src.yDim, src.upLeft,
                            src.lowRight, n, lon.data(), lat.data(), r.data(), c.data(), x.data(), y.data());
    for (long k = 0; k < n; ++k) {
        if (std::isnan(lon[k]) || std::isnan(lat[k])) {
            x[k] = kNoPosition;
            y[k] = kNoPosition;
        }
    }
}

// The source pixel holding position (x, y), -1 for none.
int32_t IndexAt(double x, double y, const tagHDFPROJ_S& source)
{
    if (!(x >= 0.0 && y >= 0.0 && x < source.xDim && y < source.yDim))
        return -1;
    return static_cast<int32_t>(static_cast<int64_t>(y) * source.xDim + static_cast<int64_t>(x));
}

// Marks a pixel whose position is computed exactly afterwards.
constexpr int32_t kExact = -2;

// Interpolated positions are off by less than this (pixels; the lattice's
// worst case is a few ten-thousandths): closer to a pixel's edge, the
// nearest pixel is left to the exact computation.
constexpr double kEdgeMargin = 0.002;

bool NearEdge(double v) { return std::fabs(v - std::nearbyint(v)) < kEdgeMargin; }

}  // namespace

bool NearestSourceIndex(const tagHDFPROJ_S& output, const tagHDFPROJ_S& source, PixelMap& map)
{
    const long width = output.xDim, height = output.yDim;
    map.count = static_cast<int64_t>(width) * height;
    // Every pixel is written below, on every core (which also spreads the
    // first touch of the pages).
    map.index = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(map.count));
    int32_t* const index = map.index.get();
    const std::vector<long> across = LatticeOf(width), down = LatticeOf(height);
    const size_t nodesAcross = across.size(), nodesDown = down.size();
    std::vector<long> rows, columns;
    for (long r : down)
        for (long c : across) {
            rows.push_back(r);
            columns.push_back(c);
        }
    std::vector<double> nodeX, nodeY;
    ExactPositions(output, source, rows, columns, nodeX, nodeY);

    // Cell (i, j) spans the nodes i, i + 1 across and j, j + 1 down; the
    // last cell of a row or column also takes the last pixel.
    const size_t cellsAcross = nodesAcross >= 2 ? nodesAcross - 1 : 1;
    const size_t cellsDown = nodesDown >= 2 ? nodesDown - 1 : 1;
    const auto node = [nodesAcross](size_t i, size_t j) { return j * nodesAcross + i; };
    const auto next = [](size_t k, size_t nodes) { return std::min(k + 1, nodes - 1); };
    const auto end = [](const std::vector<long>& at, size_t k, size_t cells) {
        const long last = at[std::min(k + 1, at.size() - 1)];
        return k + 1 == cells ? last + 1 : last;
    };
    std::vector<uint8_t> unplaced(cellsAcross * cellsDown, 0);
    for (size_t j = 0; j < cellsDown; ++j)
        for (size_t i = 0; i < cellsAcross; ++i) {
            const size_t i1 = next(i, nodesAcross), j1 = next(j, nodesDown);
            for (size_t n : {node(i, j), node(i1, j), node(i, j1), node(i1, j1)})
                unplaced[j * cellsAcross + i] |= std::isnan(nodeX[n]) || std::isnan(nodeY[n]);
        }

    const bool done = wvproc::ForEachPixelChunk(height, [&](int64_t rowBegin, int64_t rowEnd) {
        for (int64_t r = rowBegin; r < rowEnd; ++r) {
            const size_t j = std::min(static_cast<size_t>(r / kStep), cellsDown - 1), j1 = next(j, nodesDown);
            const double v = j1 == j ? 0.0 : static_cast<double>(r - down[j]) / static_cast<double>(down[j1] - down[j]);
            int32_t* out = index + r * width;
            for (size_t i = 0; i < cellsAcross; ++i) {
                const long first = across[i], stop = end(across, i, cellsAcross);
                if (unplaced[j * cellsAcross + i]) {
                    std::fill(out + first, out + stop, kExact);
                    continue;
                }
                const size_t i1 = next(i, nodesAcross);
                const size_t a = node(i, j), b = node(i1, j), c = node(i, j1), d = node(i1, j1);
                // Down the cell's two sides first, then along the row.
                const double xl = nodeX[a] + v * (nodeX[c] - nodeX[a]), xr = nodeX[b] + v * (nodeX[d] - nodeX[b]);
                const double yl = nodeY[a] + v * (nodeY[c] - nodeY[a]), yr = nodeY[b] + v * (nodeY[d] - nodeY[b]);
                const double span = i1 == i ? 1.0 : static_cast<double>(across[i1] - first);
                for (long col = first; col < stop; ++col) {
                    const double u = static_cast<double>(col - first) / span;
                    const double x = xl + u * (xr - xl), y = yl + u * (yr - yl);
                    out[col] = NearEdge(x) || NearEdge(y) ? kExact : IndexAt(x, y, source);
                }
            }
        }
    });
    if (!done)
        return false;

    // Cells off a projection and centres near a pixel's edge, exactly.
    rows.clear();
    columns.clear();
    for (long r = 0; r < height; ++r)
        for (long c = 0; c < width; ++c)
            if (index[r * width + c] == kExact) {
                rows.push_back(r);
                columns.push_back(c);
            }
    std::vector<double> x, y;
    ExactPositions(output, source, rows, columns, x, y);
    for (size_t k = 0; k < rows.size(); ++k)
        index[rows[k] * width + columns[k]] = IndexAt(x[k], y[k], source);
    return true;
}

template <class T>
bool Gather(const T* source, const PixelMap& map, T fill, T* out)
{
    const int32_t* const index = map.index.get();
    return wvproc::ForEachPixelChunk(map.count, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k)
            out[k] = index[k] < 0 ? fill : source[index[k]];
    });
}

template bool Gather<float>(const float*, const PixelMap&, float, float*);
template bool Gather<uint8_t>(const uint8_t*, const PixelMap&, uint8_t, uint8_t*);
template bool Gather<uint32_t>(const uint32_t*, const PixelMap&, uint32_t, uint32_t*);

}  // namespace mapprojection
