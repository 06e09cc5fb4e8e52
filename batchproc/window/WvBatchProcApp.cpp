/*
 * Sets up and clears away the program's temporary folder and hands out files in it. The
 * constructor sweeps leftover folders first, then makes its own and publishes the instance last.
 * MakeTempFile records each file it creates, and the destructor removes those files before the
 * folder itself. If the folder could not be made, the program still runs, but each MakeTempFile
 * call returns an empty name.
 */
#include "WvBatchProcApp.h"

#include "WvBatchProcLog.h"

#include "WvUtil/WvUtil.h"
#include "platform/tempfile.h"

#include <filesystem>
#include <system_error>

namespace {

WvBatchProcApp* g_app = nullptr;
// Used both to find stale folders and to name the new one, so the two uses must stay the same.
constexpr char kTempPrefix[] = "WvBatchProc-";

}  // namespace

WvBatchProcApp::WvBatchProcApp()
{
    LogPrint("Application begin. %s %s %s", "1.2.0-20130308 Beta", "32bit", "normal version");
    m_programDir = WvUtil::GetModuleDir();
    // Not "<program folder>/temp": a shared folder would let instances and
    // users meet at the same names. Folders of this user's instances that
    // were killed or crashed go first.
    for (const platform::StaleInstanceDir& stale :
         platform::RemoveStaleInstanceDirs(platform::TempDir(), kTempPrefix, false))
        LogPrint("Removed the temporary folder of ended instance %d: %s", stale.pid,
                 stale.error.empty() ? "done" : stale.error.c_str());
    m_tempDir = platform::MakeInstanceDir(kTempPrefix).c_str();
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
