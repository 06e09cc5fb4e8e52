// The browse image of a level-1B observation: a three-band colour composite
// written full size and as ".SMALL" and ".THN" copies, each with three
// title lines that carry the scan time. The geometry step runs it on its
// own thread.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/ctime.h"

class WvBITitle;
class WvDataSetL1B;
struct FIBITMAP;

class WvProcBrowsing : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcBrowsing)
public:
    WvProcBrowsing(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcBrowsing() override;

    // Only the edge's width and height are used.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL1B* l1b, CString outputFolder,
               int start[2], int edge[2]);

    // Public so that a step can run it on its own thread without starting ours.
    int GenerateL2() override;

    // "ARDE_VEXA_BI_<yyyymmddhhmmss>" of the level-1B file-name time.
    static CString MakeImageName(CTime fileNameTime);
    // The three images of a browse path (folder and name), in the order
    // written: full size, ".SMALL", ".THN"; the exporter adds the format's
    // extension to each.
    static CStringArray MakeImageFiles(const CString& path);
    // The first image's width: the edge width rounded up to a multiple of 4.
    static int FullWidth(int width) { return (width + 3) / 4 * 4; }
    // Draws the three title lines onto a browse image in memory (24 bits,
    // FreeImage's rows), as this step does before each save; false when
    // they could not be drawn.
    static bool DrawTitles(FIBITMAP* image, const WvBITitle* titles);

private:
    WvDataSetL1B* m_pL1B = nullptr;
    CString m_strOutputFolder;
};
