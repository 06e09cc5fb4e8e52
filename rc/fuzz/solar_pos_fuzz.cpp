// Bytes as a TM file's sun positions: loaded, then the two records around
// a few instants asked for, as the L0C reader asks for them per line.
#include "WvRC/WvSolarPosFile.h"

#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("sun.tm", data, size);
    if (path.empty())
        return 0;
    WvSolarPosFile file;
    if (!file.Create(path.c_str()))
        return 0;
    WvSolarPosItem first, second;
    for (INT_PTR i = 0; i < file.Records().GetSize(); ++i) {
        const WvSolarPosItem& record = file.Records()[i];
        file.GetSuitablePos(record.m_Time, first, second);
        file.GetSuitablePos(record.m_Time + CTimeSpan(0, 0, 0, 1), first, second);
        record.Text();
    }
    file.GetSuitablePos(CTime(0), first, second);
    return 0;
}
