#include "WvParm/WvDataParmList.h"

#include "ParmStaging.h"

#include "WvUtil/WvLastError.h"

#include <cstdint>
#include <filesystem>

IMPLEMENT_DYNAMIC(WvDataParmList, WvDataParm)

WvDataParmList::WvDataParmList(CString path, int writeDefault) : WvDataParm(path, writeDefault)
{
}

WvDataParmList::WvDataParmList(int writeDefault) : WvDataParm(writeDefault) {}

void WvDataParmList::SetListKeys(const CString& commonSection, const CString& countKey)
{
    m_strListSection = commonSection;
    m_strKeyListCount = countKey;
}

int WvDataParmList::ReadParameters()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (!ReadVersion() || !ApplyKeys(WvParmKeys::Read))
        return 0;
    int count = 0;
    ReadParameter(m_strListSection, m_strKeyListCount, count, 0);
    // Every entry written takes at least a line of the file: a larger count
    // is no list this system wrote, and would make as many default entries.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(GetPathname().GetString(), error);
    if (count >= 1 && !error && static_cast<std::uintmax_t>(count) > bytes) {
        WvUtil_SetLastError("%s: %s=%d is more entries than the file holds", GetPathname().GetString(),
                            m_strKeyListCount.GetString(), count);
        return 0;
    }
    if (count >= 1)
        return ReadListParameter(count);
    return OnNoEntries();
}

int WvDataParmList::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        if (!WriteVersion() || !ApplyKeys(WvParmKeys::Write))
            return 0;
        return WriteListParameter();
    });
}

int WvDataParmList::OnNoEntries() { return 1; }

void WvDataParmList::ReportUnplainName(int index, const CString& name, const char* entryKind,
                                       const char* nameKind) const
{
    WvUtil_SetLastError("%s %d: \"%s\" is no plain %s (%s)", entryKind, index, name.GetString(),
                        nameKind, GetPathname().GetString());
    WvParmLog("%s %d has no plain %s: %s", entryKind, index, nameKind, GetPathname().GetString());
}
