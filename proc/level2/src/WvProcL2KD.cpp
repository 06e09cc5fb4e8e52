/*
 * Computes Kd490 with one of three relations chosen by mode. Each row of kKdModes names a mode's
 * inputs, coefficient reader and per-pixel function, and the constructor hands the table to
 * WvProcL2Ocean inside kKdStep. The LEE mode also needs a and bb, which DeriveInputs computes
 * through WvProcL2IOP::CalcIOP into buffers taken from the L2B set, so Create has to supply that
 * set first.
 */
#include "WvProc/WvProcL2KD.h"

#include "WvProc/WvOceanOptics.h"
#include "WvProc/WvProcL2IOP.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmKD.h"

#include <algorithm>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2KD, WvProcL2Ocean)

namespace {

// The cast is unchecked: it holds because kKdStep makes its records with
// NewOceanRecord<WvDataParmKD>.
const WvDataParmKD& Kd(const WvDataParm& record) { return static_cast<const WvDataParmKD&>(record); }

// Returns the number of coefficients written, so k needs room for four here and for three in the
// MOREL reader.
int MuellerCoefficients(const WvDataParm& record, float* k)
{
    std::copy_n(Kd(record).GetMullerCoeff(), 4, k);
    return 4;
}

int MorelCoefficients(const WvDataParm& record, float* k)
{
    std::copy_n(Kd(record).GetMorelCoeff(), 3, k);
    return 3;
}

int LeeCoefficients(const WvDataParm& record, float* k)
{
    std::copy_n(Kd(record).GetLeeCoeff(), 4, k);
    return 4;
}

float Mueller(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::KdMueller(k, b[0][p], b[1][p], fill);
}

float Morel(const float* k, const float* const* b, int64_t p, float fill) { return ocean::KdMorel(k, b[0][p], fill); }

// Inputs: solar zenith (read), a, bb (derived).
float Lee(const float* k, const float* const* b, int64_t p, float fill)
{
    // b[0] is the product listed in kSolarZenith; b[1] and b[2] are the a and bb buffers that
    // DeriveInputs stores.
    return ocean::KdLee(k, b[0][p], b[1][p], b[2][p], fill);
}

const OceanProduct kChlorophyll[] = {{OceanFile::L2A, WvProductId::L2A_CHL}};
const OceanProduct kSolarZenith[] = {{OceanFile::L2P, WvProductId::L2P_SOLZ}};
// The Lee relation's working buffers: a and bb at 490 nm.
constexpr int kA490 = WvProductId::L2B_A + ocean::kQaa490;
constexpr int kBb490 = WvProductId::L2B_BB + ocean::kQaa490;

constexpr const char* kThree = "[c0]=%f\t[c1]=%f\t[c2]=%f";
constexpr const char* kFour = "[c0]=%f\t[c1]=%f\t[c2]=%f\t[c3]=%f";

// The input count must match what the pixel function reads from b: LEE has 3, one read product
// plus the 2 derived ones at the end of its row. The long format takes the coefficients and then
// the inputs, so LEE needs 4 + 3 = 7 places and MOREL 3 + 1 = 4.
const OceanMode kKdModes[] = {
    {"MUELLER", OceanInput::Rrs, 2, {ocean::kQaa490, ocean::kQaa490 + 1}, &MuellerCoefficients,
     "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [Rrs3]=%f [Rrs4]=%f", 0, "1STEP", kFour, &OceanChunkOf<Mueller>},
    {"MOREL", OceanInput::Products, 1, {}, &MorelCoefficients, "[c0]=%f [c1]=%f [c2]=%f [CHL]=%f", 0, "2STEP", kThree,
     &OceanChunkOf<Morel>, kChlorophyll},
    {"LEE", OceanInput::Products, 3, {}, &LeeCoefficients,
     "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [θs]=%f [a]=%f [bb]=%f", 0, "SEMI_ANALYTICAL", kFour, &OceanChunkOf<Lee>,
     kSolarZenith, 2},
};
static_assert(std::size(kKdModes) == WvProcL2KD::MODE_COUNT);

const OceanStep kKdStep = {.processName = "[L2 KD]",
                           .productId = WvProductId::L2A_KD,
                           .tag = "Kd490",
                           .unit = "/m",
                           .newRecord = &NewOceanRecord<WvDataParmKD>,
                         .modes = kKdModes,
                         .writesFileAttributes = true,
                         .saveNeedsMask = true};

}  // namespace

WvProcL2KD::WvProcL2KD(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kKdStep) {}

// The base Create has no L2B parameter, so the set is kept here for DeriveInputs.
int WvProcL2KD::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2p, WvDataSetL2* l2a,
                       WvDataSetL2* l2b, const int start[2], const int edge[2])
{
    m_pL2B = l2b;
    return WvProcL2Ocean::Create(bands, xdim, ydim, parameterFile, l2p, l2a, start, edge);
}

CString WvProcL2KD::GetProcessModeName(int mode) { return OceanModeName(kKdStep, mode); }

bool WvProcL2KD::DeriveInputs(ModeProducts& products, const OceanMode&, float fill, const float** inputs)
{
    const CString aName = WvProductId::ReportText(SUBTYPE_L2B, kA490);
    const CString bbName = WvProductId::ReportText(SUBTYPE_L2B, kBb490);
    float* a = products.Allocate<float>(m_pL2B, kA490, aName);
    // bb is requested only once a exists, so the single null test below covers both buffers.
    float* bb = a != nullptr ? products.Allocate<float>(m_pL2B, kBb490, bbName) : nullptr;
    if (bb == nullptr)
        return false;
    const int64_t count = static_cast<int64_t>(m_nEdge[0]) * m_nEdge[1];
    // Prefilling means that a pixel CalcIOP does not write holds the fill value, not leftover
    // memory.
    std::fill_n(a, count, fill);
    std::fill_n(bb, count, fill);
    if (!WvProcL2IOP::CalcIOP(1, m_pL2A, a, bb, m_nStart, m_nEdge, nullptr, nullptr, nullptr, nullptr)) {
        SendErrorLoadImage(aName + " or " + bbName, -1);
        return false;
    }
    // The order must agree with Lee, which takes a before bb; both are float pointers, so a swap
    // would still compile.
    inputs[0] = a;
    inputs[1] = bb;
    return true;
}
