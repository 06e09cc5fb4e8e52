// The total suspended sediment step: L2A_TSS (mg/m3) of the level-2A file
// from the remote-sensing reflectances of the level-2P file, by a power law
// of the 555 nm reflectance ("MOON") or the YOC relation. In real-time
// processing the selected mode's product is also drawn as an 8-bit
// palette BMP over fixed value classes.
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2TSS : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2TSS)
public:
    enum { MODE_MOON, MODE_YOC, MODE_COUNT };

    WvProcL2TSS(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2TSS() override;

    // "MOON", "YOC"; empty for any other number.
    static CString GetProcessModeName(int mode);

    // Draws the window's product as an 8-bit BMP with the product's colour
    // table of TALV_color.ini in the level-2A configuration folder; an empty
    // path names it MakeGridFileName(productId, "8BIT", "BMP"). The width is
    // padded to a multiple of 4 with fill pixels. 1 when the file was written.
    int SaveBMP(int productId, const float* product, const int start[2], const int edge[2], CString path);
    // Palette index of one value: 0 (the fill colour) for the fill value,
    // NaN, values up to 0 and below 1; 1 .. 254 for the classes of width
    // 9/256 from 1 up to 10 (their bounds rounded to 0.001); 255 from 10 on.
    static unsigned char GetBmpIndex(float value, float fillValue);
    // Lower bound of class i (1 .. 254).
    static float GetBmpClassMinimum(int i);

protected:
    void AfterSelectedSave(float* product) override;
};
