#include "ParmPath.h"

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvLastError.h"
#include "platform/inputfile.h"

#include <cerrno>

namespace wvparm {

PathHolds Holds(const CString& path, CString* why)
{
    if (path.IsEmpty())
        return PathHolds::Nothing;
    const platform::InputFile file(path.str());
    if (why != nullptr)
        *why = file.Message().c_str();
    if (file.Open() && file.Size() > platform::limits::kProfileBytes) {
        // Read whole to be parsed: no record is this large.
        if (why != nullptr)
            *why = file.TooLargeMessage(platform::limits::kProfileBytes).c_str();
        return PathHolds::Refused;
    }
    if (file.Open())
        return PathHolds::File;
    return file.Error() == EINVAL || file.Error() == EISDIR ? PathHolds::Refused : PathHolds::Nothing;
}

bool RefusedRead(const CString& path)
{
    CString why;
    if (Holds(path, &why) != PathHolds::Refused)
        return false;
    WvUtil_SetLastError("%s", why.GetString());
    WvParmLog("%s", why.GetString());
    return true;
}

}  // namespace wvparm
