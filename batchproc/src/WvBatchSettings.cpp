/*
 * Finds, locks and fills the folder that holds a user's batch settings: two work schedules and two
 * band code lists. Open must come first, since it sets the folder that PathOf and Save build on.
 * When another holder has the folder's lock, Open works on a private copy instead, and Release
 * deletes that copy together with whatever was saved into it. The two code lists live in memory
 * between Open and Save.
 */
#include "WvBatchProc/WvBatchSettings.h"

#include "WvBatchProc/WvBatchBandCodes.h"
#include "WvUtil/WvUtil.h"
#include "WvUtil/WvLastError.h"
#include "platform/atomicfile.h"
#include "platform/tempfile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

CString HomeFolder()
{
    // A relative HOME is passed over, because the folder would then depend on the directory the
    // program was started in.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? CString(user->pw_dir) : CString("/tmp");
}

bool MakeOwnFolder(const CString& folder)
{
    std::error_code error;
    // With an error_code the call reports a failure here instead of throwing; a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder.str(), error);
    if (error || !std::filesystem::is_directory(folder.str()))
        return false;
    ::chmod(folder.str().c_str(), 0700);
    // Created by someone else (or a link) is refused: the lists name which
    // bands the unattended runs write.
    struct stat info {};
    // lstat looks at the name itself, so a link to a folder fails S_ISDIR although is_directory
    // above followed it.
    return ::lstat(folder.str().c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

WvBatchSettings::WvBatchSettings() = default;

WvBatchSettings::~WvBatchSettings()
{
    Release();
}

CString WvBatchSettings::UserFolder()
{
    // With XDG_CONFIG_HOME=/home/u/cfg the result is /home/u/cfg/talv/WvBatchProc; unset, empty or
    // relative values fall through to the home folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return CString(config) + "/talv/WvBatchProc";
    return HomeFolder() + "/.config/talv/WvBatchProc";
}

void WvBatchSettings::Release()
{
    // Every member is reset to its empty state, so a second call, such as Open followed by the
    // destructor, does nothing twice.
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
    if (!m_privateFolder.IsEmpty()) {
        std::error_code error;
        std::filesystem::remove_all(m_privateFolder.str(), error);
    }
    m_privateFolder.Empty();
    m_folder.Empty();
}

CString WvBatchSettings::PathOf(const char* name) const
{
    return m_folder + "/" + name;
}

int WvBatchSettings::Open(const CString& folder, const CString& interConfigFolder)
{
    Release();
    if (!MakeOwnFolder(folder)) {
        WvUtil_SetLastError("Could not use the settings folder [folder:%s]", folder.GetString());
        return 0;
    }
    // The folder's lock lives with the user's other locks, not in the folder.
    m_lock = platform::TakeLockFile(folder.str(), 0);
    if (m_lock >= 0) {
        m_folder = folder;
    } else {
        const std::string copy = platform::MakeTempDir("WvBatchProc-");
        if (copy.empty()) {
            WvUtil_SetLastError("Could not make a private settings folder");
            return 0;
        }
        m_privateFolder = copy.c_str();
        m_folder = m_privateFolder;
        // Files not there yet are left out here; the steps below fill the gaps in the copy just as
        // they do in the real folder.
        for (const char* name : {kScheduleL2, kScheduleL3, kExportCodes, kObserverCodes})
            if (WvUtil::IsExistFile(folder + "/" + name))
                WvUtil::CopyFile(folder + "/" + name, PathOf(name), 1);
    }

    m_exportCodes.RemoveAll();
    m_exportCodes.Add(WvBatchBandCodes::kAllBands);
    m_observerCodes.Copy(m_exportCodes);
    const std::pair<const char*, const char*> schedules[] = {
        {kScheduleL2, "workschedule_normal.ini"}, {kScheduleL3, "workschedule_daily.ini"}};
    for (const auto& [batch, production] : schedules) {
        const CString source = interConfigFolder + "/" + production;
        // A production schedule only seeds a missing batch one, so a schedule the user already has
        // is kept.
        if (!WvUtil::IsExistFile(PathOf(batch)) && WvUtil::IsExistFile(source))
            WvUtil::CopyFile(source, PathOf(batch), 1);
    }
    const std::pair<const char*, CArray<int>*> lists[] = {{kExportCodes, &m_exportCodes},
                                                          {kObserverCodes, &m_observerCodes}};
    for (const auto& [name, codes] : lists) {
        if (WvUtil::IsExistFile(PathOf(name))) {
            // The default code has to go first, or it would stay in the list beside the imported
            // ones.
            codes->RemoveAll();
            ImportCodeList(PathOf(name), *codes);
        } else {
            ExportCodeList(PathOf(name), *codes);
        }
    }
    return 1;
}

int WvBatchSettings::ImportCodeList(CString path, CArray<int>& codes)
{
    return WvUtil::Import(path, codes);
}

int WvBatchSettings::ExportCodeList(CString path, const CArray<int>& codes)
{
    return WvUtil::Export(path, codes);
}

int WvBatchSettings::Save() const
{
    if (m_folder.IsEmpty())
        return 0;
    // Both lists are written before the results are combined, so a failure of the first does not
    // keep the second from being saved.
    const int exported = ExportCodeList(GetExportCodesPath(), m_exportCodes);
    const int observed = ExportCodeList(GetObserverCodesPath(), m_observerCodes);
    return exported && observed;
}
