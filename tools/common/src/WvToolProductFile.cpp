#include "WvToolCommon/WvToolProductFile.h"

#include "WvToolCommon/WvToolLog.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

CString WvToolProductOpenError(const CString& path)
{
    struct stat info {};
    if (::stat(path.GetString(), &info) != 0)
        return std::strerror(errno);
    // Why not, in the words of the open that looked for the file's kind.
    CString why;
    const int type = WvDataSetUtil::ReadDataSetType(path, why);
    if (type == DATASET_NONE)
        return why;
    std::unique_ptr<WvDataSet> probe;
    if (type == DATASET_L1B)
        probe = std::make_unique<WvDataSetL1B>(WvDataSet::kModeRead);
    else
        probe = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, CString());
    if (!probe->OpenDataSet(path, 0))
        return probe->GetLastError();
    probe->CloseFile();
    return CString();
}

BOOL WvToolReadProductFile(WvUIDataHeader& header, const CString& folder, const CString& name,
                           const CString& colorFile, WvDataParmColorTable* colorTables)
{
    const CString path = folder.IsEmpty() ? name : folder + "/" + name;
    const CString reason = WvToolProductOpenError(path);
    if (!reason.IsEmpty()) {
        // The reader's reason names the file itself as a rule: said once.
        if (reason.Find(path) >= 0)
            LogMessage("%s", reason.GetString());
        else
            LogMessage("Cannot open %s\n%s", path.GetString(), reason.GetString());
        return 0;
    }
    if (header.ReadFile(folder, name, colorFile, colorTables))
        return 1;
    // Past the check the reader has shown the library's reason itself.
    LogPrint("Cannot open %s", path.GetString());
    return 0;
}
