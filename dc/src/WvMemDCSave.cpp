// Saving the surface as an image file, and the library's start-up.
#include "WvDC/WvMemDC.h"

#include "WvDC/WvPCXFile.h"

#include <WvUtil/WvFreeImageBitmap.h>
#include <WvUtil/WvImageSave.h>
#include <WvUtil/WvLastError.h>
#include <platform/inputfile.h>

#include <FreeImage.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// FreeImage is started with the library and stopped with it; its start
// counts, so other libraries doing the same do no harm.
struct FreeImageStartup {
    FreeImageStartup() { FreeImage_Initialise(FALSE); }
    ~FreeImageStartup() { FreeImage_DeInitialise(); }
};
const FreeImageStartup kFreeImage;

// The type of the image file at path, read through the door (a pipe there
// is not waited on); FIF_UNKNOWN for none.
FREE_IMAGE_FORMAT ExistingType(const std::string& path)
{
    std::string bytes;
    if (platform::ReadWholeFile(path, &bytes, platform::limits::kImageBytes) != 0 || bytes.empty())
        return FIF_UNKNOWN;
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    const FREE_IMAGE_FORMAT format = memory != nullptr ? FreeImage_GetFileTypeFromMemory(memory, 0) : FIF_UNKNOWN;
    if (memory != nullptr)
        FreeImage_CloseMemory(memory);
    return format;
}

}  // namespace

int WvMemDC::SaveGraph(CString path, int flags)
{
    // An existing file keeps its type; a new one takes its extension's.
    FREE_IMAGE_FORMAT format = ExistingType(path.str());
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
