#include "ParmStaging.h"

#include "WvParm/WvDataParm.h"
#include "WvParm/WvParmExport.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "platform/syserror.h"
#include "platform/tempfile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace wvparm {

int WriteWholeFile(WvDataParm& record, const std::function<int()>& write)
{
    const CString target = record.GetPathname();
    if (target.IsEmpty()) {
        WvUtil_SetLastError("parameter record without a file name");
        return 0;
    }
    // A record is never written onto a device, FIFO or socket.
    if (const int rc = platform::ReplaceError(target.str()); rc != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(target.str(), rc).c_str());
        return 0;
    }
    platform::ProfileBatch batch(target.GetString());
    if (!write())
        return 0;
    if (const int rc = batch.Commit(); rc != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(target.str(), rc).c_str());
        return 0;
    }
    return 1;
}

}  // namespace wvparm

// The record's writes edit the keys of a file in place: it is written into
// a file of its own in a private folder first, whose text then replaces the
// file at path whole.
int WvParmExport(WvDataParm& record, CString path)
{
    if (const int rc = platform::ReplaceError(path.str()); rc != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(path.str(), rc).c_str());
        return 0;
    }
    const std::string folder = platform::MakeTempDir("talv-export-");
    if (folder.empty()) {
        WvUtil_SetLastError("%s: %s", path.GetString(), platform::SystemErrorText(platform::LastErrorCode()).c_str());
        return 0;
    }
    const std::string draft = folder + "/record.ini";
    record.SetPathname(draft.c_str());
    std::string text;
    int rc = 0;
    const int written = record.WriteParameters();
    if (written)
        rc = platform::ReadWholeFile(draft, &text, platform::limits::kProfileBytes);
    record.SetPathname(path);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!written)
        return 0;
    if (rc == 0)
        rc = platform::WriteFileAtomically(path.str(), text);
    if (rc != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(path.str(), rc).c_str());
        return 0;
    }
    return 1;
}
