#include "WvProc/WvDustRetrieval.h"

#include "WvProc/WvDustCorners.h"
#include "WvProc/WvPixelLoop.h"

#include <platform/bigblock.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kDustBands = WvDustLut::kBands;
constexpr int kNodes = WvDustLut::kTauNodes;
constexpr int kDustModels = WvDustLut::kModels;
constexpr int kClasses = 4;
constexpr int kMaxSteps = 9;
constexpr float kNone = 999.0f;  // start of every minimum search
constexpr int kPixelsAtOnce = static_cast<int>(wvproc::kPixelChunk);
constexpr int kFirstPassBand = 4;  // the first pass judges models on bands 5 to 8
// Cells handed out at once: a cell's inversions cost as much as thousands
// of pixels, and a batch of cells in chunks of kPixelsAtOnce left cores idle.
constexpr int64_t kCellChunk = 1024;

// Band optical thickness from the nine node reflectances of one band and
// model: the first interval that strictly brackets r, or the last when r
// is above the last node; the first or last interval extrapolated.
float InvertBand(const float* node, float r, float fill)
{
    int k = -1;
    for (int a = 0; a < kNodes - 1; ++a) {
        if (node[a] != fill && node[a + 1] != fill && node[a] < r && r < node[a + 1]) {
            k = a;
            break;
        }
    }
    if (node[kNodes - 1] < r)
        k = kNodes - 1;
    if (k < 1)
        k = 0;
    if (k > kNodes - 2)
        k = kNodes - 2;
    const float* tau = WvDustLut::kTauNode;
    return (r - node[k]) * (tau[k + 1] - tau[k]) / (node[k + 1] - node[k]) + tau[k];
}

struct Batch {
    const int* cell;        // flat cell indices of the batch
    const float* measured;  // [cell][band]
    float* tau;             // [cell][band][model]
};

// Band optical thicknesses of models first..last, bands firstBand..8 (0..7),
// for cells [begin, end) of the list `which` (positions in the batch).
void InvertModels(const WvDustLut& lut, const WvDustCells& in, const Batch& batch, const int* which, int64_t begin,
                  int64_t end, int first, int last, int firstBand, float fill)
{
    // Cells four at a time; the last of the chunk, fewer than four, one at a time.
    WvDustCorners4 corners[kPixelsAtOnce / 4];
    WvDustCorners rest[3];
    float node[kPixelsAtOnce][kNodes];
    const int n = static_cast<int>(end - begin), fours = n / 4;
    const float* ts = in.solarZenith->GetBuffer();
    const float* tv = in.satelliteZenith->GetBuffer();
    const float* phi = in.relativeAzimuth->GetBuffer();
    const auto cell = [&](int j) { return batch.cell[which[begin + j]]; };
    for (int q = 0; q < fours; ++q) {
        const int c[4] = {cell(4 * q), cell(4 * q + 1), cell(4 * q + 2), cell(4 * q + 3)};
        corners[q].Set(WvFloats4{tv[c[0]], tv[c[1]], tv[c[2]], tv[c[3]]},
                       WvFloats4{phi[c[0]], phi[c[1]], phi[c[2]], phi[c[3]]},
                       WvFloats4{ts[c[0]], ts[c[1]], ts[c[2]], ts[c[3]]});
    }
    for (int j = 4 * fours; j < n; ++j)
        rest[j - 4 * fours].Set(tv[cell(j)], phi[cell(j)], ts[cell(j)]);
    for (int m = first; m <= last; ++m) {
        for (int b = firstBand; b < kDustBands; ++b) {
            for (int a = 0; a < kNodes; ++a) {
                const float* slice = lut.MergedSlice(a, b, m);
                for (int q = 0; q < fours; ++q) {
                    const WvFloats4 v = corners[q].At(slice);
                    for (int l = 0; l < 4; ++l)
                        node[4 * q + l][a] = v[l];
                }
                for (int j = 4 * fours; j < n; ++j)
                    node[j][a] = rest[j - 4 * fours].At(slice);
            }
            for (int j = 0; j < n; ++j) {
                const int i = which[begin + j];
                batch.tau[(static_cast<int64_t>(i) * kDustBands + b) * kDustModels + m] =
                    InvertBand(node[j], batch.measured[static_cast<int64_t>(i) * kDustBands + b], fill);
            }
        }
    }
}

// Lowest step whose spread is the smallest real one (below 999), or -1.
int BestStep(const float* z, int steps, float fill, float* best)
{
    float y = kNone;
    for (int f = 0; f < steps; ++f)
        if (z[f] != fill && z[f] < y)
            y = z[f];
    *best = y;
    if (!(y < kNone))
        return -1;
    for (int f = 0; f < steps; ++f)
        if (z[f] == y)
            return f;
    return -1;
}

// Where a cell's results go: AOT, the step of each class (one plane per
// class) and the SSA class, each a plane of cells values.
struct Outputs {
    float* aot;
    float* step;
    float* cls;
    int64_t cells;
};

// First pass over cell i of the batch, whose class-0 thicknesses on bands 5
// to 8 are worked out: the step whose four bands agree best gives the
// step, the band-8 AOT and class 0.
void FirstPassCell(const Batch& batch, int64_t i, float fill, const Outputs& out)
{
    const float* t = batch.tau + i * kDustBands * kDustModels;
    float z[kMaxSteps];
    for (int f = 0; f < WvDustLut::kClassSteps[0]; ++f) {
        float mean = 0.0f;
        for (int b = kFirstPassBand; b < kDustBands; ++b)
            mean += t[b * kDustModels + f];
        mean /= 4.0f;
        float sum = 0.0f;
        for (int b = kFirstPassBand; b < kDustBands; ++b)
            sum += (t[b * kDustModels + f] - mean) * (t[b * kDustModels + f] - mean);
        z[f] = std::sqrt(sum / 3.0f);
    }
    float y;
    const int f = BestStep(z, WvDustLut::kClassSteps[0], fill, &y);
    if (f < 0)
        return;
    const int c = batch.cell[i];
    out.step[c] = static_cast<float>(f);
    out.aot[c] = t[(kDustBands - 1) * kDustModels + f];
    out.cls[c] = 0.0f;
}

// Second pass over cell i of the batch, whose thicknesses of classes 1 to 3
// on every band are worked out: each class's best step, the AOT as the mean
// of the three models that agree best, and the class that agrees best.
void SecondPassCell(const Batch& batch, int i, float fill, const Outputs& out)
{
    const float* t = batch.tau + static_cast<int64_t>(i) * kDustBands * kDustModels;
    float z[kClasses * kMaxSteps], x[kClasses * kMaxSteps], y[kClasses];
    for (int k = 0; k < kClasses * kMaxSteps; ++k)
        z[k] = x[k] = fill;
    const int c0 = batch.cell[i];
    for (int c = 1; c < kClasses; ++c) {
        for (int f = 0; f < WvDustLut::kClassSteps[c]; ++f) {
            const int m = WvDustLut::kClassOffset[c] + f;
            x[f + kMaxSteps * c] = t[(kDustBands - 1) * kDustModels + m];
            int count = 0;
            float mean = 0.0f;
            for (int b = 0; b < kDustBands; ++b) {
                const float v = t[b * kDustModels + m];
                if (v != fill && std::isfinite(v)) {
                    mean += v;
                    ++count;
                }
            }
            mean /= static_cast<float>(count);
            float sum = 0.0f;
            for (int b = 0; b < kDustBands; ++b) {
                const float v = t[b * kDustModels + m];
                if (v != fill && std::isfinite(v))
                    sum += (v - mean) * (v - mean);
            }
            z[f + kMaxSteps * c] = std::sqrt(sum / static_cast<float>(count - 1));
        }
        const int f = BestStep(z + kMaxSteps * c, WvDustLut::kClassSteps[c], fill, &y[c]);
        if (f >= 0)
            out.step[c0 + out.cells * c] = static_cast<float>(f);
    }
    // The three models that agree best, in order of spread (ties: the lower
    // entry); entries without a real spread (missing steps, NaN) never count.
    int best[3];
    int found = 0;
    bool used[kClasses * kMaxSteps] = {};
    for (; found < 3; ++found) {
        int pick = -1;
        for (int k = 0; k < kClasses * kMaxSteps; ++k)
            if (!used[k] && z[k] != fill && z[k] < kNone && (pick < 0 || z[k] < z[pick]))
                pick = k;
        if (pick < 0)
            break;
        used[pick] = true;
        best[found] = pick;
    }
    if (found > 0) {
        float sum = 0.0f;
        for (int k = 0; k < found; ++k)
            sum += x[best[k]];
        out.aot[c0] = sum / static_cast<float>(found);
    }
    float yBest = kNone;
    int cls = -1;
    for (int c = 1; c < kClasses; ++c)
        if (y[c] < yBest) {
            yBest = y[c];
            cls = c;
        }
    if (cls > 0)
        out.cls[c0] = static_cast<float>(cls);
}

// True when every input is there and has one value per cell (eight per
// cell for the reflectance).
bool InputsFit(const WvDustLut& lut, const WvDustCells& in)
{
    if (!in.reflectance || !in.land || !in.solarZenith || !in.satelliteZenith || !in.relativeAzimuth ||
        !in.scattering || !lut.MergedSlice(0, 0, 0))
        return false;
    const int cells = in.land->GetDim(0) * in.land->GetDim(1);
    const WvArrayIDL<float>* perCell[] = {in.land, in.solarZenith, in.satelliteZenith, in.relativeAzimuth,
                                          in.scattering};
    for (const WvArrayIDL<float>* a : perCell)
        if (!a->IsValid() || a->GetCount() != cells)
            return false;
    return cells != 0 && in.reflectance->IsValid() && in.reflectance->GetCount() == cells * kDustBands;
}

// The cells whose geometry, surface and eight reflectances allow a
// retrieval, in flat order: judged on every core into a flag per cell,
// then listed. False when memory runs out or the work is stopped.
bool ListValidCells(const WvDustCells& in, int cells, float fill, std::vector<int>* valid)
{
    try {
        valid->reserve(static_cast<size_t>(cells));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const platform::BigBuffer<unsigned char> usable = platform::MakeBigBuffer<unsigned char>(cells);
    if (!usable)
        return false;
    const float* refl = in.reflectance->GetBuffer();
    const float* ts = in.solarZenith->GetBuffer();
    const float* theta = in.scattering->GetBuffer();
    const float* land = in.land->GetBuffer();
    if (!wvproc::ForEachPixelChunk(cells, [&](int64_t begin, int64_t end) {
            for (int64_t c = begin; c < end; ++c) {
                bool ok = ts[c] < WvDustRetrieval::kMaxSolarZenith && theta[c] > WvDustRetrieval::kMinScattering &&
                          land[c] == 0.0f;
                for (int b = 0; b < kDustBands && ok; ++b) {
                    const float r = refl[c + static_cast<int64_t>(cells) * b];
                    ok = r != fill && std::isfinite(r);
                }
                usable[c] = ok ? 1 : 0;
            }
        }))
        return false;
    for (int c = 0; c < cells; ++c)
        if (usable[c])
            valid->push_back(c);
    return true;
}

}  // namespace

int WvDustRetrieval::Retrieve(const WvDustLut& lut, const WvDustCells& in, float fill, WvArrayIDL<float>* aot,
                              WvArrayIDL<float>* fmfStep, WvArrayIDL<float>* ssaClass)
{
    if (!aot || !fmfStep || !ssaClass || !InputsFit(lut, in))
        return 0;
    const int nx = in.land->GetDim(0), ny = in.land->GetDim(1), cells = nx * ny;
    if (!aot->Create2D(nx, ny) || !fmfStep->Create3D(nx, ny, kClasses) || !ssaClass->Create2D(nx, ny))
        return 0;
    for (WvArrayIDL<float>* a : {aot, fmfStep, ssaClass})
        for (int i = 0; i < a->GetCount(); ++i)
            a->GetBuffer()[i] = fill;
    std::vector<int> valid;
    if (!ListValidCells(in, cells, fill, &valid))
        return 0;

    // Every value of a batch the passes read is written first: the
    // buffers need no clearing.
    const size_t most = std::min<size_t>(kBatch, valid.size());
    const platform::BigBuffer<float> measured = platform::MakeBigBuffer<float>(most * kDustBands);
    const platform::BigBuffer<float> tau = platform::MakeBigBuffer<float>(most * kDustBands * kDustModels);
    if (!valid.empty() && (!measured || !tau))
        return 0;
    const float* refl = in.reflectance->GetBuffer();
    const Outputs out{aot->GetBuffer(), fmfStep->GetBuffer(), ssaClass->GetBuffer(), cells};
    std::vector<int> order, high;
    for (size_t first = 0; first < valid.size(); first += kBatch) {
        const int n = static_cast<int>(std::min<size_t>(kBatch, valid.size() - first));
        try {
            order.resize(static_cast<size_t>(n));
            high.reserve(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            return 0;
        }
        const Batch batch{valid.data() + first, measured.get(), tau.get()};
        if (!wvproc::ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
                for (int64_t i = begin; i < end; ++i) {
                    order[static_cast<size_t>(i)] = static_cast<int>(i);
                    for (int b = 0; b < kDustBands; ++b)
                        measured[i * kDustBands + b] = refl[batch.cell[i] + static_cast<int64_t>(cells) * b];
                }
            }))
            return 0;

        // First pass: class 0 on bands 5 to 8 (bands 1 to 4 of class 0 are
        // never read: not worked out).
        const bool done = wvproc::ForEachPixelChunk(n, kCellChunk, [&](int64_t begin, int64_t end) {
            InvertModels(lut, in, batch, order.data(), begin, end, 0, WvDustLut::kClassSteps[0] - 1, kFirstPassBand,
                         fill);
            for (int64_t i = begin; i < end; ++i)
                FirstPassCell(batch, i, fill, out);
        });
        if (!done)
            return 0;

        high.clear();
        for (int i = 0; i < n; ++i)
            if (out.aot[batch.cell[i]] > kSecondPassAot)
                high.push_back(i);
        if (high.empty())
            continue;

        // Second pass: classes 1 to 3 on every band, for the high cells.
        const bool second = wvproc::ForEachPixelChunk(static_cast<int64_t>(high.size()), kCellChunk,
                                                      [&](int64_t begin, int64_t end) {
            InvertModels(lut, in, batch, high.data(), begin, end, WvDustLut::kClassOffset[1], kDustModels - 1, 0, fill);
            for (int64_t h = begin; h < end; ++h)
                SecondPassCell(batch, high[static_cast<size_t>(h)], fill, out);
        });
        if (!second)
            return 0;
    }
    return 1;
}
