/*
 * Computes the L3_GPP and L3_NPP products of a day. CalcZeu first averages absorption and
 * backscatter at 490 nm over the hourly radiances and turns the means into a depth for each pixel.
 * CalcGPP and CalcNPP then combine that depth with SST, PAR, day length and chlorophyll,
 * independently of each other. GenerateL2 runs these steps in order, and a failure in any of them
 * ends the run before the products are written.
 */
#include "WvProc/WvProcL2PP.h"

#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvOceanOptics.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmPP.h"

#include "L3Products.h"

#include <platform/bigblock.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL2PP, WvProcL2)

WvProcL2PP::WvProcL2PP(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 PP]";
}

WvProcL2PP::~WvProcL2PP() { DestroyForDeletion(); }

int WvProcL2PP::Create(int bands, int width, int height, CString parameterFile, HourlyList* hourly,
                       WvDataSetL2* level3, WvDataSetL2* l3p, const int start[2], const int edge[2])
{
    // The buffers are the window's: a window of another size would be
    // read and written past its end.
    if (start == nullptr || edge == nullptr || edge[0] != width || edge[1] != height || width <= 0 || height <= 0)
        return 0;
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_pHourly = hourly;
    m_pL3 = level3;
    m_pL3P = l3p;
    return 1;
}

int WvProcL2PP::GenerateL2()
{
    using namespace WvProductId;
    if (m_pL3 == nullptr || m_pL3P == nullptr || m_pHourly == nullptr) {
        SendErrorLoadImage("L3_GPP or L3_NPP", -1);
        return 0;
    }
    // One fill value serves the depth, GPP and NPP, so a missing value can be recognised by the
    // same comparison in each step.
    const float fill = m_pL3->GetProductFillValueF(L3_GPP);
    auto parm = ReadParameterRecord<WvDataParmPP>();
    if (!parm)
        return 0;
    L3Products products(m_nStart, m_nEdge);
    // The depth is kept in a buffer created under the L3_KD id. It is an intermediate here: this
    // method writes GPP and NPP only.
    float* zeu = products.Create(m_pL3, L3_KD);
    if (zeu == nullptr) {
        SendErrorCreateImage("L3_KD", -1);
        return 0;
    }
    if (!CalcZeu(*parm, m_pHourly, zeu, fill))
        return 0;
    // The order of this table fixes the meaning of in[0] to in[3], which are given their names
    // after the loop. A change here must be made there too.
    const struct {
        WvDataSetL2* set;
        int id;
        const char* name;
    } inputs[4] = {{m_pL3P, L3P_SST, "L3P_SST"},
                   {m_pL3P, L3P_PAR, "L3P_PAR"},
                   {m_pL3P, L3P_DL, "L3P_DL"},
                   {m_pL3, L3_CHL, "L3_CHL"}};
    const float* in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i] = products.Read(inputs[i].set, inputs[i].id);
        if (in[i] == nullptr) {
            SendErrorLoadImage(inputs[i].name, -1);
            return 0;
        }
    }
    const float *sst = in[0], *par = in[1], *dayLength = in[2], *chl = in[3];
    // Buffers a previous run may have left go first.
    m_pL3->RemoveProduct(L3_GPP);
    m_pL3->RemoveProduct(L3_NPP);
    float* gpp = products.Create(m_pL3, L3_GPP);
    float* npp = products.Create(m_pL3, L3_NPP);
    if (gpp == nullptr || npp == nullptr) {
        SendErrorCreateImage("L3_GPP or L3_NPP", -1);
        return 0;
    }
    // Both are computed before either is written, so a failed calculation leaves neither product
    // in the file. A failed write of NPP, however, comes after GPP has been written.
    if (!CalcGPP(*parm, gpp, sst, par, dayLength, chl, zeu, fill) ||
        !CalcNPP(*parm, npp, sst, par, dayLength, chl, zeu, fill))
        return 0;
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [CHL]=%f [DL]=%f [PAR]=%f [ZEU]=%f >> [GPP]=%f [NPP]=%f", c / m_nXSize,
                   c % m_nXSize, static_cast<double>(chl[c]), static_cast<double>(dayLength[c]),
                   static_cast<double>(par[c]), static_cast<double>(zeu[c]), static_cast<double>(gpp[c]),
                   static_cast<double>(npp[c]));
    if (!m_pL3->WriteProduct(L3_GPP, m_nStart, m_nEdge, gpp)) {
        SendWriteFailure("L3_GPP", -1);
        return 0;
    }
    if (!m_pL3->WriteProduct(L3_NPP, m_nStart, m_nEdge, npp)) {
        SendWriteFailure("L3_NPP", -1);
        return 0;
    }
    if (L3Products::OnlyFill(gpp, static_cast<size_t>(m_nXSize) * m_nYSize, fill))
        SendProgress("L3_GPP and L3_NPP hold fill only: no pixel has chlorophyll, SST, PAR and day length");
    return 1;
}

namespace {

using wvproc::ocean::kQaaBands;

// Rows of the hourly radiances read at a time: the next block is read
// while this one is computed, and whole-grid radiances are never held.
constexpr int64_t kBlockPixels = int64_t{1} << 22;

// A run of whole rows from one hour, with firstRow counted from the top of the window and not of
// the file.
struct Block {
    int hour;
    int firstRow;
    int rows;
};

// The five radiances of a block, each band's rows one after the other.
struct BlockBands {
    // Value j of band k lies at k * pixels + j, where pixels is the size of the block actually
    // read. A short last block is therefore packed closer than the buffer would allow.
    platform::BigBuffer<float> values;
    float fill = 0.0f;
};

}  // namespace

// Fills zeu from the hourly sets and returns 0 on a stop, a missing hour or a failed read. Every
// hour must be present and readable, but a pixel needs only one usable sample. Memory stays
// bounded by two blocks of radiances beside the three window-sized sums.
int WvProcL2PP::CalcZeu(const WvDataParmPP& parm, HourlyList* hourly, float* zeu, float fill)
{
    const size_t n = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    // Whole rows that fit the block size, at least one and at most the window's height. A width of
    // 5000 gives 4194304 / 5000 = 838 rows, so 3000 rows are split into 838, 838, 838 and 486.
    const int blockRows = static_cast<int>(std::clamp<int64_t>(kBlockPixels / m_nXSize, 1, m_nYSize));
    const size_t blockPixels = static_cast<size_t>(blockRows) * static_cast<size_t>(m_nXSize);
    // Every sample adds to a, bb and the count together: one count serves both.
    const platform::BigBuffer<float> aSum = platform::MakeBigBuffer<float>(n);
    const platform::BigBuffer<float> bbSum = platform::MakeBigBuffer<float>(n);
    const platform::BigBuffer<float> count = platform::MakeBigBuffer<float>(n);
    BlockBands bands[2];
    for (BlockBands& b : bands)
        b.values = platform::MakeBigBuffer<float>(blockPixels * kQaaBands);
    if (zeu == nullptr || !aSum || !bbSum || !count || !bands[0].values || !bands[1].values) {
        SendErrorCreateImage("a3 or Bb3 or sum or cnt", -1);
        return 0;
    }
    // The sums are added to in place, so they must start from zero.
    if (!wvproc::ForEachPixelChunk(static_cast<int64_t>(n), [&](int64_t begin, int64_t end) {
            std::fill(aSum.get() + begin, aSum.get() + end, 0.0f);
            std::fill(bbSum.get() + begin, bbSum.get() + end, 0.0f);
            std::fill(count.get() + begin, count.get() + end, 0.0f);
        }))
        return 0;

    std::vector<WvDataSetL2*> sets;
    for (POSITION pos = hourly->GetHeadPosition(); pos != nullptr;)
        sets.push_back(hourly->GetNext(pos));
    std::vector<Block> blocks;
    // Blocks are listed hour by hour and stop at the first null set, where the loop below gives up
    // as well.
    for (size_t h = 0; h < sets.size() && sets[h] != nullptr; ++h)
        for (int row = 0; row < m_nYSize; row += blockRows)
            blocks.push_back({static_cast<int>(h), row, std::min(blockRows, m_nYSize - row)});
    // The hourly sets are only touched by the read under way.
    auto read = [this, &sets, &blocks, &bands](size_t k) {
        const Block& block = blocks[k];
        BlockBands& into = bands[k % 2];
        WvDataSetL2* set = sets[static_cast<size_t>(block.hour)];
        // The block's first row is added to the window's start, since the set expects positions in
        // its own grid.
        int start[2] = {m_nStart[0], m_nStart[1] + block.firstRow}, edge[2] = {m_nEdge[0], block.rows};
        const size_t pixels = static_cast<size_t>(block.rows) * static_cast<size_t>(m_nXSize);
        for (int band = 0; band < kQaaBands; ++band)
            if (set->ReadProduct(WvProductId::L2A_NLW + band, start, edge, into.values.get() + band * pixels) ==
                nullptr)
                return false;
        // The fill value of the first radiance is used for all the bands of the block.
        into.fill = set->GetProductFillValueF(WvProductId::L2A_NLW);
        return true;
    };
    std::future<bool> reading;
    if (!blocks.empty())
        reading = std::async(std::launch::async, read, 0);
    size_t nextBlock = 0;
    for (size_t h = 0; h < sets.size(); ++h) {
        // The read under way uses sets, blocks and bands of this call, so it has to end before
        // they go.
        if (IsForceStop() || sets[h] == nullptr) {
            if (reading.valid())
                reading.wait();
            return 0;
        }
        for (; nextBlock < blocks.size() && blocks[nextBlock].hour == static_cast<int>(h); ++nextBlock) {
            const bool readOk = reading.get();
            // The next read starts before this block is computed, so loading and computing
            // overlap. After a failed read none is started, and the error return has nothing to
            // wait for.
            if (readOk && nextBlock + 1 < blocks.size())
                reading = std::async(std::launch::async, read, nextBlock + 1);
            if (!readOk) {
                SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Failed to calculate IOP");
                return 0;
            }
            const Block& block = blocks[nextBlock];
            const BlockBands& from = bands[nextBlock % 2];
            const int64_t pixels = static_cast<int64_t>(block.rows) * m_nXSize;
            // Places the block in the window-sized sums: first row 838 at width 5000 starts at
            // element 4190000.
            const size_t offset = static_cast<size_t>(block.firstRow) * static_cast<size_t>(m_nXSize);
            const float* band = from.values.get();
            const float bandFill = from.fill;
            float *a = aSum.get() + offset, *bb = bbSum.get() + offset, *c = count.get() + offset;
            if (!wvproc::ForEachPixelChunk(pixels, [=](int64_t begin, int64_t end) {
                    for (int64_t j = begin; j < end; ++j) {
                        float pixel[kQaaBands];
                        for (int k = 0; k < kQaaBands; ++k)
                            pixel[k] = band[k * pixels + j];
                        float a490, bb490;
                        // A pixel without a usable result adds neither to the sums nor to the
                        // count, so it does not pull the mean down.
                        if (!wvproc::ocean::Iop490(pixel, bandFill, a490, bb490))
                            continue;
                        a[j] += a490;
                        bb[j] += bb490;
                        c[j] += 1.0f;
                    }
                })) {
                if (reading.valid())
                    reading.wait();
                return 0;
            }
        }
    }
    float z[4];
    for (int i = 0; i < 4; ++i)
        z[i] = parm.GetZeu(i);
    // Pixels whose means give no depth any water has are counted in the log.
    std::atomic<int64_t> outOfRange{0};
    const bool done = wvproc::ForEachPixelChunk(static_cast<int64_t>(n), [&](int64_t begin, int64_t end) {
        int64_t rejected = 0;
        for (int64_t p = begin; p < end; ++p) {
            // The mean over the hours that gave a value: a sum of 0.3 from 3 samples gives 0.1,
            // whatever the number of hours. A pixel with no sample gets the fill value instead of
            // a division by zero.
            const float a = count[p] > 0.0f ? aSum[p] / count[p] : fill;
            const float bb = count[p] > 0.0f ? bbSum[p] / count[p] : fill;
            zeu[p] = level3::Zeu(z, a, bb, fill);
            // Counts a pixel only when both means exist and the depth still came out as fill, so
            // pixels that had no samples are not mixed in.
            rejected += zeu[p] == fill && a != fill && bb != fill;
        }
        // Each chunk counts locally and adds its total once, which spares an atomic operation per
        // pixel. Relaxed order is enough because the total is read after the loop has returned.
        outOfRange.fetch_add(rejected, std::memory_order_relaxed);
    });
    if (!done)
        return 0;
    SendProgressEx("[ZEU Out of Range]=%lld", static_cast<long long>(outOfRange.load()));
    return 1;
}

// Evaluates GPP pixel by pixel from the inputs and the depth of CalcZeu, which must have run
// before. Returns 0 when the pixel loop reports failure.
int WvProcL2PP::CalcGPP(const WvDataParmPP& parm, float* gpp, const float* sst, const float* par,
                        const float* dayLength, const float* chl, const float* zeu, float fill)
{
    // The coefficients are copied once, so the pixel loop does not go back to the parameter
    // record.
    float g[5];
    for (int i = 0; i < 5; ++i)
        g[i] = parm.GetGpp(i);
    const float maxSst = parm.GetGppMaxSst();
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            gpp[p] = level3::Gpp(g, maxSst, {sst[p], par[p], dayLength[p], chl[p], zeu[p]}, fill);
    }) ? 1 : 0;
}

// Works like CalcGPP but with nine coefficients of its own and no SST limit, and it does not use
// the GPP result.
int WvProcL2PP::CalcNPP(const WvDataParmPP& parm, float* npp, const float* sst, const float* par,
                        const float* dayLength, const float* chl, const float* zeu, float fill)
{
    float k[9];
    for (int i = 0; i < 9; ++i)
        k[i] = parm.GetNpp(i);
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            npp[p] = level3::Npp(k, {sst[p], par[p], dayLength[p], chl[p], zeu[p]}, fill);
    }) ? 1 : 0;
}
