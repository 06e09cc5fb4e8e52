#include "platform/outputpath.h"

#include "platform/commitset.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace platform {

namespace {

// The absolute path with "." and ".." gone and the links of the part that
// exists followed, also a link at its end whose file is not there yet; the
// lexical form when even that cannot be had.
std::filesystem::path Normal(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::filesystem::path(path).lexically_normal();
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(absolute, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(absolute, error);
        if (error)
            break;
        absolute = (absolute.parent_path() / target).lexically_normal();
    }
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
    // Names not made yet are one file when their folders are one folder,
    // however each is reached, and the names are the same.
    const std::filesystem::path na = Normal(a), nb = Normal(b);
    if (!hasA && !hasB && na.filename() == nb.filename() &&
        ::stat(na.parent_path().c_str(), &sa) == 0 && ::stat(nb.parent_path().c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return na == nb;
}

namespace {

// The refusal for one name the writer would write, or kFree / kExists.
OutputPathCheck CheckOne(const std::string& name, const OutputSet& set)
{
    OutputPathCheck check;
    for (size_t i = 0; i < set.inputs.size(); ++i)
        if (IsSameFile(name, set.inputs[i])) {
            check.kind = OutputPathCheck::kIsInput;
            check.input = static_cast<int>(i);
            check.text = "The output file is one of the input files\n" + set.inputs[i];
            return check;
        }
    for (const std::string& open : set.open)
        if (IsSameFile(name, open)) {
            check.kind = OutputPathCheck::kIsOpen;
            check.text = open + " is open; close it first.";
            return check;
        }
    const std::filesystem::path folder = Normal(name).parent_path();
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
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            check.kind = OutputPathCheck::kIsFolder;
            check.text = "The output path is a folder, not a file\n" + name;
        } else if (!S_ISREG(st.st_mode)) {
            // Renaming over it would replace a device or a pipe another
            // program reads with a file.
            check.kind = OutputPathCheck::kNotRegular;
            check.text = name + " is not a regular file";
        } else {
            check.kind = OutputPathCheck::kExists;
        }
    }
    return check;
}

}  // namespace

OutputPathCheck CheckOutputs(const OutputSet& set)
{
    OutputPathCheck result;
    std::vector<std::string> names{set.output};
    names.insert(names.end(), set.derived.begin(), set.derived.end());
    // A later output of the run written to an earlier one's file would
    // replace it.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (IsSameFile(names[i], names[j])) {
                result.kind = OutputPathCheck::kSameOutput;
                result.text = "Two outputs of this run are one file:\n" + names[i] + "\n" + names[j];
                return result;
            }
    // What a stopped writer left half in place is settled first, so that
    // the names are judged as they will stand; the user is told what was
    // done with it before anything else.
    std::string settled;
    for (const std::string& name : names) {
        std::error_code ignored;
        for (const std::string& line :
             SettleCommitSets(std::filesystem::absolute(name, ignored).parent_path().string(), "files"))
            settled += line + "\n";
    }
    for (const std::string& name : names) {
        OutputPathCheck check = CheckOne(name, set);
        if (check.Refused()) {
            check.text = settled + check.text;
            return check;
        }
        if (check.kind == OutputPathCheck::kExists)
            result.existing.push_back(name);
    }
    if (result.existing.size() == 1) {
        result.kind = OutputPathCheck::kExists;
        result.text = result.existing.front() + " already exists.\nDo you want to replace it?";
    } else if (!result.existing.empty()) {
        result.kind = OutputPathCheck::kExists;
        result.text = "These files already exist:";
        for (const std::string& name : result.existing)
            result.text += "\n" + name;
        result.text += "\nDo you want to replace them?";
    }
    // Free: the lines alone, without their last line break.
    result.text = result.text.empty() && !settled.empty() ? settled.substr(0, settled.size() - 1)
                                                          : settled + result.text;
    return result;
}

OutputPathCheck CheckOutputPath(const std::string& output, const std::vector<std::string>& inputs)
{
    OutputSet set;
    set.output = output;
    set.inputs = inputs;
    return CheckOutputs(set);
}

}  // namespace platform
