/*
 * Words the refusal of an input file from its error code.
 */
#include "WvHdfEos/InputRefusal.h"

#include <cerrno>

namespace hdfeos {

std::string RefusalReason(const platform::InputFile& file)
{
    return file.Error() == ENXIO ? "it is not a regular file" : file.Reason();
}

std::string NotRegularText(const platform::InputFile& file)
{
    const int error = file.Error();
    if (error == EISDIR) return file.Path() + " is a folder";
    // An empty result means the error does not concern the kind of file.
    return error == EINVAL || error == ENXIO ? file.Path() + " is not a regular file" : std::string();
}

}  // namespace hdfeos
