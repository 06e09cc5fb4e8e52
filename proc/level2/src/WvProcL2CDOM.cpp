/*
 * Supplies the ocean frame with a static table of two pixel rules that turn remote-sensing
 * reflectances into the CDOM product. The mode number picks the table entry, whose coefficient
 * function and input list feed the rule through OceanChunkOf. The frame does the reading, the
 * pixel loop and the saving, so the rules themselves keep no state.
 */
#include "WvProc/WvProcL2CDOM.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmCDOM.h"
#include "WvDataSet/WvProductIds.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2CDOM, WvProcL2Ocean)

namespace {

// b follows the mode's input list, not the band numbers: with {0, 3}, b[1] is the reflectance of
// band index 3, traced as Rrs4.
float MoonCdom(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::CdomMoon(k[0], k[1], b[0][p], b[1][p], fill);
}

float YocCdom(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::CdomYoc(k, b[0][p], b[1][p], b[2][p], fill);
}

// The attribute count says how many coefficients the text carries.
const OceanMode kCdomModes[] = {
    {"MOON", OceanInput::Rrs, 2, {0, 3}, &OceanCoefficients<&WvDataParmCDOM::GetMoonCoeff, 2>,
     "[c1]=%f [c2]=%f [Rrs1]=%f [Rrs4]=%f", 0, "NORMAL", "[c1]=%f\t[c2]=%f", &OceanChunkOf<MoonCdom>},
    {"YOC", OceanInput::Rrs, 3, {1, 2, 3}, &OceanCoefficients<&WvDataParmCDOM::GetYocCoeff, 4>,
     "[c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0, "NORMAL",
     "[c1]=%f\t[c2]=%f\t[c3]=%f\t[c4]=%f", &OceanChunkOf<YocCdom>},
};
// Checks the count only; the entries must also stand in the order of the mode numbers.
static_assert(std::size(kCdomModes) == WvProcL2CDOM::MODE_COUNT);

const OceanStep kCdomStep = {.processName = "[L2 CDOM]",
                             .productId = WvProductId::L2A_CDOM,
                             .tag = "CDOM",
                             .unit = "/m",
                             .newRecord = &NewOceanRecord<WvDataParmCDOM>,
                         .modes = kCdomModes,
                         .writesFileAttributes = true};

}  // namespace

WvProcL2CDOM::WvProcL2CDOM(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kCdomStep) {}

CString WvProcL2CDOM::GetProcessModeName(int mode) { return OceanModeName(kCdomStep, mode); }
