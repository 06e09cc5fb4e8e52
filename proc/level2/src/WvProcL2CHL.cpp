/*
 * Describes six chlorophyll rules over remote-sensing reflectances as a static table, from which
 * the ocean frame runs the mode asked for. A mode's coefficient function flattens the parameter
 * record into the float array k, and its pixel rule turns k and the inputs b at pixel p into one
 * value. The rules keep no state, because the frame runs them on several processors at once. The
 * positions in k are an agreement between a mode's two functions, so both must change together.
 */
#include "WvProc/WvProcL2CHL.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include <algorithm>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2CHL, WvProcL2Ocean)

namespace {

// The cast is unchecked; it holds because the step's newRecord makes a WvDataParmCHL.
const WvDataParmCHL& Chl(const WvDataParm& record) { return static_cast<const WvDataParmCHL&>(record); }

// ---- coefficients of each mode ----

// a, b, wf; then the 660, 680 and 745 nm centres the peak is placed between.
int FluorescenceCoefficients(float a, float b, float wf, float* k)
{
    // The wavelength indexes 4, 5 and 6 must stay those of the inputs {4, 5, 6} of the two
    // fluorescence modes.
    const float values[] = {a, b, wf, WvUtil::GetWavelength(4), WvUtil::GetWavelength(5), WvUtil::GetWavelength(6)};
    std::copy(std::begin(values), std::end(values), k);
    // Six values are stored but three are counted: the count covers what the texts print, while
    // the wavelengths stay in k for the pixel rules. The array behind k needs room for all six.
    return 3;
}

int FluAreaCoefficients(const WvDataParm& record, float* k)
{
    const WvDataParmCHL& chl = Chl(record);
    return FluorescenceCoefficients(chl.GetFluAreaCoeff(0), chl.GetFluAreaCoeff(1), chl.GetFluAreaWL(), k);
}

int FluDiffCoefficients(const WvDataParm& record, float* k)
{
    const WvDataParmCHL& chl = Chl(record);
    return FluorescenceCoefficients(chl.GetFluDiffCoeff(0), chl.GetFluDiffCoeff(1), chl.GetFluDiffWL(), k);
}

int BandRatioV2010Coefficients(const WvDataParm& record, float* k)
{
    k[0] = Chl(record).GetRatioV2010Const();
    k[1] = Chl(record).GetRatioV2010Pow();
    return 2;
}

// ---- pixel rules ----

float FluArea(const float* k, const float* const* b, int64_t p, float fill)
{
    // k[2] is wf and k[3] to k[5] are the three centres; k[0] and k[1] are a and b.
    const ocean::Fluorescence peak(k[2], k[3], k[4], k[5]);
    return ocean::ChlFluArea(peak, k[0], k[1], b[0][p], b[1][p], b[2][p], fill);
}

float FluDiff(const float* k, const float* const* b, int64_t p, float fill)
{
    const ocean::Fluorescence peak(k[2], k[3], k[4], k[5]);
    return ocean::ChlFluDiff(peak, k[0], k[1], b[0][p], b[1][p], b[2][p], fill);
}

float Oc2(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::ChlOC2(k, b[0][p], b[1][p], fill);
}

// Serves the mode named OC3G, which gives it three inputs, Rrs2 to Rrs4, and the record's OC4
// coefficients.
float Oc4(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::ChlOC4(k, b[0][p], b[1][p], b[2][p], fill);
}

float BandRatioV2010(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::ChlBandRatioV2010(k[0], k[1], b[0][p], b[1][p], b[2][p], b[3][p], fill);
}

float Yoc(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::ChlYoc(k, b[0][p], b[1][p], b[2][p], b[3][p], fill);
}

// The placeholders must equal the coefficient count. A mode's trace text also takes the inputs, so
// that of OC2 has 5 + 2 = 7.
constexpr const char* kFive = "[c0]=%f\t[c1]=%f\t[c2]=%f\t[c3]=%f\t[c4]=%f";
constexpr const char* kFluorescence = "[c1]=%f\t[c2]=%f\t[wf]=%f";

// The modes in the order of their numbers. The band-ratio and YOC modes set
// no attributes: those of an earlier mode stay.
const OceanMode kChlModes[] = {
    {"FLU_AREA", OceanInput::Rrs, 3, {4, 5, 6}, &FluAreaCoefficients,
     "[c1]=%f [c2]=%f [wf]=%f [Rrs5]=%f [Rrs6]=%f [Rrs7]=%f", 0, "FLU_AREA", kFluorescence, &OceanChunkOf<FluArea>},
    {"FLU_DIFF", OceanInput::Rrs, 3, {4, 5, 6}, &FluDiffCoefficients,
     "[c1]=%f [c2]=%f [wf]=%f, [Rrs5]=%f [Rrs6]=%f [Rrs7]=%f", 0, "FLU_DIFF", kFluorescence, &OceanChunkOf<FluDiff>},
    {"OC2", OceanInput::Rrs, 2, {2, 3}, &OceanCoefficients<&WvDataParmCHL::GetOC2Coeffs, 5>,
     "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs3]=%f [Rrs4]=%f", 0, "OC2V2", kFive, &OceanChunkOf<Oc2>},
    {"OC3G", OceanInput::Rrs, 3, {1, 2, 3}, &OceanCoefficients<&WvDataParmCHL::GetOC4Coeffs, 5>,
     "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0, "OC4V4", kFive, &OceanChunkOf<Oc4>},
    {"BAND_RATIO_V2010", OceanInput::Rrs, 4, {0, 1, 2, 3}, &BandRatioV2010Coefficients,
     "[ratio_const]=%f [ratio_pow]=%f [Rrs1]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0, nullptr, nullptr,
     &OceanChunkOf<BandRatioV2010>},
    {"YOC", OceanInput::Rrs, 4, {0, 1, 2, 3}, &OceanCoefficients<&WvDataParmCHL::GetYocCoeffs, 4>,
     "[c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs1]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0, nullptr, nullptr,
     &OceanChunkOf<Yoc>},
};
// A mode added to the enum without an entry here stops the build; two swapped entries do not.
static_assert(std::size(kChlModes) == WvProcL2CHL::MODE_COUNT);

// With saveNeedsMask set, a save without the mask buffer gives 0 instead of an unmasked image.
const OceanStep kChlStep = {.processName = "[L2 CHL]",
                            .productId = WvProductId::L2A_CHL,
                            .tag = "CHL",
                            .unit = "mg/m3",
                            .newRecord = &NewOceanRecord<WvDataParmCHL>,
                         .modes = kChlModes,
                         .writesFileAttributes = true,
                         .saveNeedsMask = true,
                         .releasesBeforeSave = true};

}  // namespace

WvProcL2CHL::WvProcL2CHL(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kChlStep) {}

CString WvProcL2CHL::GetProcessModeName(int mode) { return OceanModeName(kChlStep, mode); }
