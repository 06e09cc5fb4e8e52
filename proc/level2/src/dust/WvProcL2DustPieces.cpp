#include "WvProc/WvDustLut.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2Dust.h"

#include <cmath>

namespace {

constexpr int kWindow = 12;    // pixels averaged for a cell's position, whatever the block
constexpr int kMaxBlock = 16;  // the largest block of any mode

// Ascending by key, equal keys in their order, NaNs last.
bool Before(float a, float b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

}  // namespace

int WvProcL2Dust::MakeAverage(WvArrayIDL<float>& lat, WvArrayIDL<float>& lon, WvArrayIDL<float>& land,
                              WvArrayIDL<float>* cellLon, WvArrayIDL<float>* cellLat, WvArrayIDL<float>* cellLand,
                              int posM, int rangeM, int rateY, int posL, int rangeL, int rateX)
{
    const int w = lat.GetDim(0), h = lat.GetDim(1);
    if (!cellLon || !cellLat || !cellLand || lat.GetDimCount() != 2 || lon.GetCount() != lat.GetCount() ||
        land.GetCount() != lat.GetCount() || rateX < 1 || rateY < 1)
        return 0;
    const int r0 = posM * rangeM, q0 = posL * rangeL;
    const int rows = rangeM * (posM + 1) - rateY < r0 ? 0 : (rangeM * (posM + 1) - rateY - r0) / rateY + 1;
    const int cols = rangeL * (posL + 1) - rateX < q0 ? 0 : (rangeL * (posL + 1) - rateX - q0) / rateX + 1;
    const float* la = lat.GetBuffer();
    const float* lo = lon.GetBuffer();
    const float* ld = land.GetBuffer();
    platform::ForEachChunk(static_cast<int64_t>(rows) * cols, wvproc::kPixelChunk, [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            const int cy = static_cast<int>(c / cols), cx = static_cast<int>(c % cols);
            const int r = r0 + cy * rateY, q = q0 + cx * rateX;
            double sumLat = 0.0, sumLon = 0.0, sumLand = 0.0;
            int count = 0;
            for (int y = r; y < r + kWindow && y < h; ++y) {
                for (int x = q; x < q + kWindow && x < w; ++x) {
                    const int64_t p = static_cast<int64_t>(y) * w + x;
                    sumLat += la[p];
                    sumLon += lo[p];
                    sumLand += ld[p];
                    ++count;
                }
            }
            if (count == 0)
                continue;
            cellLon->Set2D(static_cast<float>(sumLon / count), cx, cy);
            cellLat->Set2D(static_cast<float>(sumLat / count), cx, cy);
            cellLand->Set2D(static_cast<float>(sumLand), cx, cy);
        }
    });
    return 1;
}

int WvProcL2Dust::MakeRefAll(int band, const WvArrayIDL<float>* reflectance, const WvArrayIDL<float>* key,
                             WvArrayIDL<float>* cells, const WvArrayIDL<unsigned char>* mask, int rateX, int rateY,
                             int posL, int posM)
{
    if (!reflectance || !key || !cells || !mask || band < 1 || band > 8 || rateX < 1 || rateY < 1 ||
        rateX > kMaxBlock || rateY > kMaxBlock || cells->GetDimCount() != 3 || mask->GetDimCount() != 2 ||
        reflectance->GetCount() != mask->GetCount() || key->GetCount() != mask->GetCount())
        return 0;
    const int nx = cells->GetDim(0), ny = cells->GetDim(1);
    const int w = mask->GetDim(0), h = mask->GetDim(1);
    const int q0 = posL * rateX * nx, p0 = posM * rateY * ny;
    // More usable pixels than this, or the block is skipped: 0, 5, 22, 50
    // and 88 for blocks 1, 4, 8, 12 and 16.
    const int threshold = (rateX * 50 * rateY / 12) / 12;
    const unsigned char* k = mask->GetBuffer();
    const float* rho = reflectance->GetBuffer();
    const float* order = key->GetBuffer();
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(nx) * ny, [&](int64_t begin, int64_t end) {
        int64_t ranked[kMaxBlock * kMaxBlock];
        for (int64_t c = begin; c < end; ++c) {
            const int cx = static_cast<int>(c % nx), cy = static_cast<int>(c / nx);
            const int q = q0 + cx * rateX, p = p0 + cy * rateY;
            int n = 0;
            for (int y = p; y < p + rateY && y < h; ++y) {
                for (int x = q; x < q + rateX && x < w; ++x) {
                    const int64_t i = static_cast<int64_t>(y) * w + x;
                    if (k[i] != 1)
                        continue;
                    // Insertion keeps equal keys in row order.
                    int at = n++;
                    while (at > 0 && Before(order[i], order[ranked[at - 1]])) {
                        ranked[at] = ranked[at - 1];
                        --at;
                    }
                    ranked[at] = i;
                }
            }
            if (n <= threshold)
                continue;
            const int lo = n < 5 ? 0 : static_cast<int>(0.25 * n);
            const int hi = n < 5 ? n : static_cast<int>(0.75 * n);
            float sum = 0.0f;
            for (int j = lo; j < hi; ++j)
                sum += rho[ranked[j]];
            cells->Set3D(sum / static_cast<float>(hi - lo), cx, cy, band - 1);
        }
    }) ? 1 : 0;
}

int WvProcL2Dust::ExpandByBlock(const WvArrayIDL<float>* source, WvArrayIDL<float>* target, int nCols, int nRows,
                                int blockX, int blockY, float fill)
{
    if (!source || !target || !target->IsValid() || target->GetDimCount() != 2 || blockX < 1 || blockY < 1)
        return 0;
    const int w = target->GetDim(0), h = target->GetDim(1);
    float* out = target->GetBuffer();
    for (int p = 0; p < target->GetCount(); ++p)
        out[p] = fill;
    for (int i = 0; i < nRows; ++i) {
        for (int j = 0; j < nCols; ++j) {
            // A cell the mosaic does not have is no retrieval.
            const float v = source->IsInside2D(j, i) ? source->Get2D(j, i) : fill;
            for (int y = blockY * i; y < blockY * (i + 1) && y < h; ++y)
                for (int x = blockX * j; x < blockX * (j + 1) && x < w; ++x)
                    out[static_cast<int64_t>(y) * w + x] = v;
        }
    }
    return 1;
}

float WvProcL2Dust::FineModeFraction(int k, int c, float fill)
{
    static constexpr float kFirst[4] = {0.15f, 0.25f, 0.25f, 0.35f};
    if (c < 0 || c > 3 || k < 0 || k >= WvDustLut::kClassSteps[c])
        return fill;
    return kFirst[c] + 0.1f * static_cast<float>(k);
}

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
        out[i] = fill;
        if (cls[i] == fill || !std::isfinite(cls[i]))
            continue;
        const int c = static_cast<int>(cls[i]);
        const float step = fmfIndex->Get3D(i % mosaicWidth, i / mosaicWidth, c);
        if (step == fill || !std::isfinite(step))
            continue;
        out[i] = FineModeFraction(static_cast<int>(step), c, fill);
    }
    return 1;
}
