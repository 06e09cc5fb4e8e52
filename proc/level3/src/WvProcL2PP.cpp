#include "WvProc/WvProcL2PP.h"

#include "WvProc/WvLevel3Pixel.h"
#include "WvProc/WvPixelLoop.h"
#include "WvProc/WvProcL2IOP.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmPP.h"

#include "L3Products.h"

#include <algorithm>
#include <atomic>
#include <new>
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
    const float fill = m_pL3->GetProductFillValueF(L3_GPP);
    auto parm = ReadParameterRecord<WvDataParmPP>();
    if (!parm)
        return 0;
    L3Products products(m_nStart, m_nEdge);
    float* zeu = products.Create(m_pL3, L3_KD);
    if (zeu == nullptr) {
        SendErrorCreateImage("L3_KD", -1);
        return 0;
    }
    if (!CalcZeu(*parm, m_pHourly, zeu, fill))
        return 0;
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
    if (!CalcGPP(*parm, gpp, sst, par, dayLength, chl, zeu, fill) ||
        !CalcNPP(*parm, npp, sst, par, dayLength, chl, zeu, fill))
        return 0;
    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [CHL]=%f [DL]=%f [PAR]=%f [ZEU]=%f >> [GPP]=%f [NPP]=%f", c / m_nXSize,
                   c % m_nXSize, static_cast<double>(chl[c]), static_cast<double>(dayLength[c]),
                   static_cast<double>(par[c]), static_cast<double>(zeu[c]), static_cast<double>(gpp[c]),
                   static_cast<double>(npp[c]));
    if (!m_pL3->WriteProduct(L3_GPP, m_nStart, m_nEdge, gpp)) {
        SendErrorWriteImage("L3_GPP", -1);
        return 0;
    }
    if (!m_pL3->WriteProduct(L3_NPP, m_nStart, m_nEdge, npp)) {
        SendErrorWriteImage("L3_NPP", -1);
        return 0;
    }
    if (L3Products::OnlyFill(gpp, static_cast<size_t>(m_nXSize) * m_nYSize, fill))
        SendProgress("L3_GPP and L3_NPP hold fill only: no pixel has chlorophyll, SST, PAR and day length");
    return 1;
}

int WvProcL2PP::CalcZeu(const WvDataParmPP& parm, HourlyList* hourly, float* zeu, float fill)
{
    const size_t n = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    std::vector<float> aSum, aCount, bbSum, bbCount;
    bool allocated = zeu != nullptr;
    try {
        aSum.assign(n, 0.0f);
        aCount.assign(n, 0.0f);
        bbSum.assign(n, 0.0f);
        bbCount.assign(n, 0.0f);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) {
        SendErrorCreateImage("a3 or Bb3 or sum or cnt", -1);
        return 0;
    }
    std::fill(zeu, zeu + n, fill);
    for (POSITION pos = hourly->GetHeadPosition(); pos != nullptr;) {
        WvDataSetL2* set = hourly->GetNext(pos);
        if (IsForceStop() || set == nullptr)
            return 0;
        if (!WvProcL2IOP::CalcIOP(0, set, nullptr, nullptr, m_nStart, m_nEdge, aSum.data(), aCount.data(),
                                  bbSum.data(), bbCount.data())) {
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Failed to calculate IOP");
            return 0;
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
            const float a = aCount[p] > 0.0f ? aSum[p] / aCount[p] : fill;
            const float bb = bbCount[p] > 0.0f ? bbSum[p] / bbCount[p] : fill;
            zeu[p] = level3::Zeu(z, a, bb, fill);
            rejected += zeu[p] == fill && a != fill && bb != fill;
        }
        outOfRange.fetch_add(rejected, std::memory_order_relaxed);
    });
    if (!done)
        return 0;
    SendProgressEx("[ZEU Out of Range]=%lld", static_cast<long long>(outOfRange.load()));
    return 1;
}

int WvProcL2PP::CalcGPP(const WvDataParmPP& parm, float* gpp, const float* sst, const float* par,
                        const float* dayLength, const float* chl, const float* zeu, float fill)
{
    float g[5];
    for (int i = 0; i < 5; ++i)
        g[i] = parm.GetGpp(i);
    const float maxSst = parm.GetGppMaxSst();
    return wvproc::ForEachPixelChunk(static_cast<int64_t>(m_nXSize) * m_nYSize, [&](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p)
            gpp[p] = level3::Gpp(g, maxSst, {sst[p], par[p], dayLength[p], chl[p], zeu[p]}, fill);
    }) ? 1 : 0;
}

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
