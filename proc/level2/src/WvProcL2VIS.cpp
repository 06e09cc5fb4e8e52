/*
 * Derives the VIS product from one level-2A input, L2A_KD, with two fitted coefficients. The
 * tables describe the single mode and WvProcL2Ocean runs it; Create keeps l2b here and passes no
 * level-2P set on, as the mode reads none.
 */
#include "WvProc/WvProcL2VIS.h"

#include "WvProc/WvOceanOptics.h"

#include "WvParm/WvDataParmVIS.h"
#include "WvDataSet/WvProductIds.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2VIS, WvProcL2Ocean)

namespace {

float Visibility(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::Visibility(k[0], k[1], b[0][p], fill);
}

const OceanProduct kAttenuation[] = {{OceanFile::L2A, WvProductId::L2A_KD}};

// The band list is empty because a Products mode takes its inputs from kAttenuation; the 1 before
// it must match that list's length.
const OceanMode kVisModes[] = {
    {"KD", OceanInput::Products, 1, {}, &OceanCoefficients<&WvDataParmVIS::GetKdFittingCoeff, 2>,
     "[c1]=%f [c2]=%f [Kd490]=%f", 0, "NORMAL", "[c1]=%f\t[c2]=%f", &OceanChunkOf<Visibility>, kAttenuation},
};

// With singleMode, GenerateL2 runs row 0 once, without the mode loop.
const OceanStep kVisStep = {.processName = "[L2 VIS]",
                            .productId = WvProductId::L2A_VIS,
                            .tag = "VIS",
                            .unit = "m",
                            .newRecord = &NewOceanRecord<WvDataParmVIS>,
                         .modes = kVisModes,
                         .writesFileAttributes = true,
                         .singleMode = true};

}  // namespace

WvProcL2VIS::WvProcL2VIS(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kVisStep) {}

int WvProcL2VIS::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, WvDataSetL2* l2b,
                        const int start[2], const int edge[2])
{
    m_pL2B = l2b;
    return WvProcL2Ocean::Create(bands, xdim, ydim, parameterFile, nullptr, l2a, start, edge);
}
