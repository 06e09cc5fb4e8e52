/*
 * Turns window pixels into cell values for the retrieval, and the retrieval's cells back into
 * window images. RankBlocks sorts the usable pixels of each block once by a key band; MakeRefAll
 * then needs that ranking to average the same pixels in each band. MakeAverage supplies the
 * position and land sum of the same cells. After the retrieval, MakeFMFFromIndex turns steps and
 * classes into fractions, and ExpandByBlock spreads a mosaic over the window. In the parallel
 * loops a chunk writes only its own cells or pixels, so they need no locks.
 */
#include "WvProc/WvDustLut.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2Dust.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kWindow = 12;    // pixels averaged for a cell's position, whatever the block
// A block of 16 x 16 has places 0 to 255, which just fit an unsigned char and the low 8 bits used
// in SortRanked. A larger block would need wider places.
constexpr int kMaxBlock = 16;  // the largest block of any mode

// A key as an unsigned number in the order of the ranking: ascending, the
// two zeros equal, every NaN equal and after every number.
uint32_t RankOf(float key)
{
    // Above even plus infinity, which ranks as 0xFF800000.
    if (std::isnan(key))
        return 0xFFFFFFFFu;
    // Minus zero would otherwise rank one below plus zero and break the tie by place.
    const float k = key == 0.0f ? 0.0f : key;
    uint32_t bits;
    std::memcpy(&bits, &k, sizeof bits);
    // Flipping a negative number's bits puts larger magnitudes lower; setting the top bit lifts
    // positive ones above them. So -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives
    // 0xBF800000.
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// Sorts the n places (ascending, as they were gathered in row order) by
// their keys, equal keys in their order. Each place goes below its key's
// rank, so the n numbers differ and their plain order is the stable
// ranking; runs of 8 by insertion, then merged (blocks of up to 256 pixels
// are too many for insertion alone).
void SortRanked(const float* keys, unsigned char* places, int n)
{
    constexpr int kRun = 8;
    uint64_t a[kMaxBlock * kMaxBlock], b[kMaxBlock * kMaxBlock];
    // Key 1.0 at place 3 becomes 0xBF80000003: rank above, place in the low 8 bits.
    for (int i = 0; i < n; ++i)
        a[i] = static_cast<uint64_t>(RankOf(keys[i])) << 8 | places[i];
    for (int lo = 0; lo < n; lo += kRun) {
        const int hi = std::min(lo + kRun, n);
        for (int i = lo + 1; i < hi; ++i) {
            const uint64_t v = a[i];
            int j = i;
            for (; j > lo && a[j - 1] > v; --j)
                a[j] = a[j - 1];
            a[j] = v;
        }
    }
    uint64_t* from = a;
    uint64_t* to = b;
    // With n = 20 the runs of 8, 8 and 4 become 16 and 4, then 20. Up to 8 numbers need no merge.
    for (int width = kRun; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int x = lo, y = mid, at = lo;
            while (x < mid && y < hi) {
                const bool right = from[y] < from[x];
                to[at++] = right ? from[y] : from[x];
                y += right;
                x += !right;
            }
            // At most one of the two runs has numbers left; a last run without a partner is copied
            // over whole.
            at = std::copy(from + x, from + mid, to + at) - to;
            std::copy(from + y, from + hi, to + at);
        }
        // The merged runs are now in `from`, whichever array that is, so the result is read from
        // there.
        std::swap(from, to);
    }
    // The cast keeps the low 8 bits, the place, and drops the rank.
    for (int i = 0; i < n; ++i)
        places[i] = static_cast<unsigned char>(from[i]);
}

}  // namespace

// The three cell arrays must already have their size and starting values: a cell without an
// average keeps what the caller put there.
int WvProcL2Dust::MakeAverage(WvArrayIDL<float>& lat, WvArrayIDL<float>& lon, const WvArrayIDL<unsigned char>& land,
                              WvArrayIDL<float>* cellLon, WvArrayIDL<float>* cellLat, WvArrayIDL<float>* cellLand,
                              int posM, int rangeM, int rateY, int posL, int rangeL, int rateX)
{
    const int w = lat.GetDim(0), h = lat.GetDim(1);
    if (!cellLon || !cellLat || !cellLand || lat.GetDimCount() != 2 || lon.GetCount() != lat.GetCount() ||
        land.GetCount() != lat.GetCount() || rateX < 1 || rateY < 1)
        return 0;
    const int r0 = posM * rangeM, q0 = posL * rangeL;
    // Counts the blocks that fit whole into the piece's range. With a range of 120 pixels, blocks
    // of 16 give (120 - 16) / 16 + 1 = 7 rows, though the piece may have 10 rows of cells.
    const int rows = rangeM * (posM + 1) - rateY < r0 ? 0 : (rangeM * (posM + 1) - rateY - r0) / rateY + 1;
    const int cols = rangeL * (posL + 1) - rateX < q0 ? 0 : (rangeL * (posL + 1) - rateX - q0) / rateX + 1;
    const float* la = lat.GetBuffer();
    const float* lo = lon.GetBuffer();
    const unsigned char* ld = land.GetBuffer();
    platform::ForEachChunk(static_cast<int64_t>(rows) * cols, wvproc::kPixelChunk, [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            const int cy = static_cast<int>(c / cols), cx = static_cast<int>(c % cols);
            const int r = r0 + cy * rateY, q = q0 + cx * rateX;
            double sumLat = 0.0, sumLon = 0.0, sumLand = 0.0;
            int count = 0;
            // The window starts at the block's first pixel, so windows overlap for blocks below 12
            // and cover only part of a block of 16. At the window's edge the mean is over the
            // pixels that exist.
            for (int y = r; y < r + kWindow && y < h; ++y) {
                for (int x = q; x < q + kWindow && x < w; ++x) {
                    const int64_t p = static_cast<int64_t>(y) * w + x;
                    sumLat += la[p];
                    sumLon += lo[p];
                    sumLand += ld[p];
                    ++count;
                }
            }
            // A later piece can reach past the image: in 120 rows, the second piece of blocks of 8
            // starts at row 80, and its sixth row of cells at 120.
            if (count == 0)
                continue;
            cellLon->Set2D(static_cast<float>(sumLon / count), cx, cy);
            cellLat->Set2D(static_cast<float>(sumLat / count), cx, cy);
            // The sum, not the mean: the bytes cannot cancel out, so it is zero only when every
            // pixel is zero, which is what the retrieval asks for.
            cellLand->Set2D(static_cast<float>(sumLand), cx, cy);
        }
    });
    return 1;
}

// Takes posL before posM, the reverse of MakeAverage. The key and the mask must cover the same
// pixels.
int WvProcL2Dust::RankBlocks(const WvArrayIDL<float>* key, const WvArrayIDL<unsigned char>* mask, int nx, int ny,
                             int rateX, int rateY, int posL, int posM, BlockRanks* ranks)
{
    if (!key || !mask || !ranks || nx < 1 || ny < 1 || rateX < 1 || rateY < 1 || rateX > kMaxBlock ||
        rateY > kMaxBlock || mask->GetDimCount() != 2 || key->GetCount() != mask->GetCount())
        return 0;
    const int w = mask->GetDim(0), h = mask->GetDim(1);
    const int64_t cells = static_cast<int64_t>(nx) * ny, places = static_cast<int64_t>(rateX) * rateY;
    ranks->nx = nx;
    ranks->ny = ny;
    ranks->rateX = rateX;
    ranks->rateY = rateY;
    ranks->x0 = posL * rateX * nx;
    ranks->y0 = posM * rateY * ny;
    ranks->width = w;
    // Left uninitialised: only the first count[c] places of a cell's slice are ever set, and
    // readers must stop there.
    ranks->order.reset(new (std::nothrow) unsigned char[static_cast<size_t>(cells * places)]);
    ranks->count.reset(new (std::nothrow) unsigned short[static_cast<size_t>(cells)]);
    if (!ranks->order || !ranks->count)
        return 0;
    const unsigned char* k = mask->GetBuffer();
    const float* by = key->GetBuffer();
    const int q0 = ranks->x0, p0 = ranks->y0;
    return wvproc::ForEachPixelChunk(cells, [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            const int cx = static_cast<int>(c % nx), cy = static_cast<int>(c / nx);
            const int q = q0 + cx * rateX, p = p0 + cy * rateY;
            unsigned char* ranked = ranks->order.get() + c * places;
            // The usable pixels in row order, then ranked with equal keys kept so.
            float keys[kMaxBlock * kMaxBlock];
            int n = 0;
            for (int y = p; y < p + rateY && y < h; ++y) {
                for (int x = q; x < q + rateX && x < w; ++x) {
                    const int64_t i = static_cast<int64_t>(y) * w + x;
                    if (k[i] != 1)
                        continue;
                    // Row 2, column 5 of a block 12 wide is place 2 * 12 + 5 = 29.
                    ranked[n] = static_cast<unsigned char>((y - p) * rateX + (x - q));
                    keys[n++] = by[i];
                }
            }
            SortRanked(keys, ranked, n);
            // A full block of 16 x 16 counts 256, one more than an unsigned char holds. A block
            // outside the image counts 0.
            ranks->count[c] = static_cast<unsigned short>(n);
        }
    }) ? 1 : 0;
}

// Fills plane band - 1 of the cells. Skipped cells are not touched, so the caller sets them to the
// fill value beforehand.
int WvProcL2Dust::MakeRefAll(int band, const WvArrayIDL<float>* reflectance, const BlockRanks& ranks,
                             WvArrayIDL<float>* cells)
{
    if (!reflectance || !cells || band < 1 || band > 8 || !ranks.order || !ranks.count ||
        cells->GetDimCount() != 3 || cells->GetDim(0) != ranks.nx || cells->GetDim(1) != ranks.ny ||
        reflectance->GetDimCount() != 2 || reflectance->GetDim(0) != ranks.width || ranks.rateX < 1 ||
        ranks.rateY < 1 || ranks.rateX > kMaxBlock || ranks.rateY > kMaxBlock)
        return 0;
    const int nx = ranks.nx, rateX = ranks.rateX, rateY = ranks.rateY, w = ranks.width;
    const int64_t places = static_cast<int64_t>(rateX) * rateY;
    // More usable pixels than this, or the block is skipped: 0, 5, 22, 50
    // and 88 for blocks 1, 4, 8, 12 and 16.
    const int threshold = (rateX * 50 * rateY / 12) / 12;
    const float* rho = reflectance->GetBuffer();
    // The offset of each place (y * rateX + x) of a block from its first
    // pixel, worked out once instead of a division per pixel and band.
    int64_t offsetOf[kMaxBlock * kMaxBlock];
    for (int at = 0; at < rateX * rateY; ++at)
        offsetOf[at] = static_cast<int64_t>(at / rateX) * w + at % rateX;
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(nx) * ranks.ny, [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            const int n = ranks.count[c];
            if (n <= threshold)
                continue;
            const int cx = static_cast<int>(c % nx), cy = static_cast<int>(c / nx);
            const int q = ranks.x0 + cx * rateX, p = ranks.y0 + cy * rateY;
            const unsigned char* ranked = ranks.order.get() + c * places;
            const float* first = rho + static_cast<int64_t>(p) * w + q;
            // Keeps the middle half of the ranking: n = 100 takes 25 to 74, n = 6 takes 1 to 3.
            // Below five all pixels count, since n = 1 would leave an empty range and a division
            // by zero; among the modes' sizes only block 1 gets here with so few.
            const int lo = n < 5 ? 0 : static_cast<int>(0.25 * n);
            const int hi = n < 5 ? n : static_cast<int>(0.75 * n);
            float sum = 0.0f;
            // The order is that of the key band, so the quarters left out are its darkest and
            // brightest pixels, not this band's.
            for (int j = lo; j < hi; ++j)
                sum += first[offsetOf[ranked[j]]];
            cells->Set3D(sum / static_cast<float>(hi - lo), cx, cy, band - 1);
        }
    }) ? 1 : 0;
}

// Gives each pixel the value of the cell its block belongs to. A source that is not a valid
// two-dimensional mosaic is no error: the whole target becomes fill.
int WvProcL2Dust::ExpandByBlock(const WvArrayIDL<float>* source, WvArrayIDL<float>* target, int nCols, int nRows,
                                int blockX, int blockY, float fill)
{
    if (!source || !target || !target->IsValid() || target->GetDimCount() != 2 || blockX < 1 || blockY < 1)
        return 0;
    const int w = target->GetDim(0);
    float* out = target->GetBuffer();
    // A pixel of no cell, or of a cell the mosaic does not have, is no
    // retrieval: the cells with a value are the first `rows` x `cols`.
    const bool mosaic = source->IsValid() && source->GetDimCount() == 2;
    const int sourceW = mosaic ? source->GetDim(0) : 0;
    const int64_t rows = mosaic ? std::min(nRows, source->GetDim(1)) : 0;
    // In a window 120 wide with blocks of 16, 7 columns cover 112 pixels; the last 8 get the fill
    // value.
    const int64_t covered = std::max<int64_t>(0, static_cast<int64_t>(std::min(nCols, sourceW)) * blockX);
    // Row pieces, a cell's value a run of pixels: no division per pixel.
    return wvproc::ForEachPixelChunk(target->GetCount(), [&](int64_t begin, int64_t end) {
        // A chunk can start and end inside a row. With a width of 100, a chunk from 250 begins in
        // row 2 at column 50 and goes on row by row.
        for (int64_t p = begin; p < end;) {
            const int64_t y = p / w, first = p - y * w;
            const int64_t last = std::min<int64_t>(w, first + (end - p));
            float* row = out + y * w;
            int64_t x = first;
            if (y / blockY < rows) {
                const float* cells = source->GetBuffer() + (y / blockY) * sourceW;
                // The first run is shorter when the piece starts inside a cell; after it each run
                // ends at a cell border, at the covered width or at the end of the piece.
                for (int64_t j = first / blockX; x < std::min(last, covered); ++j) {
                    const int64_t stop = std::min({last, covered, (j + 1) * blockX});
                    std::fill(row + x, row + stop, cells[j]);
                    x = stop;
                }
            }
            // Takes what the cells left over: the whole piece in a row without cells, else the
            // part beyond the covered width.
            std::fill(row + x, row + last, fill);
            p += last - first;
        }
    }) ? 1 : 0;
}

// Fraction of step k in class c, in steps of 0.1 from the class's first value: step 2 of class 1
// is 0.25 + 0.2 = 0.45 if the class has that many steps. Anything out of range gives fill.
float WvProcL2Dust::FineModeFraction(int k, int c, float fill)
{
    static constexpr float kFirst[4] = {0.15f, 0.25f, 0.25f, 0.35f};
    if (c < 0 || c > 3 || k < 0 || k >= WvDustLut::kClassSteps[c])
        return fill;
    return kFirst[c] + 0.1f * static_cast<float>(k);
}

// The class array carries no row length of its own here: its count must be a whole number of rows
// of mosaicWidth.
int WvProcL2Dust::MakeFMFFromIndex(int mosaicWidth, const WvArrayIDL<float>* fmfIndex,
                                   const WvArrayIDL<float>* ssaClass, WvArrayIDL<float>* target, float fill)
{
    if (!fmfIndex || !ssaClass || !target || !ssaClass->IsValid() || mosaicWidth < 1 ||
        ssaClass->GetCount() % mosaicWidth != 0)
        return 0;
    const int hm = ssaClass->GetCount() / mosaicWidth;
    if (!target->Create2D(mosaicWidth, hm))
        return 0;
    float* out = target->GetBuffer();
    const float* cls = ssaClass->GetBuffer();
    for (int i = 0; i < target->GetCount(); ++i) {
        // Set first, so each early exit below leaves the cell as no retrieval.
        out[i] = fill;
        if (cls[i] == fill || !std::isfinite(cls[i]))
            continue;
        const int c = static_cast<int>(cls[i]);
        // The retrieval keeps a best step for each class in its own plane; only the plane of the
        // class chosen for this cell counts.
        const float step = fmfIndex->Get3D(i % mosaicWidth, i / mosaicWidth, c);
        if (step == fill || !std::isfinite(step))
            continue;
        out[i] = FineModeFraction(static_cast<int>(step), c, fill);
    }
    return 1;
}
