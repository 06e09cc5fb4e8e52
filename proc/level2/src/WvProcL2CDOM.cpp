#include "WvProc/WvProcL2CDOM.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmCDOM.h"
#include "WvDataSet/WvDataSetL2.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2CDOM, WvProcL2Ocean)

namespace {

constexpr int kCdom = 17;
const char* const kModeNames[] = {"MOON", "YOC"};

}  // namespace

WvProcL2CDOM::WvProcL2CDOM(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : WvProcL2Ocean(owner, work, "[L2 CDOM]", kCdom, "L2A_CDOM", "CDOM")
{
}

WvProcL2CDOM::~WvProcL2CDOM() { DestroyForDeletion(); }

CString WvProcL2CDOM::GetProcessModeName(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModeNames[mode] : "";
}

int WvProcL2CDOM::GenerateL2_main(int mode, int withSuffix)
{
    switch (mode) {
    case MODE_MOON:
        return GenerateModeMoon(mode, withSuffix);
    case MODE_YOC:
        return GenerateModeYoc(mode, withSuffix);
    default:
        return 0;
    }
}

int WvProcL2CDOM::GenerateModeMoon(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCDOM>();
    if (!parm)
        return 0;
    const float moon[2] = {parm->GetMoonCoeff(0), parm->GetMoonCoeff(1)};
    const float c1 = moon[0], c2 = moon[1];
    const CString coefficients = NumberedText('c', moon, 2, 1);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {0, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* rrs1 = in.band[0];
    const float* rrs4 = in.band[1];
    float* cdom = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kCdom);
    if (!ComputePixels(mask, fill, cdom, [&](int p) { return ocean::CdomMoon(c1, c2, rrs1[p], rrs4[p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [Rrs1]=%f [Rrs4]=%f", CenterRow(), CenterColumn(), c1, c2,
                   rrs1[c], rrs4[c]);
    SendResultLine(cdom);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, cdom))
        return 0;
    m_pL2A->SetProductAttr(kCdom, "NORMAL", "2", coefficients, "/m");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2CDOM::GenerateModeYoc(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCDOM>();
    if (!parm)
        return 0;
    float k[4];
    for (unsigned char i = 0; i < 4; ++i)
        k[i] = parm->GetYocCoeff(i);
    const CString coefficients = NumberedText('c', k, 4, 1);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {1, 2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* cdom = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kCdom);
    if (!ComputePixels(mask, fill, cdom,
                       [&](int p) { return ocean::CdomYoc(k, rrs[0][p], rrs[1][p], rrs[2][p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", CenterRow(),
                   CenterColumn(), k[0], k[1], k[2], k[3], rrs[0][c], rrs[1][c], rrs[2][c]);
    SendResultLine(cdom);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, cdom))
        return 0;
    // The count says how many coefficients the text carries.
    m_pL2A->SetProductAttr(kCdom, "NORMAL", "4", coefficients, "/m");
    m_pL2A->WriteFileAttr(2);
    return 1;
}
