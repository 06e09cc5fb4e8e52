#include "WvProc/WvProcL2TSS.h"

#include "WvProc/WvOceanPixel.h"
#include "WvProc/WvProcLog.h"

#include "WvParm/WvDataParmTSS.h"
#include "WvParm/WvParmColorTable.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvUtil/WvImageSave.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2TSS, WvProcL2Ocean)

namespace {

constexpr int kTss = 20;
const char* const kModeNames[] = {"MOON", "YOC"};

// Lower bounds of the BMP classes 1 .. 254: 1 + (i - 1) 9/256 to the nearest
// 0.001, halves upward. Each class reaches up to the next one's bound, so
// no value between two classes is drawn as missing.
struct BmpClasses {
    std::array<float, 254> minimum{};
    BmpClasses()
    {
        for (int i = 1; i <= 254; ++i)
            minimum[i - 1] = static_cast<float>(std::floor((1.0 + (i - 1) * 9.0 / 256.0) * 1000.0 + 0.5) / 1000.0);
    }
};
const BmpClasses kBmpClasses;

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

}  // namespace

WvProcL2TSS::WvProcL2TSS(WvWorkStatOwner* owner, const tagWvParmWork* work)
    : WvProcL2Ocean(owner, work, "[L2 TSS]", kTss, "L2A_TSS", "TSS")
{
}

WvProcL2TSS::~WvProcL2TSS() { DestroyForDeletion(); }

CString WvProcL2TSS::GetProcessModeName(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModeNames[mode] : "";
}

int WvProcL2TSS::GenerateL2_main(int mode, int withSuffix)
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

int WvProcL2TSS::GenerateModeMoon(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmTSS>();
    if (!parm)
        return 0;
    const float c1 = parm->GetMoonCoeff(0);
    const float c2 = parm->GetMoonCoeff(1);
    const float moon[2] = {c1, c2};
    const CString coefficients = NumberedText('c', moon, 2, 1);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {3}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* rrs4 = in.band[0];
    float* tss = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kTss);
    if (!ComputePixels(mask, fill, tss, [&](int p) { return ocean::TssMoon(c1, c2, rrs4[p], fill); }))
        return 0;

    SendProgressEx("[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [Rrs4]=%f", CenterRow(), CenterColumn(), c1, c2,
                   rrs4[m_nCenterPixel]);
    SendResultLine(tss);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, tss))
        return 0;
    m_pL2A->SetProductAttr(kTss, "NORMAL", "2", coefficients, "mg/m3");
    return 1;
}

int WvProcL2TSS::GenerateModeYoc(int mode, int withSuffix)
{
    const auto parm = ReadParameterRecord<WvDataParmTSS>();
    if (!parm)
        return 0;
    float k[3];
    for (unsigned char i = 0; i < 3; ++i)
        k[i] = parm->GetYocCoeff(i);
    const CString coefficients = NumberedText('c', k, 3, 1);

    ModeProducts products(*this);
    ModeInputs in;
    if (!LoadModeInputs(products, Input::Rrs, {2, 3, 4}, in))
        return 0;
    const unsigned char* mask = in.mask;
    const float* const* rrs = in.band;
    float* tss = in.product;

    const float fill = m_pL2A->GetProductFillValueF(kTss);
    if (!ComputePixels(mask, fill, tss,
                       [&](int p) { return ocean::TssYoc(k[0], k[1], k[2], rrs[0][p], rrs[1][p], rrs[2][p], fill); }))
        return 0;

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [c1]=%f [c2]=%f [c3]=%f [Rrs3]=%f [Rrs4]=%f [Rrs5]=%f", CenterRow(),
                   CenterColumn(), k[0], k[1], k[2], rrs[0][c], rrs[1][c], rrs[2][c]);
    SendResultLine(tss);
    if (!SaveModeOutputs(mode, withSuffix, GetProcessModeName(mode), *parm, tss))
        return 0;
    // The count says how many coefficients the text carries.
    m_pL2A->SetProductAttr(kTss, "NORMAL", "3", coefficients, "mg/m3");
    return 1;
}

void WvProcL2TSS::AfterSelectedSave(float* product)
{
    // The picture is a by-product: its failure leaves the mode's result alone.
    if (WvDataSet::IsRealTime())
        SaveBMP(kTss, product, m_nStart, m_nEdge, "");
}

// ---- the 8-bit picture ----

float WvProcL2TSS::GetBmpClassMinimum(int i)
{
    return i >= 1 && i <= 254 ? kBmpClasses.minimum[i - 1] : 0.0f;
}

unsigned char WvProcL2TSS::GetBmpIndex(float value, float fillValue)
{
    if (value == fillValue || !(value > 0.0f))
        return 0;
    if (value >= 10.0f)
        return 255;
    const auto& minimum = kBmpClasses.minimum;
    // The last class whose lower bound is at most the value; below class 1: 0.
    return static_cast<unsigned char>(std::upper_bound(minimum.begin(), minimum.end(), value) - minimum.begin());
}

// The product covers the window alone, so the window's start does not
// place anything: row r of the picture is row r of the product.
int WvProcL2TSS::SaveBMP(int productId, const float* product, const int* /*start*/, const int edge[2], CString path)
{
    if (m_pL2A == nullptr || product == nullptr || edge[0] <= 0 || edge[1] <= 0)
        return 0;
    WvParmColorTable table("", 0, 1, 0.0f, 0.0f, -999.0f, 0, nullptr);
    CString colourFile;
    colourFile.Format("%s/%s", m_pL2A->GetConfigPath().GetString(), "TALV_color.ini");
    if (!table.ReadColorTable(colourFile, m_pL2A->GetProductName(productId)))
        return 0;
    const float fillValue = table.GetFillValue();
    if (path.IsEmpty())
        path = m_pL2A->MakeGridFileName(productId, "8BIT", "BMP");

    const int width = (edge[0] + 3) / 4 * 4;
    const int height = edge[1];
    std::unique_ptr<FIBITMAP, BitmapDeleter> bitmap(FreeImage_Allocate(width, height, 8, 0, 0, 0));
    if (!bitmap) {
        WvProcLog("WvProcL2TSS::SaveBMP() FreeImage_Allocate() fail, width=%d, height=%d, colorBits=%d", width,
                  height, 8);
        return 0;
    }
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    for (int i = 0; i < 256; ++i) {
        const DWORD colour = i == 0 ? table.GetFillColor() : table.GetColor(static_cast<DWORD>(i));
        palette[i].rgbRed = static_cast<BYTE>(colour & 0xFF);
        palette[i].rgbGreen = static_cast<BYTE>((colour >> 8) & 0xFF);
        palette[i].rgbBlue = static_cast<BYTE>((colour >> 16) & 0xFF);
        palette[i].rgbReserved = 0;
    }
    for (int r = 0; r < height; ++r) {
        // FreeImage keeps the bottom line first: the first product row is the top of the picture.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), height - 1 - r);
        const float* row = product + static_cast<size_t>(r) * edge[0];
        for (int c = 0; c < edge[0]; ++c)
            line[c] = GetBmpIndex(row[c], fillValue);
        std::fill(line + edge[0], line + width, BYTE{0});
    }

    if (!WvUtil_SaveImage(bitmap.get(), FIF_BMP, 0, path.GetString())) {
        WvProcLog("WvProcL2TSS::SaveBMP() cannot write %s", path.GetString());
        return 0;
    }
    return 1;
}
