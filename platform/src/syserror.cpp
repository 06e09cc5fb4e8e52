#include "platform/syserror.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// strerror_r comes in two shapes (GNU returns the text, XSI fills the buffer);
// overloads pick the text from whichever the C library provides.
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char*) { return text; }
[[maybe_unused]] const char* ErrorTextOf(int rc, const char* buffer) { return rc == 0 ? buffer : nullptr; }

thread_local int t_lastErrorCode = 0;

}  // namespace

std::string SystemErrorText(int code)
{
    char buffer[256] = {};
    const char* text = ErrorTextOf(strerror_r(code, buffer, sizeof buffer), buffer);
    if (text != nullptr && *text != '\0')
        return std::string(text, std::strlen(text));
    std::string unknown = "Unknown error ";
    unknown += std::to_string(code);
    return unknown;
}

std::string DiskErrorSuffix()
{
    const int code = errno;
    if (code != ENOSPC && code != EDQUOT && code != EFBIG && code != EIO && code != EROFS)
        return {};
    return ": " + SystemErrorText(code);
}

int LastErrorCode() { return t_lastErrorCode; }

void SetLastErrorCode(int code) { t_lastErrorCode = code; }

}  // namespace platform
