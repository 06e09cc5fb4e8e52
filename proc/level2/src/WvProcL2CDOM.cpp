#include "WvProc/WvProcL2CDOM.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmCDOM.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2CDOM, WvProcL2Ocean)

namespace {

constexpr int kCdom = 17;

const WvDataParmCDOM& Cdom(const WvDataParm& record) { return static_cast<const WvDataParmCDOM&>(record); }

int MoonCoefficients(const WvDataParm& record, float* k)
{
    k[0] = Cdom(record).GetMoonCoeff(0);
    k[1] = Cdom(record).GetMoonCoeff(1);
    return 2;
}

int YocCoefficients(const WvDataParm& record, float* k)
{
    for (unsigned char i = 0; i < 4; ++i)
        k[i] = Cdom(record).GetYocCoeff(i);
    return 4;
}

float Moon(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::CdomMoon(k[0], k[1], b[0][p], b[1][p], fill);
}

float Yoc(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::CdomYoc(k, b[0][p], b[1][p], b[2][p], fill);
}

// The attribute count says how many coefficients the text carries.
const OceanMode kModes[] = {
    {"MOON", OceanInput::Rrs, 2, {0, 3}, &MoonCoefficients, "[c1]=%f [c2]=%f [Rrs1]=%f [Rrs4]=%f", 0, "NORMAL",
     "[c1]=%f\t[c2]=%f", &OceanChunkOf<Moon>},
    {"YOC", OceanInput::Rrs, 3, {1, 2, 3}, &YocCoefficients,
     "[c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0, "NORMAL", "[c1]=%f\t[c2]=%f\t[c3]=%f\t[c4]=%f",
     &OceanChunkOf<Yoc>},
};
static_assert(std::size(kModes) == WvProcL2CDOM::MODE_COUNT);

const OceanStep kStep = {"[L2 CDOM]", kCdom, "L2A_CDOM", "CDOM", "/m", true, false, false,
                         &NewOceanRecord<WvDataParmCDOM>, kModes};

}  // namespace

WvProcL2CDOM::WvProcL2CDOM(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kStep) {}

WvProcL2CDOM::~WvProcL2CDOM() { DestroyForDeletion(); }

CString WvProcL2CDOM::GetProcessModeName(int mode) { return OceanModeName(kStep, mode); }
