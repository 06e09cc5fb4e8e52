#include "WvProc/WvProcL2RI.h"

#include "WvProc/WvOceanPixel.h"

#include "WvParm/WvDataParmRI.h"
#include "WvDataSet/WvDataSetL2.h"

#include <algorithm>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2RI, WvProcL2Ocean)

namespace {

constexpr int kRi = 19;
const char* const kModeNames[] = {"BAND_RATIO", "EXPONENTIAL", "RCA"};

}  // namespace

WvProcL2RI::WvProcL2RI(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : WvProcL2Ocean(owner, work, "[L2 RI]", kRi, "L2A_RI", "RI")
{
}

WvProcL2RI::~WvProcL2RI() { DestroyForDeletion(); }

int WvProcL2RI::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2a, const int start[2],
                       const int edge[2])
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    m_pL2A = l2a;
    SetWindow(start, edge);
    return 1;
}

CString WvProcL2RI::GetProcessModeName(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModeNames[mode] : "";
}

float WvProcL2RI::CalcExponential(float lw, const float* c) { return ocean::RiExponential(lw, c); }

int WvProcL2RI::GenerateL2_main(int mode, int withSuffix)
{
    switch (mode) {
    case MODE_BAND_RATIO:
        return GenerateModeBandRatio(mode, withSuffix);
    case MODE_EXPONENTIAL:
        return GenerateModeExponential(mode, withSuffix);
    case MODE_RCA:
        return GenerateModeRCA(mode, withSuffix);
    default:
        return 0;
    }
}

int WvProcL2RI::GenerateModeBandRatio(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmRI>();
    if (!parm)
        return 0;
    const float k = parm->GetBandRatioCoeff();
    const CString coefficients = NumberedText('c', &k, 1, 0);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Lw, {1, 2, 3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* lw = in.band;
    float* ri = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kRi);
    if (!ComputePixels(mask, fill, ri,
                       [&](int p) { return ocean::RiBandRatio(k, lw[0][p], lw[1][p], lw[2][p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [Lw2]=%f [Lw3]=%f [Lw4]=%f", CenterRow(), CenterColumn(), k, lw[0][c],
                   lw[1][c], lw[2][c]);
    SendResultLine(ri);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, ri))
        return 0;
    // The attributes name the one coefficient the index used.
    m_pL2A->SetProductAttr(kRi, "BAND_RATIO", "1", coefficients, "-");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2RI::GenerateModeExponential(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmRI>();
    if (!parm)
        return 0;
    float e[4];
    std::copy(parm->GetExpCoeff(), parm->GetExpCoeff() + 4, e);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Lw, {1}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* lw2 = in.band[0];
    float* ri = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kRi);
    if (!ComputePixels(mask, fill, ri, [&](int p) { return ocean::RiExponentialIndex(e, lw2[p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [c1]=%f [c2]=%f [c3]=%f [Lw2]=%f", CenterRow(), CenterColumn(), e[0],
                   e[1], e[2], e[3], lw2[c]);
    SendResultLine(ri);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, ri))
        return 0;
    m_pL2A->SetProductAttr(kRi, "NORMAL", "4", NumberedText('c', e, 4, 0), "-");
    m_pL2A->WriteFileAttr(2);
    return 1;
}

int WvProcL2RI::GenerateModeRCA(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmRI>();
    if (!parm)
        return 0;
    float e[4];
    float r[2];
    std::copy(parm->GetExpCoeff(), parm->GetExpCoeff() + 4, e);
    std::copy(parm->GetRCACoeff(), parm->GetRCACoeff() + 2, r);
    // RCA uses the exponential coefficients and its own pair: the text names all six.
    const CString coefficients = NumberedText('c', e, 4, 0) + "\t" + NumberedText('r', r, 2, 0);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Lw, {1}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* lw2 = in.band[0];
    float* ri = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kRi);
    if (!ComputePixels(mask, fill, ri, [&](int p) { return ocean::RiRca(e, r, lw2[p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c0]=%f [c1]=%f [Lw2]=%f", CenterRow(), CenterColumn(), r[0], r[1], lw2[c]);
    SendResultLine(ri);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, ri))
        return 0;
    m_pL2A->SetProductAttr(kRi, "NORMAL", "6", coefficients, "-");
    m_pL2A->WriteFileAttr(2);
    return 1;
}
