// Reads arbitrary bytes as a level-0 and a level-1A slot header and, with
// small plane sizes taken from the input, as the pixel, auxiliary and second
// auxiliary files of a level-0 and a level-1A slot.
//
// The input is "<cells><lines><records><header text>\0<file bytes>".
#include "WvRC/WvL0Aux.h"
#include "WvRC/WvL0Ax2.h"
#include "WvRC/WvL0Hdr.h"
#include "WvRC/WvL0Pxl.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AHdr.h"
#include "WvRC/WvL1APxl.h"
#include "WvRC/WvRC.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Takes the log lines and drops them, so the run writes no daily log.
class DropWindow : public WvRCLogWindow {
public:
    bool IsWindow() const override { return true; }
    bool PostMessage(UINT, WPARAM wParam, LPARAM) override
    {
        delete[] reinterpret_cast<char*>(wParam);
        return true;
    }
};

const std::string& Folder()
{
    static DropWindow window;
    static const bool init = (WvRCInit(&window, 1), true);
    (void)init;
    return fuzzfile::RunFolder().Path();
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::string& folder = Folder();
    const CSize planeSize(1 + data[0] % 16, 1 + data[1] % 16);
    const int recordCount = data[2] % 12;
    data += 3;
    size -= 3;
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const std::string header = folder + "/S.hdr";
    WriteBytes(header, data, split);
    const size_t fileStart = split < size ? split + 1 : size;
    const std::string file = folder + "/S.bin";
    WriteBytes(file, data + fileStart, size - fileStart);

    WvL0Hdr l0;
    if (l0.Load(header.c_str()))
        (void)l0.CheckSlotFiles();
    WvL1AHdr l1a;
    (void)l1a.Load(header.c_str());

    const size_t plane = static_cast<size_t>(planeSize.cx) * static_cast<size_t>(planeSize.cy);
    std::vector<std::vector<WORD>> planes(8, std::vector<WORD>(plane));
    CArray<WORD*> planePointers;
    for (auto& p : planes)
        planePointers.Add(p.data());
    (void)WvL0Pxl::Load(file.c_str(), planePointers, planeSize);

    std::vector<tagL0HDR_S> records(static_cast<size_t>(recordCount));
    CArray<tagL0HDR_S*> recordPointers;
    for (auto& r : records)
        recordPointers.Add(&r);
    std::vector<WORD> darkA(plane), darkB(plane);
    (void)WvL0Ax2::Load(file.c_str(), recordPointers, darkA.data(), darkB.data(), planeSize);

    WvL0Aux aux;
    (void)aux.Load(file.c_str());

    // The same bytes as the files of a level-1A slot.
    std::vector<std::vector<float>> radiance(8, std::vector<float>(plane));
    CArray<float*> radiancePointers;
    for (auto& p : radiance)
        radiancePointers.Add(p.data());
    (void)WvL1APxl::Load(file.c_str(), radiancePointers, planeSize, WvL1AConvTable());
    if (recordCount > 0)
        (void)WvL1AAx2::Load(file.c_str(), recordPointers);
    WvL1AAux l1aAux;
    (void)l1aAux.Load(file.c_str());
    return 0;
}
