/*
 * Builds one byte mask for the window and queues it for the L2A, L2B, L2C and L2P sets. GenerateL2
 * clears the mask, runs BandPass on each band, applies three band-ratio limits and finally merges
 * in the land flags. Every limit is a straight line in the cosine read from L2P_COSSZ. The tests
 * only ever mark pixels and never clear them, so a pixel rejected by one band stays rejected.
 */
#include "WvProc/WvProcL2Mask.h"

#include "WvProc/WvPixelLoop.h"

#include "WvParm/WvDataParmMask.h"
#include "WvUtil/WvUtil.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcL2Mask, WvProcL2)

namespace {
// BandPass and the ratio test compare the whole byte with this value, so it must be the only value
// they meet until the land flags are merged.
constexpr unsigned char kInvalid = 1;
}

WvProcL2Mask::WvProcL2Mask(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 MASK]";
}

WvProcL2Mask::~WvProcL2Mask() { DestroyForDeletion(); }

int WvProcL2Mask::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL1B* l1b, WvDataSetL2* l2p,
                         WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, int start[2], int edge[2])
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    m_pL1B = l1b;
    m_pL2P = l2p;
    m_pL2A = l2a;
    m_pL2B = l2b;
    m_pL2C = l2c;
    SetWindow(start, edge);
    return 1;
}

// Stops at the first set that is null or refuses the write; sets earlier in the list have been
// queued by then. A null mask fails on the first entry.
int WvProcL2Mask::WriteMask(WvDataSetL2* l2a, WvDataSetL2* l2b, WvDataSetL2* l2c, WvDataSetL2* l2p, int start[2],
                            int edge[2], unsigned char* mask)
{
    const std::pair<WvDataSetL2*, int> targets[] = {{l2a, WvProductId::L2A_MASK},
                                                    {l2b, WvProductId::L2B_MASK},
                                                    {l2c, WvProductId::L2C_MASK},
                                                    {l2p, WvProductId::L2P_MASK}};
    // A failed write of any of them is the mask's, as the steps report it.
    for (const auto& [set, id] : targets)
        if (set == nullptr || mask == nullptr ||
            !set->QueueProductFile(id, start, edge, mask, "", nullptr, "L2B_MASK", -1))
            return 0;
    return 1;
}

// Gives the one-based position of the single set bit: 0x8 has three trailing zeros and returns 4,
// and 0x80000000 returns 32. Zero and values with several bits, such as 0x6, return 0. The upper
// limit matters where unsigned long has 64 bits.
unsigned long WvProcL2Mask::GetMaskIndex(unsigned long flag)
{
    if (flag == 0 || !std::has_single_bit(flag) || flag > 0x80000000UL)
        return 0;
    return static_cast<unsigned long>(std::countr_zero(flag)) + 1;
}

// Marks pixels that hold fill or exceed slope * cosine + offset. With slope 10, offset 2 and
// cosine 0.5 the limit is 7: a value of 7 passes and 7.1 is marked.
int WvProcL2Mask::BandPass(const float* values, const float* cosine, unsigned char* mask, float fill, float offset,
                           float slope) const
{
    const int64_t n = static_cast<int64_t>(m_nXSize) * m_nYSize;
    return wvproc::ForEachPixelChunk(n, [=](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            if (mask[p] == kInvalid)
                continue;
            const float threshold = slope * cosine[p] + offset;
            // Fill needs its own test, because a fill value below the threshold would otherwise
            // pass as a good pixel.
            if (values[p] == fill || values[p] > threshold)
                mask[p] = kInvalid;
        }
    });
}

int WvProcL2Mask::GenerateL2()
{
    const auto parm = ReadParameterRecord<WvDataParmMask>();
    if (!parm)
        return 0;
    // Whatever the getters are called, the lower array is used as the offset and the upper one as
    // the slope of each limit.
    const float* offset = parm->GetThresholdLower();
    const float* slope = parm->GetThresholdUpper();
    // Each band uses one threshold entry and the ratio limits use three more: with 8 bands,
    // entries 0 to 7 are the bands and 8 to 10 the ratios.
    if (offset == nullptr || slope == nullptr || m_nBands + 3 > WvDataParmMask::kThresholds || m_pL1B == nullptr) {
        SendErrorReadParm();
        return 0;
    }
    ModeProducts products(*this);
    unsigned char* mask = products.Create<unsigned char>(m_pL2A, WvProductId::L2A_MASK, "L2A_MASK");
    if (mask == nullptr)
        return 0;
    m_pMaskBuffer = mask;
    const int n = m_nXSize * m_nYSize;
    // Clearing must come before BandPass, which skips any pixel that already holds kInvalid.
    std::memset(mask, 0, n);
    const unsigned char* land = products.Read<unsigned char>(m_pL2P, WvProductId::L2P_LANDMASK, "L2P_LANDMASK");
    if (land == nullptr)
        return 0;
    const float* cosine = products.Read<float>(m_pL2P, WvProductId::L2P_COSSZ, "L2P_COSSZ");
    if (cosine == nullptr)
        return 0;

    // Bands 1, 3 and 8 are kept for the band ratios; the others share one
    // buffer. Every buffer is overwritten whole by its read.
    std::unique_ptr<float[]> values, l1, l3, l8;
    // make_unique_for_overwrite throws when memory is short; the catch turns that into this step's
    // usual report and 0 return, and the buffers already obtained free themselves.
    try {
        for (auto* buffer : {&values, &l1, &l3, &l8})
            *buffer = std::make_unique_for_overwrite<float[]>(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        SendErrorCreateImage("L1B_BAND", -1);
        return 0;
    }
    // A band left out would give a mask that ignores it: the step fails.
    for (int b = 0; b < m_nBands; ++b) {
        SendProgressEx("Calculating %s Band Threshold", WvUtil::GetThString(b + 1).GetString());
        // Band indices 0, 2 and 7 go to the kept buffers; any other band overwrites the shared one
        // once its test is done.
        float* const band = b == 0 ? l1.get() : b == 2 ? l3.get() : b == 7 ? l8.get() : values.get();
        if (!m_pL1B->ReadProductPhy(band, b, m_nStart, m_nEdge, 1)) {
            SendErrorLoadImage("L1B_BAND", b);
            return 0;
        }
        const float fill = static_cast<float>(m_pL1B->GetImageFillValueI(b));
        if (!BandPass(band, cosine, mask, fill, offset[b], slope[b]))
            return 0;
    }
    // Ratio bands past the step's band count are read for the ratios alone.
    const std::pair<float*, int> ratioBands[] = {{l1.get(), 0}, {l3.get(), 2}, {l8.get(), 7}};
    for (const auto& [buffer, band] : ratioBands) {
        // With 6 bands, for example, indices 0 and 2 were read in the loop above and only index 7
        // is read here.
        if (band >= m_nBands && !m_pL1B->ReadProductPhy(buffer, band, m_nStart, m_nEdge, 1)) {
            CString name;
            name.Format("L1B_BAND_%d", band + 1);
            SendErrorLoadImage(name, -1);
            return 0;
        }
    }

    SendProgress(CString("Calculating Band-ratio Threshold"));
    // Index of the first ratio entry: r and r + 1 are the upper and lower limits of band 8 over
    // band 3, and r + 2 is the upper limit of band 3 over band 1.
    const int r = m_nBands;
    const float* b1 = l1.get();
    const float* b3 = l3.get();
    const float* b8 = l8.get();
    const bool done = wvproc::ForEachPixelChunk(n, [=](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            // Bands 3 and 1 are the divisors, so a zero in either skips the ratio test and leaves
            // the pixel's mask as it was.
            if (mask[p] != kInvalid && b3[p] != 0.0f && b1[p] != 0.0f) {
                const float r83 = b8[p] / b3[p];
                const float r31 = b3[p] / b1[p];
                const float c = cosine[p];
                if (r83 > slope[r] * c + offset[r] || r83 < slope[r + 1] * c + offset[r + 1] ||
                    r31 > slope[r + 2] * c + offset[r + 2])
                    mask[p] = kInvalid;
            }
            // Merged after the tests, and for skipped pixels too. A land value of 2 on a marked
            // pixel gives 3, which no longer equals kInvalid, so merging earlier would break the
            // comparisons above.
            if (land[p] != 0)
                mask[p] |= land[p];
        }
    });
    if (!done)
        return 0;

    if (!WriteMask(m_pL2A, m_pL2B, m_pL2C, m_pL2P, m_nStart, m_nEdge, mask)) {
        SendWriteFailure("L2B_MASK", -1);
        return 0;
    }
    return 1;
}
