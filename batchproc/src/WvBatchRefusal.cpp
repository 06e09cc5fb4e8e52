#include "WvBatchProc/WvBatchRefusal.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include "platform/inputfile.h"

#include <cstdint>
#include <cstring>

namespace {

// A regular file without HDF5's signature (at byte 0 or a power of two from
// 512 on): a file of another format, not a product that cannot be read.
// Opened without waiting, as a pipe opened for reading waits for a writer.
bool IsOtherFormat(const CString& path)
{
    static constexpr char kSignature[] = "\x89HDF\r\n\x1a\n";
    const platform::InputFile file(path.str());
    bool other = file.Open();
    for (std::int64_t at = 0; other && at <= (std::int64_t(1) << 30); at = at == 0 ? 512 : at * 2) {
        char head[8] = {};
        if (file.ReadAt(at, head, sizeof head) != 0)
            break;
        other = std::memcmp(head, kSignature, sizeof head) != 0;
    }
    return other;
}

}  // namespace

CString WvBatchUnreadable(const CString& path)
{
    const CString why = WvObjectHDFMeta::GetProductFileError(path);
    return why.IsEmpty() || IsOtherFormat(path) ? CString() : why;
}

CString WvBatchRefusalText(const CString& path, const char* what, const CString& unreadable)
{
    if (!unreadable.IsEmpty())
        return "This file could not be read: " + unreadable + "\n" + path;
    return CString("This file is not VEXA ") + what + " format.\n" + path;
}
