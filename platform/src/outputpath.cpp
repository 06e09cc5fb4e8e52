#include "platform/outputpath.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace platform {

namespace {

// The absolute path with "." and ".." gone and the links of the part that
// exists followed; the lexical form when even that cannot be had.
std::filesystem::path Normal(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::filesystem::path(path).lexically_normal();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa {}, sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return Normal(a) == Normal(b);
}

OutputPathCheck CheckOutputPath(const std::string& output, const std::vector<std::string>& inputs)
{
    OutputPathCheck check;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (IsSameFile(output, inputs[i])) {
            check.kind = OutputPathCheck::kIsInput;
            check.input = static_cast<int>(i);
            check.text = "The output file is one of the input files\n" + inputs[i];
            return check;
        }
    const std::filesystem::path folder = Normal(output).parent_path();
    struct stat st {};
    int error = 0;
    if (::stat(folder.c_str(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    if (error != 0) {
        check.kind = OutputPathCheck::kNoFolder;
        check.text = "The folder of the output file cannot be used: " + folder.string() + ": " + std::strerror(error);
        return check;
    }
    if (::stat(output.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            check.kind = OutputPathCheck::kIsFolder;
            check.text = "The output path is a folder, not a file\n" + output;
        } else {
            check.kind = OutputPathCheck::kExists;
            check.text = output + " already exists.\nDo you want to replace it?";
        }
    }
    return check;
}

}  // namespace platform
