/*
 * Gives the drawing processes a black bitmap to paint into and the row interval of their progress
 * reports.
 */
#include "PaintRows.h"

#include <new>

namespace wvmask {

std::unique_ptr<WvDCMain> NewBlackBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const CRect rect(0, 0, width, height);
    std::unique_ptr<WvDCMain> bitmap(new (std::nothrow) WvDCMain(nullptr, &rect));
    if (!bitmap || bitmap->GetSurfaceImage().isNull())
        return nullptr;
    bitmap->SetBackgroundColor(RGB(0, 0, 0), TRUE);
    bitmap->SetBkColor(RGB(0, 0, 0));
    return bitmap;
}

int ProgressStep(int rows, double fraction)
{
    const int step = static_cast<int>(rows * fraction);
    // At 0.001, 2000 rows give 2; 838 give 0, hence 838.
    return step < 1 ? rows : step;
}

}  // namespace wvmask
