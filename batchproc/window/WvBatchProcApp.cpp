#include "WvBatchProcApp.h"

#include "WvBatchProcLog.h"

#include "WvUtil/WvUtil.h"
#include "platform/tempfile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {

WvBatchProcApp* g_app = nullptr;
constexpr char kTempPrefix[] = "WvBatchProc-";

// "WvBatchProc-<pid>-XXXXXX": the pid of the instance that made it.
pid_t OwnerOf(const std::string& name)
{
    if (name.rfind(kTempPrefix, 0) != 0)
        return 0;
    const char* digits = name.c_str() + sizeof kTempPrefix - 1;
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    return end != digits && *end == '-' && pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

// Folders of this user's instances that ended without tidying up (killed,
// crashed): their process no longer exists.
void RemoveStaleTempDirs(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const pid_t pid = OwnerOf(entry.path().filename().string());
        struct stat info {};
        if (pid == 0 || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
        LogPrint("Removed the temporary folder of ended instance %d: %s", static_cast<int>(pid),
                 removeError ? removeError.message().c_str() : "done");
    }
}

}  // namespace

WvBatchProcApp::WvBatchProcApp()
{
    LogPrint("Application begin. %s %s %s", "1.2.0-20130308 Beta", "32bit", "normal version");
    m_programDir = WvUtil::GetModuleDir();
    // Not "<program folder>/temp": a shared folder would let instances and
    // users meet at the same names.
    RemoveStaleTempDirs(platform::TempDir());
    m_tempDir = platform::MakeTempDir(kTempPrefix + std::to_string(::getpid()) + "-").c_str();
    if (m_tempDir.IsEmpty())
        LogPrint("Could not make the temporary folder: %s", WvUtil::GetLastError().GetString());
    g_app = this;
}

WvBatchProcApp::~WvBatchProcApp()
{
    g_app = nullptr;
    for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i)
        WvUtil::RemoveFile(m_tempFiles[i]);
    m_tempFiles.RemoveAll();
    if (!m_tempDir.IsEmpty()) {
        std::error_code error;
        std::filesystem::remove_all(m_tempDir.str(), error);
    }
    LogPrint("%s", "Application end.");
}

WvBatchProcApp* WvBatchProcApp::Instance()
{
    return g_app;
}

CString WvBatchProcApp::MakeTempFile(CString prefix)
{
    if (m_tempDir.IsEmpty())
        return {};
    const CString file = WvUtil::MakeTempFile(prefix, m_tempDir);
    if (!file.IsEmpty())
        m_tempFiles.Add(file);
    return file;
}
