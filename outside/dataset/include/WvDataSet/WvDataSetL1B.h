// A level-1B observation file: eight bands of top-of-atmosphere radiance
// stored as unsigned 32-bit counts with a scale (physical = count x scale +
// offset, in W m-2 um-1 sr-1); a count of 0 (the fill value) is no data.
#pragma once

#include "WvDataSet/WvDataSet.h"

#include <functional>
#include <vector>

class WvBITitle;
struct FIBITMAP;

class WvDataSetL1B : public WvDataSet {
    DECLARE_DYNAMIC(WvDataSetL1B)
public:
    explicit WvDataSetL1B(int mode);

    // Radiances of band 0..7 for the window into the caller's buffer; pixels
    // without data keep the fill value. Both values of `flag` give radiances.
    int ReadProductPhy(float* out, int band, int* start, int* edge, int flag);

    // Colour composite of three bands (each stretched linearly between its
    // 1st and 99th percentile of valid radiances; a pixel without data in
    // any of them takes the fill colour 0x00BBGGRR), written once per entry
    // of `files` at the matching size, with the format's extension appended
    // (".jpg" ...). Each image is written whole or not at all. The title
    // lines are stored in the image's comment metadata, one per line, as
    // "<line>,<alignment>,<size>,<colour>,<caption>". A null window is the
    // whole file. `draw`, when given, draws on each image in memory (24
    // bits per pixel, FreeImage's rows) before its one save; its false
    // stops the export. Nonzero when every image was written.
    int ExportBandRGB(int red, int green, int blue, DWORD fillColor, const CString& imageFormat, int jpegFlag,
                      const CStringArray& files, const std::vector<CSize>& sizes, const WvBITitle* titles,
                      int titleCount, int* start, int* edge,
                      const std::function<bool(FIBITMAP* image)>& draw = {});
};
