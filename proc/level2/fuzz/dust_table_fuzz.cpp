// libFuzzer target for the dust table readers. The input becomes one of
// the three table files (the first byte picks which; the other two are
// valid tables written once) and the tables are read; or, with a fourth
// choice, a raw array file of dimensions taken from the next bytes. Every
// input must be read or refused without a crash, a leak or a read past
// what the file holds.
#include "WvProc/WvDustArrayFile.h"
#include "WvProc/WvDustLut.h"

#include "DustTables.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string path = fuzzfile::RunFolder().Path();
        if (path.empty() || !dust_tables::WriteDustTables(path.c_str()))
            std::abort();
        return path;
    }();
    return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string& folder = Folder();
    const char* const names[] = {"LUT_merge.data", "LUT_ray.data", "trans_ori.data"};
    const int choice = data[0] % 4;
    if (choice == 3) {
        if (size < 4)
            return 0;
        const int rank = 1 + data[1] % 6;
        int dims[6];
        for (int d = 0; d < rank; ++d)
            dims[d] = 1 + (data[2 + d % 2] >> d) % 16;
        const std::string path = folder + "/array.bin";
        Write(path, data + 4, size - 4);
        WvArrayIDL<float> array;
        ArrayCreateReadBin(&array, rank, dims, path.c_str());
        return 0;
    }
    const std::string spoiled = folder + "/spoiled.data";
    Write(spoiled, data + 1, size - 1);
    WvDustParam tables;
    tables.m_strMergedLut = (choice == 0 ? spoiled : folder + "/" + names[0]).c_str();
    tables.m_strRayleighLut = (choice == 1 ? spoiled : folder + "/" + names[1]).c_str();
    tables.m_strTransmittance = (choice == 2 ? spoiled : folder + "/" + names[2]).c_str();
    WvDustLut lut;
    if (lut.ReadLut(tables))
        lut.Transmittance(data[0] % 8, 35.0f);
    return 0;
}
