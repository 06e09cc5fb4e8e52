// The printed page of an image: the image at the print scale, under it the
// colour bar and the distance ruler, under those a two-column list of the
// caption items chosen in the print options. Made for the page of a
// preview (a surface of its own) or for a printer's page, where it draws
// straight onto the printer (a PDF writer gives a real PDF).
#pragma once

#include "WvDC/WvMemDC.h"

class WvDCMain;
class WvUIPrinterOption;

class WvDCPrint : public WvMemDC {
public:
    WvDCPrint(CDC* target, const CRect* page);
    ~WvDCPrint() override;

    // None owned. The compass is not placed; the ruler's frame is
    // rulerWidth wide.
    void SetData(WvDCMain* image, WvMemDC* compass, WvMemDC* colourBar, WvMemDC* ruler, int rulerWidth,
                 WvUIPrinterOption* options);
    // scale: page pixels per image pixel. The image fills (0, 0, w, h),
    // w and h its size times scale, truncated; the colour bar and the ruler
    // follow at (5, h + 6) unscaled, the ruler in a blue frame; the
    // captions start at h + their heights + 10.
    void DoPrint(double scale);

private:
    void DrawImage(int width, int height);
    void DrawCaptions(int top);

    WvDCMain* m_image = nullptr;
    WvMemDC* m_colourBar = nullptr;
    WvMemDC* m_ruler = nullptr;
    WvUIPrinterOption* m_options = nullptr;
    int m_rulerWidth = 0;
};
