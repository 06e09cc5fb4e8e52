#include "WvBatchProc/WvBatchChild.h"

#include "platform/process.h"

#include <unistd.h>

namespace WvBatchChild {

std::string ProgramPath(const CString& folder, const char* name)
{
    std::string path = folder.GetString();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

namespace {
bool HasControl(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

int Refuse(CString* error, const CString& why)
{
    if (error != nullptr)
        *error = why;
    return kNotStarted;
}
}  // namespace

int Run(const Args& args, CString* error)
{
    if (args.empty() || args[0].empty() || args[0][0] != '/')
        return Refuse(error, "No absolute program path");
    for (const std::string& arg : args)
        if (HasControl(arg))
            return Refuse(error, CString("A control character in the argument ") + arg.c_str());
    if (access(args[0].c_str(), X_OK) != 0)
        return Refuse(error, CString("Program not found: ") + args[0].c_str());
    platform::Process process;
    if (!process.Start(args, {}, platform::ProcessGroup::kOwn))
        return Refuse(error, CString("Could not start ") + args[0].c_str());
    process.Wait();
    return static_cast<int>(process.ExitCode());
}

CString LogText(const Args& args)
{
    CString line;
    for (const std::string& arg : args) {
        if (!line.IsEmpty())
            line += " ";
        line += "\"";
        line += arg.c_str();
        line += "\"";
    }
    return line;
}

}  // namespace WvBatchChild
