/*
 * Computes two land indices, NDVI and EVI, from the reflectances of bands 2, 6 and 8. GenerateL2
 * reads the parameter record and the mask, then CalcRrs turns L1B radiance into three reflectance
 * arrays, and the two GenerateMode methods derive one product each from them. Both products go out
 * through SaveIndex to the L2A set. The arrays belong to GenerateL2 and are only lent to the other
 * methods, and the mask has to be in place before CalcRrs runs.
 */
#include "WvProc/WvProcL2Land.h"

#include "WvProc/WvHeldProduct.h"
#include "WvProc/WvLandPixel.h"
#include "WvProc/WvPixelLoop.h"

#include "WvParm/WvDataParmAC.h"
#include "WvParm/WvDataParmF0.h"
#include "WvParm/WvDataParmLAND.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <memory>
#include <new>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2Land, WvProcL2)

namespace {

// Bands 2, 6 and 8, zero-based.
constexpr int kBlue = 1, kRed = 5, kNir = 7;

// A float array of the window, or null when memory is short.
std::unique_ptr<float[]> WindowArray(int64_t count)
{
    // The nothrow form turns a failed allocation into a null that callers test, where plain new
    // would throw. The elements start uninitialised, so the caller must write every one before
    // reading it.
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<size_t>(count)]);
}

}  // namespace

WvProcL2Land::WvProcL2Land(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 LAND]";
}

WvProcL2Land::~WvProcL2Land() { DestroyForDeletion(); }

// Only stores its arguments and returns 1 even for null sets. GenerateL2 later tests the L2A
// pointer, and CalcRrs the L1B and L2P ones.
int WvProcL2Land::Create(int bands, int xdim, int ydim, CString parameterFile, CString acFile, CString f0File,
                         WvDataSetL1B* l1b, WvDataSetL2* l2p, WvDataSetL2* l2a, int start[2], int edge[2])
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    m_strACFile = acFile;
    m_strF0File = f0File;
    m_pL1B = l1b;
    m_pL2P = l2p;
    m_pL2A = l2a;
    SetWindow(start, edge);
    return 1;
}

int WvProcL2Land::GenerateL2()
{
    // Tested before any reading, so a set without the NDVI product costs no work.
    if (m_pL2A == nullptr || m_pL2A->GetImageIndex(WvProductId::L2A_LAND_NDVI) == -1) {
        SendErrorWriteImage("L2A_LAND_NDVI", -1);
        return 0;
    }
    const auto record = ReadParameterRecord<WvDataParmLAND>();
    if (!record)
        return 0;
    ModeProducts products(*this);
    // CalcRrs refuses to run while m_pMaskBuffer is null, so the mask is read ahead of it.
    if (products.ReadMask(m_pL2A, WvProductId::L2A_MASK, "L2A_MASK") == nullptr)
        return 0;
    const int64_t n = static_cast<int64_t>(m_nXSize) * m_nYSize;
    const auto rrs2 = WindowArray(n), rrs6 = WindowArray(n), rrs8 = WindowArray(n);
    if (!rrs2 || !rrs6 || !rrs8) {
        SendErrorLoadImage("L2P_RRS", -1);
        return 0;
    }
    // The order matters: CalcRrs fills the arrays that both indices read. The chain stops at the
    // first 0, so a failed NDVI also skips EVI, while a failed EVI comes after NDVI has already
    // been queued.
    return CalcRrs(rrs2.get(), rrs6.get(), rrs8.get()) && GenerateModeNDVI(record.get(), rrs6.get(), rrs8.get()) &&
           GenerateModeEVI(record.get(), rrs2.get(), rrs6.get(), rrs8.get());
}

// Handles one band at a time: fetch its coefficients, read its radiance and its L2P_BF product,
// then write one output array. All arrays are indexed by the same window position p. Any failure
// returns 0 and may leave the later arrays unwritten, so the caller must not use them.
int WvProcL2Land::CalcRrs(float* rrs2, float* rrs6, float* rrs8)
{
    WvDataParmAC ac(m_strACFile, 1);
    WvDataParmF0 f0(m_strF0File, 1);
    // Each pointer is tested only after its own ReadParameters has succeeded, since || stops at
    // the first true term.
    if (!ac.ReadParameters() || ac.GetAlpha() == nullptr || ac.GetBeta() == nullptr || ac.GetTd() == nullptr ||
        !f0.ReadParameters() || f0.GetF0() == nullptr) {
        SendErrorReadParm();
        return 0;
    }
    if (m_pL1B == nullptr || m_pL2P == nullptr || m_pMaskBuffer == nullptr)
        return 0;
    const int64_t n = static_cast<int64_t>(m_nXSize) * m_nYSize;
    // One radiance buffer serves all three bands, as each band's reflectance is finished before
    // the next read overwrites it.
    const auto radiance = WindowArray(n);
    if (!radiance) {
        SendProgressEx("Memory assignment error .");
        return 0;
    }
    // Pairs the zero-based band index with its output, which is named by the one-based number:
    // index 5 fills rrs6.
    const struct {
        int band;
        float* out;
    } outputs[] = {{kBlue, rrs2}, {kRed, rrs6}, {kNir, rrs8}};
    for (const auto& o : outputs) {
        const int b = o.band;
        const land::LandBand k{ac.GetAlpha()[b], ac.GetBeta()[b], ac.GetTd()[b], f0.GetF0()[b]};
        // One band with a zero f0 ends the whole step, because both indices need band 6 and each
        // needs band 8.
        if (k.f0 == 0.0f) {
            SendErrorCalcData("Parameter [f0] is Zero");
            return 0;
        }
        // A zero td would make every land pixel no number.
        if (k.td == 0.0) {
            SendErrorCalcData("Parameter [td] is Zero");
            return 0;
        }
        // The radiance and the BF product come from different sets, so each brings its own fill
        // value to LandReflectance.
        const float fillL = static_cast<float>(m_pL1B->GetImageFillValueI(b));
        const float fillR = m_pL2P->GetProductFillValueF(WvProductId::L2P_BF + b);
        if (!m_pL1B->ReadProductPhy(radiance.get(), b, m_nStart, m_nEdge, 1)) {
            SendErrorLoadImage("L1B_BAND", b);
            return 0;
        }
        // Declared inside the loop so that the hold on one band's product ends before the next
        // band is read.
        WvHeldProduct bfHold(m_pL2P, WvProductId::L2P_BF + b);
        const auto* const bf = static_cast<const float*>(bfHold.ReadFile(m_nStart, m_nEdge, 0));
        if (bf == nullptr) {
            SendErrorLoadImage("L2P_BF", b);
            return 0;
        }
        const unsigned char* const mask = m_pMaskBuffer;
        const float* const l = radiance.get();
        float* const out = o.out;
        // Each chunk writes only out[begin] to out[end - 1] and otherwise just reads, so chunks do
        // not depend on one another or on their order.
        if (!ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
                for (int64_t p = begin; p < end; ++p)
                    out[p] = land::LandReflectance(k, mask[p], l[p], bf[p], fillL, fillR);
            }))
            return 0;
    }
    return 1;
}

// Writes straight into the buffer created for the L2A product, so no copy is needed before
// SaveIndex. The fill value is read from that same product and passed to Ndvi for each pixel.
int WvProcL2Land::GenerateModeNDVI(WvDataParmLAND* record, float* rrs6, float* rrs8)
{
    const float fill = m_pL2A->GetProductFillValueF(WvProductId::L2A_LAND_NDVI);
    WvHeldProduct hold(m_pL2A, WvProductId::L2A_LAND_NDVI);
    auto* const ndvi = static_cast<float*>(hold.Create(m_nStart, m_nEdge));
    if (ndvi == nullptr) {
        SendErrorLoadImage("L2A_LAND_NDVI", -1);
        return 0;
    }
    const int64_t n = static_cast<int64_t>(m_nXSize) * m_nYSize;
    if (!ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                ndvi[p] = land::Ndvi(rrs6[p], rrs8[p], fill);
        }))
        return 0;
    // The centre pixel is one flat index, split into row and column by the window width: with a
    // width of 100, index 5050 is row 50, column 50.
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [Rrs6]=%f [Rrs8]=%f [NDVI]=%f", c / m_nXSize, c % m_nXSize, rrs6[c], rrs8[c],
                   ndvi[c]);
    if (!SaveIndex(WvProductId::L2A_LAND_NDVI, "L2A_LAND_NDVI", record, ndvi))
        return 0;
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2Land::GenerateModeEVI(WvDataParmLAND* record, float* rrs2, float* rrs6, float* rrs8)
{
    // The same four values feed the pixel formula, the progress line and the attribute text, so
    // the stored text states what was really used.
    const land::EviCoefficients k{record->GetEviG(), record->GetEviC1(), record->GetEviC2(), record->GetEviL()};
    CString coefficients;
    coefficients.Format("[G]=%f\t[C1]=%f\t[C2]=%f\t[L]=%f", k.g, k.c1, k.c2, k.l);
    const float fill = m_pL2A->GetProductFillValueF(WvProductId::L2A_LAND_EVI);
    WvHeldProduct hold(m_pL2A, WvProductId::L2A_LAND_EVI);
    auto* const evi = static_cast<float*>(hold.Create(m_nStart, m_nEdge));
    if (evi == nullptr) {
        SendErrorLoadImage("L2A_LAND_EVI", -1);
        return 0;
    }
    const int64_t n = static_cast<int64_t>(m_nXSize) * m_nYSize;
    if (!ForEachPixelChunk(n, [&](int64_t begin, int64_t end) {
            for (int64_t p = begin; p < end; ++p)
                evi[p] = land::Evi(k, rrs2[p], rrs6[p], rrs8[p], fill);
        }))
        return 0;
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [G]=%f [C1]=%f [C2]=%f [L]=%f [Rrs2]=%f [Rrs6]=%f [Rrs8]=%f [EVI]=%f",
                   c / m_nXSize, c % m_nXSize, k.g, k.c1, k.c2, k.l, rrs2[c], rrs6[c], rrs8[c], evi[c]);
    if (!SaveIndex(WvProductId::L2A_LAND_EVI, "L2A_LAND_EVI", record, evi))
        return 0;
    // The coefficient text is attached only after SaveIndex succeeds and before the file
    // attributes are written.
    m_pL2A->SetProductAttr(WvProductId::L2A_LAND_EVI, "NORMAL", "4", coefficients, "-");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

// Reports its own failure, so the callers just return 0 without a second message.
int WvProcL2Land::SaveIndex(int id, const char* name, WvDataParmLAND* record, float* product)
{
    // The mask marks land, which is what these images show: only the
    // index's own fill values are left out.
    const WvDataSet::QueuedPicture picture{record->GetImageFormat(), record->GetJpgQuality(0, nullptr), nullptr};
    if (!m_pL2A->QueueProductFile(id, m_nStart, m_nEdge, product, "", &picture, name, -1)) {
        SendWriteFailure(name, -1);
        return 0;
    }
    return 1;
}
