#include "WvUtil/WvImageSave.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/syserror.h"

#include <FreeImage.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

}  // namespace

int WvUtil_EncodeImage(FIBITMAP* image, int format, int flags, std::string& encoded)
{
    encoded.clear();
    const std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!memory || !image || !FreeImage_SaveToMemory(fif, image, memory.get(), flags) ||
        !FreeImage_AcquireMemory(memory.get(), &bytes, &size))
        return 0;
    try {
        encoded.assign(reinterpret_cast<const char*>(bytes), size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int WvUtil_SaveImage(FIBITMAP* image, int format, int flags, const std::string& path)
{
    // Encoded in memory first: the codecs do not report a failed write of
    // their own, the staged file does.
    std::string encoded;
    if (!WvUtil_EncodeImage(image, format, flags, encoded)) {
        WvUtil_SetLastError("Cannot encode the image %s", path.c_str());
        return 0;
    }
    return WvUtil_SaveImageBytes(encoded, path);
}

int WvUtil_SaveImageBytes(std::string_view encoded, const std::string& path)
{
    const int rc = platform::WriteFileAtomically(path, encoded);
    if (rc != 0) {
        WvUtil_SetLastError("Cannot write the image %s", platform::WriteFailureText(path, rc).c_str());
        return 0;
    }
    return 1;
}
