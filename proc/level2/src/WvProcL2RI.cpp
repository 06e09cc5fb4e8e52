/*
 * Supplies the tables and pixel kernels for the RI product and leaves the whole run to
 * WvProcL2Ocean. Each row of kRiModes pairs a function that copies coefficients from the parameter
 * record into k with a kernel that reads them back from the same places in k. The constructor
 * hands kRiStep to the base, which loads the Lw bands, runs the row's kernel and saves.
 */
#include "WvProc/WvProcL2RI.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmRI.h"
#include "WvDataSet/WvProductIds.h"

#include <algorithm>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2RI, WvProcL2Ocean)

namespace {

// The downcast is unchecked. It holds because kRiStep creates its record through
// NewOceanRecord<WvDataParmRI>, so both must change together.
const WvDataParmRI& Ri(const WvDataParm& record) { return static_cast<const WvDataParmRI&>(record); }

int BandRatioCoefficients(const WvDataParm& record, float* k)
{
    k[0] = Ri(record).GetBandRatioCoeff();
    return 1;
}

int ExponentialCoefficients(const WvDataParm& record, float* k)
{
    std::copy_n(Ri(record).GetExpCoeff(), 4, k);
    return 4;
}

// RCA uses the exponential coefficients and its own pair.
int RcaCoefficients(const WvDataParm& record, float* k)
{
    std::copy_n(Ri(record).GetExpCoeff(), 4, k);
    // The pair lands in k[4] and k[5]. Rca passes k + 4 for it, and the RCA row starts its trace
    // at 4, so these three places must agree.
    std::copy_n(Ri(record).GetRCACoeff(), 2, k + 4);
    return 6;
}

// b[i] is the i-th band in the row's list, not band number i: b[0] is the input with index 1 here.
float BandRatio(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::RiBandRatio(k[0], b[0][p], b[1][p], b[2][p], fill);
}

float Exponential(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::RiExponentialIndex(k, b[0][p], fill);
}

float Rca(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::RiRca(k, k + 4, b[0][p], fill);
}

// The attributes name all the coefficients a mode used; RCA traces only its own pair.
const OceanMode kRiModes[] = {
    {"BAND_RATIO", OceanInput::Lw, 3, {1, 2, 3}, &BandRatioCoefficients, "[c0]=%f [Lw2]=%f [Lw3]=%f [Lw4]=%f", 0,
     "BAND_RATIO", "[c0]=%f", &OceanChunkOf<BandRatio>},
    {"EXPONENTIAL", OceanInput::Lw, 1, {1}, &ExponentialCoefficients, "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [Lw2]=%f", 0,
     "NORMAL", "[c0]=%f\t[c1]=%f\t[c2]=%f\t[c3]=%f", &OceanChunkOf<Exponential>},
    {"RCA", OceanInput::Lw, 1, {1}, &RcaCoefficients, "[c0]=%f [c1]=%f [Lw2]=%f", 4, "NORMAL",
     "[c0]=%f\t[c1]=%f\t[c2]=%f\t[c3]=%f\t[r0]=%f\t[r1]=%f", &OceanChunkOf<Rca>},
};
// The row index is the mode number, so a new mode needs both a row here and a larger MODE_COUNT.
static_assert(std::size(kRiModes) == WvProcL2RI::MODE_COUNT);

const OceanStep kRiStep = {.processName = "[L2 RI]",
                           .productId = WvProductId::L2A_RI,
                           .tag = "RI",
                           .unit = "-",
                           .newRecord = &NewOceanRecord<WvDataParmRI>,
                         .modes = kRiModes,
                         .writesFileAttributes = true};

}  // namespace

WvProcL2RI::WvProcL2RI(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kRiStep) {}

// The radiances are the level-2A file's own: no level-2P file.
int WvProcL2RI::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, const int start[2],
                       const int edge[2])
{
    return WvProcL2Ocean::Create(bands, xdim, ydim, parameterFile, nullptr, l2a, start, edge);
}

CString WvProcL2RI::GetProcessModeName(int mode) { return OceanModeName(kRiStep, mode); }

float WvProcL2RI::CalcExponential(float lw, const float* c) { return ocean::RiExponential(lw, c); }
