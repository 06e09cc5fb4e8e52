#include "WvProc/WvProcL2CHL.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmCHL.h"
#include "WvUtil/WvUtil.h"
#include "WvDataSet/WvDataSetL2.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2CHL, WvProcL2Ocean)

namespace {

constexpr int kChl = 18;
const char* const kModeNames[] = {"FLU_AREA", "FLU_DIFF", "OC2", "OC3G", "BAND_RATIO_V2010", "YOC"};

}  // namespace

WvProcL2CHL::WvProcL2CHL(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : WvProcL2Ocean(owner, work, "[L2 CHL]", kChl, "L2A_CHL", "CHL")
{
    m_bSaveNeedsMask = TRUE;
}

WvProcL2CHL::~WvProcL2CHL() { DestroyForDeletion(); }

CString WvProcL2CHL::GetProcessModeName(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModeNames[mode] : "";
}

int WvProcL2CHL::GenerateL2_main(int mode, int withSuffix)
{
    switch (mode) {
    case MODE_FLU_AREA:
        return GenerateModeFluArea(mode, withSuffix);
    case MODE_FLU_DIFF:
        return GenerateModeFluDiff(mode, withSuffix);
    case MODE_OC2:
        return GenerateModeOC2(mode, withSuffix);
    case MODE_OC3G:
        return GenerateModeOC4(mode, withSuffix);
    case MODE_BAND_RATIO_V2010:
        return GenerateModeBandRatioV2010(mode, withSuffix);
    case MODE_YOC:
        return GenerateModeYoc(mode, withSuffix);
    default:
        return 0;
    }
}

int WvProcL2CHL::GenerateModeFluArea(int mode, int withSuffix) { return GenerateModeFluorescence(mode, withSuffix, true); }

int WvProcL2CHL::GenerateModeFluDiff(int mode, int withSuffix) { return GenerateModeFluorescence(mode, withSuffix, false); }

int WvProcL2CHL::GenerateModeFluorescence(int mode, int withSuffix, bool area)
{
    const auto parm = ReadParameterRecord<WvDataParmCHL>();
    if (!parm)
        return 0;
    const float a = area ? parm->GetFluAreaCoeff(0) : parm->GetFluDiffCoeff(0);
    const float b = area ? parm->GetFluAreaCoeff(1) : parm->GetFluDiffCoeff(1);
    const float wf = area ? parm->GetFluAreaWL() : parm->GetFluDiffWL();
    const float ab[2] = {a, b};
    CString coefficients;
    coefficients.Format("%s\t[wf]=%f", NumberedText('c', ab, 2, 1).GetString(), wf);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {4, 5, 6}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* chl = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kChl);
    const ocean::Fluorescence peak(wf, WvUtil::GetWavelength(4), WvUtil::GetWavelength(5), WvUtil::GetWavelength(6));
    const float* r5 = rrs[0];
    const float* r6 = rrs[1];
    const float* r7 = rrs[2];
    const bool done =
        area ? ComputePixels(mask, fill, chl,
                             [&](int p) { return ocean::ChlFluArea(peak, a, b, r5[p], r6[p], r7[p], fill); })
             : ComputePixels(mask, fill, chl,
                             [&](int p) { return ocean::ChlFluDiff(peak, a, b, r5[p], r6[p], r7[p], fill); });
    if (!done)
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx(area ? "[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [wf]=%f [Rrs5]=%f [Rrs6]=%f [Rrs7]=%f"
                        : "[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [wf]=%f, [Rrs5]=%f [Rrs6]=%f [Rrs7]=%f",
                   CenterRow(), CenterColumn(), a, b, wf, rrs[0][c], rrs[1][c], rrs[2][c]);
    SendResultLine(chl);
    for (int i = 0; i < 3; ++i)
        products.Release(m_pL2P, 4 + i);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, chl))
        return 0;
    m_pL2A->SetProductAttr(kChl, area ? "FLU_AREA" : "FLU_DIFF", "3", coefficients, "mg/m3");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2CHL::GenerateModeOC2(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCHL>();
    if (!parm)
        return 0;
    const float* k = parm->GetOC2Coeffs();
    const CString coefficients = NumberedText('c', k, 5, 0);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* rrs3 = in.band[0];
    const float* rrs4 = in.band[1];
    float* chl = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kChl);
    if (!ComputePixels(mask, fill, chl, [&](int p) { return ocean::ChlOC2(k, rrs3[p], rrs4[p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs3]=%f [Rrs4]=%f", CenterRow(),
                   CenterColumn(), k[0], k[1], k[2], k[3], k[4], rrs3[c], rrs4[c]);
    SendResultLine(chl);
    products.Release(m_pL2P, 2);
    products.Release(m_pL2P, 3);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, chl))
        return 0;
    m_pL2A->SetProductAttr(kChl, "OC2V2", "5", coefficients, "mg/m3");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2CHL::GenerateModeOC4(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCHL>();
    if (!parm)
        return 0;
    const float* k = parm->GetOC4Coeffs();
    const CString coefficients = NumberedText('c', k, 5, 0);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {1, 2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* chl = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kChl);
    if (!ComputePixels(mask, fill, chl,
                       [&](int p) { return ocean::ChlOC4(k, rrs[0][p], rrs[1][p], rrs[2][p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f",
                   CenterRow(), CenterColumn(), k[0], k[1], k[2], k[3], k[4], rrs[0][c], rrs[1][c], rrs[2][c]);
    SendResultLine(chl);
    for (int i = 0; i < 3; ++i)
        products.Release(m_pL2P, 1 + i);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, chl))
        return 0;
    m_pL2A->SetProductAttr(kChl, "OC4V4", "5", coefficients, "mg/m3");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2CHL::GenerateModeBandRatioV2010(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCHL>();
    if (!parm)
        return 0;
    const float a = parm->GetRatioV2010Const();
    const float b = parm->GetRatioV2010Pow();

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {0, 1, 2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* chl = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kChl);
    if (!ComputePixels(mask, fill, chl, [&](int p) {
            return ocean::ChlBandRatioV2010(a, b, rrs[0][p], rrs[1][p], rrs[2][p], rrs[3][p], fill);
        }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [ratio_const]=%f [ratio_pow]=%f [Rrs1]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f",
                   CenterRow(), CenterColumn(), a, b, rrs[0][c], rrs[1][c], rrs[2][c], rrs[3][c]);
    SendResultLine(chl);
    for (int i = 0; i < 4; ++i)
        products.Release(m_pL2P, i);
    return SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, chl);
}

int WvProcL2CHL::GenerateModeYoc(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmCHL>();
    if (!parm)
        return 0;
    float k[4];
    for (unsigned char i = 0; i < 4; ++i)
        k[i] = parm->GetYocCoeffs(i);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {0, 1, 2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* chl = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kChl);
    if (!ComputePixels(mask, fill, chl,
                       [&](int p) { return ocean::ChlYoc(k, rrs[0][p], rrs[1][p], rrs[2][p], rrs[3][p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs1]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f",
                   CenterRow(), CenterColumn(), k[0], k[1], k[2], k[3], rrs[0][c], rrs[1][c], rrs[2][c], rrs[3][c]);
    SendResultLine(chl);
    for (int i = 0; i < 4; ++i)
        products.Release(m_pL2P, i);
    return SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, chl);
}
