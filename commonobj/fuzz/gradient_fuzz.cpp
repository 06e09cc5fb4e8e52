// Loads a gradient from arbitrary bytes and makes colours from it.
#include "WvCommonObj/CGradient.h"

#include <cstddef>
#include <cstdint>

// Reads the input as a serialized CGradient and, unless loading throws a CArchiveException, runs
// the result through its palette, lookup and range methods.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    CGradient g;
    try {
        g.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return 0;
    }
    RGBTRIPLE table[256];
    g.MakeEntries(table, 256);
    // Sixteenths from -0.125 to 1.125 cover positions beyond both ends of 0..1.
    for (int i = -2; i <= 18; ++i)
        (void)g.ColourFromPosition(static_cast<float>(i) / 16.0f);
    if (g.GetPegCount() > 0)
        (void)g.IndexFromPos(0.5f);
    g.SetMinMax(-3, 7);
    g.SetLogScale();
    g.SetUniform();
    g.MakeEntries(table, 256);
    return 0;
}
