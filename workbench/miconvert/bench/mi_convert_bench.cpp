// Usage: mi_convert_bench [WORKFOLDER]
// Converts a synthetic full-disk MI channel (2750 x 2750 floats at 4 km)
// onto the system grid with its unprojected copy, the inputs dropped from
// the page cache first; then reads the same inputs cold and writes as many
// bytes as both outputs hold, fsync'd (RawIoBaseline.h). Prints the ratio
// of the conversion to that raw I/O (goal under 4).
#include "TALVMIConvert/MIConvert.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/He5Lock.h"
#include "WvUtil/WvImager.h"

#include "RawIoBaseline.h"

#include <hdf5.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 2750;
constexpr int kFactor = 10233128;

void WriteInt(hid_t file, const char* name, hid_t type, const void* value)
{
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attr = H5Acreate2(file, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    H5Awrite(attr, type, value);
    H5Aclose(attr);
    H5Sclose(space);
}

bool MakeMI(const std::string& path)
{
    std::vector<float> values(static_cast<size_t>(kSize) * kSize);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            values[static_cast<size_t>(r) * kSize + c] = 200.0f + 80.0f * std::sin(r * 0.01f) * std::cos(c * 0.013f);
    hdfeos::He5Lock lock;
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0)
        return false;
    const int ints[] = {kFactor, -kFactor, kSize / 2, kSize / 2};
    const char* names[] = {"Column_Scaling_Factor", "Line_Scaling_Factor", "Column_Offset", "Line_Offset"};
    for (int i = 0; i < 4; ++i)
        WriteInt(file, names[i], H5T_NATIVE_INT, &ints[i]);
    const float lon = 128.2f;
    WriteInt(file, "Sub_Satellite_Longitude", H5T_NATIVE_FLOAT, &lon);
    const hid_t group = H5Gcreate2(file, "Product", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    const hsize_t dims[2] = {kSize, kSize};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t set = H5Dcreate2(group, "IR1", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    bool ok = H5Dwrite(set, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    const hid_t text = H5Tcopy(H5T_C_S1);
    const char attribute[] = "1.0|-999|7";
    H5Tset_size(text, sizeof attribute);
    const hid_t scalar = H5Screate(H5S_SCALAR);
    const hid_t attr = H5Acreate2(set, "Attribute", text, scalar, H5P_DEFAULT, H5P_DEFAULT);
    ok = H5Awrite(attr, text, attribute) >= 0 && ok;
    H5Aclose(attr);
    H5Sclose(scalar);
    H5Tclose(text);
    H5Dclose(set);
    H5Sclose(space);
    H5Gclose(group);
    return H5Fclose(file) >= 0 && ok;
}

bool MakeAux(const std::string& folder)
{
    WvDataSetL2 aux(WvDataSet::kModeCreate, "");
    aux.SetFileName((folder + "/" + WvDataSet::MakeTALVFileName(10, 0, CTime(2000, 1, 1, 0, 0, 0)).str()).c_str());
    const int ids[] = {WvProductId::L2AUX_LANDMASK};
    if (!aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, 0, 0, WvImager::kGridColumns, WvImager::kGridRows, nullptr,
                           nullptr, nullptr))
        return false;
    // Open sea everywhere: every cell is resampled.
    std::vector<uint8_t> clear(static_cast<size_t>(WvImager::kGridColumns) * WvImager::kGridRows, 0);
    int start[2] = {0, 0}, edge[2] = {WvImager::kGridColumns, WvImager::kGridRows};
    return aux.WriteProduct(WvProductId::L2AUX_LANDMASK, start, edge, clear.data()) && aux.CloseFile();
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "mi_convert_bench";
    fs::create_directories(work / "aux");
    const fs::path mi = work / "mi.h5";
    if ((!fs::exists(mi) && !MakeMI(mi.string())) || !MakeAux((work / "aux").string())) {
        std::fprintf(stderr, "cannot make the inputs in %s\n", work.c_str());
        return 1;
    }
    miconvert::MIConvertRequest request;
    std::string message;
    if (!miconvert::ReadMIFile(mi.string(), request, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    request.gridPath = (work / "out.he5").string();
    request.auxFolder = (work / "aux").string();
    const std::vector<fs::path> inputs = rawio::FilesBelow(work / "aux");
    std::vector<fs::path> all = inputs;
    all.push_back(mi);
    for (const fs::path& f : all)
        rawio::DropFromCache(f);
    const auto start = std::chrono::steady_clock::now();
    const int ok = miconvert::MIConvert(request, message);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    const uintmax_t written = fs::file_size(request.gridPath) + fs::file_size(miconvert::OriginalPath(request.gridPath));
    const rawio::Baseline baseline = rawio::Measure(all, written, work / "raw.bin");
    std::printf("MI channel %d x %d onto the %d x %d grid: %.2f s\n", kSize, kSize, WvImager::kGridColumns,
                WvImager::kGridRows, seconds);
    rawio::Print("MI conversion", seconds, baseline, "4");
    fs::remove(request.gridPath);
    fs::remove(miconvert::OriginalPath(request.gridPath));
    return 0;
}
