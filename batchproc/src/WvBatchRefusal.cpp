#include "WvBatchProc/WvBatchRefusal.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include <cstring>
#include <fstream>

namespace {

// HDF5's signature, at byte 0 or a power of two from 512 on.
bool IsHdf5(const CString& path)
{
    static constexpr char kSignature[] = "\x89HDF\r\n\x1a\n";
    std::ifstream in(path.str(), std::ios::binary);
    for (std::streamoff at = 0; in && at <= (std::streamoff(1) << 30); at = at == 0 ? 512 : at * 2) {
        char head[8] = {};
        if (!in.seekg(at) || !in.read(head, sizeof head))
            return false;
        if (std::memcmp(head, kSignature, sizeof head) == 0)
            return true;
    }
    return false;
}

}  // namespace

CString WvBatchUnreadable(const CString& path)
{
    const CString why = WvObjectHDFMeta::GetProductFileError(path);
    if (why.IsEmpty() || (WvUtil::IsExistFile(path) && !IsHdf5(path)))
        return {};
    return why;
}

CString WvBatchRefusalText(const CString& path, const char* what, const CString& unreadable)
{
    if (!unreadable.IsEmpty())
        return "This file could not be read: " + unreadable + "\n" + path;
    return CString("This file is not VEXA ") + what + " format.\n" + path;
}
