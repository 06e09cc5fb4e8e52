// Saving the surface as an image file, and the library's start-up.
#include "WvDC/WvMemDC.h"

#include "WvDC/WvPCXFile.h"

#include <WvUtil/WvFreeImageBitmap.h>
#include <WvUtil/WvImageSave.h>
#include <WvUtil/WvLastError.h>

#include <FreeImage.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// FreeImage is started with the library and stopped with it; its start
// counts, so other libraries doing the same do no harm.
struct FreeImageStartup {
    FreeImageStartup() { FreeImage_Initialise(FALSE); }
    ~FreeImageStartup() { FreeImage_DeInitialise(); }
};
const FreeImageStartup kFreeImage;

}  // namespace

int WvMemDC::SaveGraph(CString path, int flags)
{
    // An existing file keeps its type; a new one takes its extension's.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.GetString(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path.GetString());
    if (m_surface.isNull()) {
        WvUtil_SetLastError("No picture to save as %s", path.GetString());
        return 0;
    }
    const int width = m_surface.width(), height = m_surface.height();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    if (format == FIF_PCX) {
        // The packed bottom-up bits of the surface, rows at a 4-byte stride.
        std::vector<BYTE> bits(stride * height);
        for (int r = 0; r < height; ++r)
            std::memcpy(bits.data() + r * stride, m_surface.constScanLine(height - 1 - r), stride);
        return SavePCXFile(path.GetString(), bits.data(), width, height);
    }
    const WvFreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24, 0, 0, 0));
    if (!bitmap) {
        WvUtil_SetLastError("Not enough memory for a %d x %d picture", width, height);
        return 0;
    }
    // FreeImage keeps the bottom row first, in blue, green, red order too.
    for (int r = 0; r < height; ++r)
        std::memcpy(FreeImage_GetScanLine(bitmap.get(), r), m_surface.constScanLine(height - 1 - r), stride);
    return WvUtil_SaveImage(bitmap.get(), format, flags, path.GetString());
}
