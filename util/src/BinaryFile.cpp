#include "BinaryFile.h"

#include "platform/atomicfile.h"
#include "platform/syserror.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string_view>

namespace binaryfile {

int WriteWhole(const CString& path, const void* data, size_t n)
{
    if (path.IsEmpty())
        return EINVAL;
    return platform::WriteFileAtomically(path.str(), std::string_view(static_cast<const char*>(data), n));
}

UniqueFile OpenFile(const CString& path, CString* why)
{
    const platform::InputFile file(path.str());
    UniqueFile stream = platform::OpenStream(file);
    if (!stream && why != nullptr) {
        const int error = errno;
        *why = file.Open() ? path + ": " + platform::SystemErrorText(error).c_str() : CString(file.Message().c_str());
        errno = error;
    }
    return stream;
}

ReadResult ReadWhole(const CString& path, std::vector<uint8_t>& out, uint64_t& length)
{
    out.clear();
    length = 0;
    UniqueFile f = OpenFile(path);
    struct stat st {};
    if (!f || fstat(fileno(f.get()), &st) != 0)
        return ReadResult::cannotOpen;
    length = static_cast<uint64_t>(st.st_size);
    try {
        out.resize(length);
    } catch (const std::exception&) {
        return ReadResult::noMemory;
    }
    if (std::fread(out.data(), 1, out.size(), f.get()) != out.size()) {
        out.clear();
        return ReadResult::cannotOpen;
    }
    return ReadResult::ok;
}

}  // namespace binaryfile
