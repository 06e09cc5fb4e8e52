// Usage: dust_geometry_bench --prepare SCENE_FOLDER
//        dust_geometry_bench SCENE_FOLDER
// SCENE_FOLDER holds an observation made by MakeSyntheticL1B (--full for the
// whole grid). --prepare stores the geometry set's latitude, longitude and
// land mask the way the geometry step does. The run times reading the
// stage's inputs alone (latitude, longitude, land mask, one band) against
// the dust geometry stage with one band's reflectance, and prints the
// ratio; run it under /usr/bin/time -v for the stage's peak memory.
#include "WvProc/WvDustGeometryStage.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kTime = "20071018030000";

std::string File(const std::string& folder, const char* level)
{
    return folder + "/ARDE_VEXA_" + level + "_GA_" + kTime + ".he5";
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Prepare(const std::string& folder, WvDataSetL1B& l1b)
{
    std::filesystem::remove(File(folder, "L2P"));
    WvDataSetL2 l2p(1, "");
    using namespace WvProductId;
    const int ids[] = {L2P_LON, L2P_LAT, L2P_LANDMASK};
    if (!l2p.CreateDataSet(folder.c_str(), l1b.GetFileNameTime(), 0, SUBTYPE_L2P, 3, ids, &l1b, 1, nullptr))
        return 1;
    int start[2] = {0, 0}, edge[2] = {l1b.GetXDim(), l1b.GetYDim()};
    const size_t n = static_cast<size_t>(edge[0]) * static_cast<size_t>(edge[1]);
    std::vector<float> lat(n), lon(n);
    std::vector<unsigned char> land(n);
    if (!l2p.GetLatLonDegree(lat.data(), lon.data(), start, edge) ||
        !l2p.GetLandMask(land.data(), folder.c_str(), start, edge) ||
        !l2p.WriteProductFile(L2P_LON, start, edge, lon.data(), "") ||
        !l2p.WriteProductFile(L2P_LAT, start, edge, lat.data(), "") ||
        !l2p.WriteProductFile(L2P_LANDMASK, start, edge, land.data(), "")) {
        std::fprintf(stderr, "prepare: %s\n", l2p.GetLastError().GetString());
        return 1;
    }
    std::printf("prepared %s\n", File(folder, "L2P").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool prepare = argc == 3 && std::strcmp(argv[1], "--prepare") == 0;
    if (argc != 2 && !prepare) {
        std::fprintf(stderr, "usage: dust_geometry_bench [--prepare] SCENE_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    WvDataSetL1B l1b(3);
    if (!l1b.OpenDataSet(File(folder, "L1B").c_str(), SUBTYPE_L1B)) {
        std::fprintf(stderr, "%s\n", l1b.GetLastError().GetString());
        return 1;
    }
    if (prepare)
        return Prepare(folder, l1b);
    WvDataSetL2 l2p(3, "");
    if (!l2p.OpenDataSet(File(folder, "L2P").c_str(), SUBTYPE_L2P)) {
        std::fprintf(stderr, "%s (run --prepare first)\n", l2p.GetLastError().GetString());
        return 1;
    }
    int start[2] = {0, 0}, edge[2] = {l1b.GetXDim(), l1b.GetYDim()};
    WvDustGeometryStage stage(&l1b, &l2p, start, edge);

    auto t0 = std::chrono::steady_clock::now();
    {
        WvArrayIDL<float> lat(edge[0], edge[1]), lon(edge[0], edge[1]), land(edge[0], edge[1]), band(edge[0], edge[1]);
        if (!stage.ReadLatLonLand(&lat, &lon, &land) || !stage.ReadL1B(8, &band))
            return 1;
    }
    const double inputs = Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    if (!stage.Build(l1b.GetScanTime()))
        return 1;
    WvArrayIDL<float> rho(edge[0], edge[1]);
    if (!stage.ReadL1B(8, &rho, stage.GetScene().earthSun))
        return 1;
    const double run = Seconds(t0);

    std::printf("window %d x %d\n", edge[0], edge[1]);
    std::printf("reading the inputs alone: %.2f s\n", inputs);
    std::printf("geometry stage + one band's reflectance: %.2f s (%.2f x the input reading)\n", run, run / inputs);
    return 0;
}
