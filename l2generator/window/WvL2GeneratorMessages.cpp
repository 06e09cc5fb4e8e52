/*
 * Writes the program's messages and checks an output folder before a run uses it.
 * CheckOutputFolder and CheckNewOutputs settle what killed runs left before they accept a folder,
 * through the engine when one is given and through WvRunOutputs otherwise. Their 0 means that the
 * error has been shown already, so a caller only has to return.
 */
#include "WvL2GeneratorMessages.h"

#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"
#include "WvL2GeneratorEngine/WvRunOutputs.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLogAndShow.h"
#include "WvUtil/WvUtil.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

void LogText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TALVLog::PrintTaggedV("WvL2Generator", format, args);
    va_end(args);
}

void ShowError(const char* format, ...)
{
    WVLOG_AND_SHOW_BODY("WvL2Generator", (WvShownBox{"", MB_OK | MB_ICONERROR}), format);
}

CString OutputFolderFault(const CString& folder)
{
    struct stat st;
    int error = 0;
    // Making files in a folder needs both write and search permission, so access asks for the two
    // together. errno belongs to whichever of stat and access failed, and is read before another
    // call can change it. A path that exists but is no folder ends at ENOTDIR.
    if (folder.IsEmpty())
        error = ENOENT;
    else if (::stat(folder, &st) != 0 || (S_ISDIR(st.st_mode) && ::access(folder, W_OK | X_OK) != 0))
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    if (error != 0)
        return "Output folder " + folder + " does not exist or cannot be written: " + std::strerror(error);
    return {};
}

void SettleKilledRuns(const CString& folder, WvL2GeneratorEngine* engine)
{
    if (engine) {
        engine->SettleKilledRuns(folder);
        return;
    }
    // The "%s" keeps a percent sign in a line from being read as a format.
    for (const std::string& line : WvRunOutputs::Settle(folder.str()))
        LogText("%s", line.c_str());
}

int CheckOutputFolder(const CString& folder, WvL2GeneratorEngine* engine)
{
    const CString fault = OutputFolderFault(folder);
    if (!fault.IsEmpty()) {
        ShowError("%s", fault.GetString());
        return 0;
    }
    // A set of outputs a killed run was putting in place is settled before
    // the folder's files are looked at.
    SettleKilledRuns(folder, engine);
    return 1;
}

int CheckNewOutputs(const CString& folder, std::initializer_list<CString> names, WvL2GeneratorEngine* engine)
{
    SettleKilledRuns(folder, engine);
    for (const CString& name : names) {
        if (WvUtil::IsExistFile(folder, name)) {
            ShowError("%s file is exist", name.GetString());
            return 0;
        }
    }
    return 1;
}
