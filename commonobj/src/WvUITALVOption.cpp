/*
 * Loads, saves and checks the folders the program works with. The constructor runs InitFileString,
 * which names the store keys and gives the paths defaults below the module folder, then lets
 * stored values replace most of them. The save methods rely on those key names, and edited paths
 * reach the store only through them. CheckParamater looks at the paths in memory, saved or not.
 */
#include "WvCommonObj/WvUITALVOption.h"

#include "WvParm/WvRegKey.h"
#include "WvUtil/WvUtil.h"

#include <sys/stat.h>

namespace {

// Passes for a file as well as a folder, since stat succeeds on both; an empty path fails without
// a lookup.
bool Exists(const CString& path)
{
    struct stat st {};
    return !path.IsEmpty() && ::stat(path.GetString(), &st) == 0;
}

bool Write(WvRegKey& key, const CString& name, const CString& value)
{
    return key.SetValueTALV(name.GetString(), value.GetString(), static_cast<DWORD>(value.GetLength()));
}

}  // namespace

WvUITALVOption::WvUITALVOption() { InitFileString(); }

BOOL WvUITALVOption::InitFileString()
{
    const CString exe = WvUtil::GetModuleDir();
    m_strKeyAuxPath = "PATH_AUX";
    m_strKeyAuxFile = "FILENAME_AUX_HDF";
    m_strKeyConfigPath = "TALV_CONF_PATH";
    m_strKeyInterConfigPath = "TALV_CONF_PATH_INTER";
    m_strKeyLogPath = "TALV_WORK_LOG_PATH";
    m_strKeyHelpPath = "TALV_HELP_PATH";
    m_strKeyAreaPath = "TALV_AREA_PATH_INTER";

    // Each read keeps the default in memory when the store cannot be used.
    WvRegKey key;
    m_strLogPath = exe + "/VEXA/log";
    key.ReadValueTALV(m_strKeyLogPath, m_strLogPath);
    m_strAuxPath = exe + "/VEXA/data/auxdata";
    key.ReadValueTALV(m_strKeyAuxPath, m_strAuxPath);
    m_strAuxFile = kAuxFileName;
    m_strConfigPath = exe + "/VEXA/interactive/config";
    key.ReadValueTALV(m_strKeyConfigPath, m_strConfigPath);
    m_strInterConfigPath = exe + "/VEXA/interactive/config";
    key.ReadValueTALV(m_strKeyInterConfigPath, m_strInterConfigPath);
    m_strHelpPath = exe + "/Help";
    key.ReadValueTALV(m_strKeyHelpPath, m_strHelpPath);
    return 1;
}

BOOL WvUITALVOption::SaveParameter()
{
    WvRegKey key;
    // The chain stops at the first write that fails: earlier values stay written and later ones
    // are not tried.
    return Write(key, m_strKeyAuxFile, m_strAuxFile) && Write(key, m_strKeyAuxPath, m_strAuxPath) &&
           Write(key, m_strKeyConfigPath, m_strConfigPath) &&
           Write(key, m_strKeyInterConfigPath, m_strInterConfigPath);
}

// Writes the area path alone, leaving the other stored settings as they are.
BOOL WvUITALVOption::SaveParameterAreaDividor()
{
    WvRegKey key;
    return Write(key, m_strKeyAreaPath, m_strAreaPath);
}

BOOL WvUITALVOption::CheckParamater()
{
    // The folder comes before the file inside it, so a missing AUX folder is reported as such and
    // not as a missing file. Only the first failure is shown.
    const struct {
        CString path;
        const char* message;
    } checks[] = {
        {m_strAuxPath, "Check AUX  Path"},
        {m_strAuxPath + "/" + m_strAuxFile, "Check AUX-HDF File Path"},
        {m_strConfigPath, "Check Real-time parameter Path"},
        {m_strInterConfigPath, "Check Interactive parameter Path"},
    };
    for (const auto& check : checks) {
        if (!Exists(check.path)) {
            WvUtil::AfxMessageBox("%s", check.message);
            return 0;
        }
    }
    return 1;
}
