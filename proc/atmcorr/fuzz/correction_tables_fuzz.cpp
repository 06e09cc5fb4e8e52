// Bytes as one of the correction's table files, chosen by the first byte:
// the two bidirectional tables, the Rayleigh table or an aerosol model's
// five tables (the bytes repeated to each table's length, so that a model
// loads and its coefficients, whatever they are, reach the lookups). A
// table that loads is then looked up at a few geometries, edges included.
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvProcL2GenACAerosol.h"
#include "WvProc/cL2Gen_Rayleigh.h"

#include "FuzzFile.h"

#include <filesystem>
#include <vector>

namespace {

const float kAngles[] = {0.0f, 37.5f, 89.9f, -5.0f, 400.0f};

void BFTable(const std::string& folder)
{
    WvDataBFTable table;
    if (!table.ReadTable(folder.c_str()))
        return;
    for (float angle : kAngles)
        table.GetBF(555.0f, 1.0f, angle, 20.0f, angle);
}

void TCosTHS(const std::string& folder)
{
    WvDataTCosTHS table;
    if (!table.ReadTable(folder.c_str()))
        return;
    for (float angle : kAngles)
        table.GetTCosTHS(555.0f, 0.1f, angle);
}

void Rayleigh(const std::string& path)
{
    cL2Gen_Rayleigh table;
    if (!table.SetRayleighReflectanceLUTPath(path.c_str()))
        return;
    float out[WvImager::kBandCount];
    for (float angle : kAngles)
        table.GetReflectances(0.5f, 0.9f, angle, out);
}

void Aerosol(const std::string& root, const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static const char* const kStems[] = {"Aerosol_SS_to_MS_Coef_LUT_", "Aerosol_MS_to_SS_Coef_LUT_",
                                         "Aerosol_Epsilon_Coef_LUT_NEW_", "Aerosol_phase_LUT_", "Aerosol_W0_LUT_"};
    // More than the largest table holds.
    std::vector<std::uint8_t> bytes(1 << 18);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = data[k % size];
    WvProcL2GenACAerosol aerosol;
    aerosol.SetRootDirectory((root + "/").c_str());
    for (const char* name : {"M1", "M2"}) {
        std::filesystem::create_directories(root + "/" + name);
        for (const char* stem : kStems)
            fuzzfile::RunFolder().Write(std::string("aerosol/") + name + "/" + stem + name + ".lut", bytes.data(),
                                        bytes.size());
        if (!aerosol.AddAerosolModel(name))
            return;
    }
    float out[WvImager::kBandCount];
    aerosol.GetAerosolReflectance(0.01f, 0.008f, 0.8f, 0.9f, 45.0f, out);
    aerosol.GetAerosolReflectance(0.5f, -0.1f, 0.1f, 1.0f, 180.0f, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || fuzzfile::RunFolder().Path().empty())
        return 0;
    const std::string folder = fuzzfile::RunFolder().Path();
    const int kind = data[0] % 4;
    ++data;
    --size;
    switch (kind) {
    case 0:
        fuzzfile::RunFolder().Write(WvDataBFTable::kFileName, data, size);
        BFTable(folder);
        break;
    case 1:
        fuzzfile::RunFolder().Write(WvDataTCosTHS::kFileName, data, size);
        TCosTHS(folder);
        break;
    case 2:
        Rayleigh(fuzzfile::RunFolder().Write("LUT_Ray.lut", data, size));
        break;
    default:
        Aerosol(folder + "/aerosol", data, size);
        break;
    }
    return 0;
}
