#include "WvProc/WvProcL2TSS.h"

#include "WvProc/WvOceanPixel.h"
#include "WvProc/WvProcLog.h"

#include "WvParm/WvDataParmTSS.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvParmColorTable.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDCPaint/WvPalette.h"
#include "WvUtil/WvFreeImageBitmap.h"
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

float Moon(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::TssMoon(k[0], k[1], b[0][p], fill);
}

float YocTss(const float* k, const float* const* b, int64_t p, float fill)
{
    return ocean::TssYoc(k[0], k[1], k[2], b[0][p], b[1][p], b[2][p], fill);
}

// The attribute count says how many coefficients the text carries.
const OceanMode kTssModes[] = {
    {"MOON", OceanInput::Rrs, 1, {3}, &OceanCoefficients<&WvDataParmTSS::GetMoonCoeff, 2>, "[c1]=%f [c2]=%f [Rrs4]=%f",
     0, "NORMAL", "[c1]=%f\t[c2]=%f", &OceanChunkOf<Moon>},
    {"YOC", OceanInput::Rrs, 3, {2, 3, 4}, &OceanCoefficients<&WvDataParmTSS::GetYocCoeff, 3>,
     "[c1]=%f [c2]=%f [c3]=%f [Rrs3]=%f [Rrs4]=%f [Rrs5]=%f", 0, "NORMAL", "[c1]=%f\t[c2]=%f\t[c3]=%f",
     &OceanChunkOf<YocTss>},
};
static_assert(std::size(kTssModes) == WvProcL2TSS::MODE_COUNT);

// Leaves the file attributes to the generator, which writes them after the chain.
const OceanStep kTssStep = {.processName = "[L2 TSS]",
                            .productId = WvProductId::L2A_TSS,
                            .tag = "TSS",
                            .unit = "mg/m3",
                            .newRecord = &NewOceanRecord<WvDataParmTSS>,
                            .modes = kTssModes};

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

}  // namespace

WvProcL2TSS::WvProcL2TSS(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2Ocean(owner, work, kTssStep) {}

WvProcL2TSS::~WvProcL2TSS() { DestroyForDeletion(); }

CString WvProcL2TSS::GetProcessModeName(int mode) { return OceanModeName(kTssStep, mode); }

void WvProcL2TSS::AfterSelectedSave(float* product)
{
    // The picture is a by-product: its failure leaves the mode's result alone.
    if (WvDataSet::IsRealTime())
        SaveBMP(WvProductId::L2A_TSS, product, m_nStart, m_nEdge, "");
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
    WvFreeImageBitmap bitmap(FreeImage_Allocate(width, height, 8, 0, 0, 0));
    if (!bitmap) {
        WvProcLog("WvProcL2TSS::SaveBMP() FreeImage_Allocate() fail, width=%d, height=%d, colorBits=%d", width,
                  height, 8);
        return 0;
    }
    WvPalette::Of(table).CopyTo(FreeImage_GetPalette(bitmap.get()));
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
