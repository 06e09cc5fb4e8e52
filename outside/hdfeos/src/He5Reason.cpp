/*
 * Turns a failed HDF5 call into a text suffix naming the system's cause, so it must run before
 * another call changes the error stack or errno.
 */
#include "WvHdfEos/He5Reason.h"

#include <hdf5.h>

#include <cerrno>
#include <cstring>

namespace hdfeos {

std::string SystemReason()
{
    std::string reason;
    H5Ewalk2(
        H5E_DEFAULT, H5E_WALK_DOWNWARD,
        [](unsigned, const H5E_error2_t* entry, void* data) -> herr_t {
            auto& found = *static_cast<std::string*>(data);
            static constexpr const char kKey[] = "error message = '";
            const char* at = entry->desc ? std::strstr(entry->desc, kKey) : nullptr;
            const char* end = at ? std::strchr(at + sizeof kKey - 1, '\'') : nullptr;
            // The walk goes on after a match, so this test keeps the first one.
            if (found.empty() && end)
                found.assign(at + sizeof kKey - 1, end);
            return 0;
        },
        &reason);
    // errno may be left from unrelated work, so just these storage errors count.
    if (reason.empty() && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO || errno == EROFS))
        reason = std::strerror(errno);
    return reason.empty() ? reason : ": " + reason;
}

}  // namespace hdfeos
