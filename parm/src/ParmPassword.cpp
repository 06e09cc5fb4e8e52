#include "ParmPassword.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/protect.h"
#include "platform/syserror.h"

#include <cerrno>
#include <string>

namespace wvparm {

bool ProtectPassword(const CString& plain, CString* stored)
{
    if (plain.IsEmpty()) {
        stored->Empty();
        return true;
    }
    std::string text = platform::ProtectText(plain.str());
    if (text.empty()) {
        WvUtil_SetLastError("Password not protected: %s",
                            platform::SystemErrorText(platform::LastErrorCode()).c_str());
        return false;
    }
    *stored = CString(std::move(text));
    return true;
}

StoredPassword ReadStoredPassword(const CString& stored, CString* plain)
{
    if (stored.IsEmpty()) {
        plain->Empty();
        return StoredPassword::Empty;
    }
    if (!platform::IsProtectedText(stored.str())) {
        *plain = stored;
        return StoredPassword::Plain;
    }
    std::string opened;
    if (!platform::UnprotectText(stored.str(), &opened)) {
        plain->Empty();
        return StoredPassword::Damaged;
    }
    *plain = CString(std::move(opened));
    return StoredPassword::Protected;
}

bool CreateSecretFile(const CString& path)
{
    const int rc = platform::WriteFileAtomically(path.str(), {},
                                                 {.newFileMode = 0600, .replace = false});
    if (rc == 0 || rc == EEXIST)
        return true;
    WvUtil_SetLastError("%s", platform::WriteFailureText(path.str(), rc).c_str());
    return false;
}

}  // namespace wvparm
