/*
 * Fills a divide-area list from an INI preset only after the path has been accepted and the stored
 * entry count is at least 1.
 */
#include "WvAreaPreset.h"

#include "WvParm/WvDataParmDP.h"

#include "platform/profile.h"

int ReadAreaPreset(const CString& path, WvDataParmDP& areas)
{
    if (!areas.SetPathnameAndCheck(path))
        return 0;
    // A missing count reads as the default 0, so the test stops it just as it stops a written 0.
    if (static_cast<int>(GetPrivateProfileInt(areas.GetListSection().GetString(),
                                              areas.GetListCountKey().GetString(), 0, path.GetString())) < 1)
        return 0;
    return areas.ReadParameters();
}
