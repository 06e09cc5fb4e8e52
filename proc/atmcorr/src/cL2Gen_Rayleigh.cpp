#include "WvProc/cL2Gen_Rayleigh.h"

#include "LutFile.h"
#include "LutGrid.h"
#include "WvProc/WvCorrectionLog.h"
#include "platform/inputfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace atmcorr;

bool cL2Gen_Rayleigh::SetRayleighReflectanceLUTPath(const char* path)
{
    std::vector<float> table;
    try {
        table.assign(kTableSize, 0.0f);
    } catch (const std::bad_alloc&) {
        WriteCorrectionLog("%s", "WvProcL2ABR_Rayleigh::LUT Memory allocation failed");
        return false;
    }
    const platform::InputFile held(path != nullptr ? path : "");
    const platform::InputStream file = platform::OpenStream(held);
    if (!file) {
        WriteCorrectionLog("cL2Gen_Rayleigh::SetRayleighReflectanceLUTPath:Cannot open LUT %s", held.Message().c_str());
        return false;
    }
    ReadFloats(file.get(), table.data(), table.size());
    m_table = std::move(table);
    return true;
}

float cL2Gen_Rayleigh::GetReflectance(int band, float cosSolarZenith, float cosViewZenith, float relativeAzimuth) const
{
    if (m_table.empty() || band < 0 || band >= kBands)
        return 0.0f;
    return LutCell(cosSolarZenith, cosViewZenith, relativeAzimuth).Interpolate(m_table.data(), band);
}

void cL2Gen_Rayleigh::GetReflectances(float cosSolarZenith, float cosViewZenith, float relativeAzimuth,
                                      float out[WvImager::kBandCount]) const
{
    if (m_table.empty()) {
        std::fill_n(out, kBands, 0.0f);
        return;
    }
    LutCell(cosSolarZenith, cosViewZenith, relativeAzimuth).InterpolateBands(m_table.data(), out);
}
