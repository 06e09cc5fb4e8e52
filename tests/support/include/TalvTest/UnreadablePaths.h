// Paths no product file can be read at, made in a folder, each with the
// reason a program's refusal must name: nothing there, a folder, an empty
// file, a file without read permission, a loop of symbolic links.
#pragma once

#include "TalvTest/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace talvtest {

struct UnreadablePath {
    const char* what;
    std::string path;
    const char* reason;              // the system's words for it
    std::vector<std::string> runAs;  // what the program's command line starts with
};

// The cases in folder; product is a sound product file, copied for the one
// without read permission. That one runs the program without the power to
// read past a file's mode: as root with those capabilities dropped (setpriv),
// and is left out where no such run is possible.
inline std::vector<UnreadablePath> UnreadablePaths(const std::string& folder, const std::string& product)
{
    namespace fs = std::filesystem;
    const std::string missing = folder + "/missing.he5", dir = folder + "/folder.he5", empty = folder + "/empty.he5",
                      locked = folder + "/locked.he5", loop = folder + "/loop.he5";
    fs::create_directories(dir);
    WriteText(empty, "");
    fs::copy_file(product, locked, fs::copy_options::overwrite_existing);
    chmod(locked.c_str(), 0);
    fs::create_symlink("loop2.he5", loop);
    fs::create_symlink("loop.he5", folder + "/loop2.he5");
    std::vector<UnreadablePath> paths = {
        {"nothing there", missing, "No such file or directory", {}},
        {"a folder", dir, "is a folder", {}},
        {"an empty file", empty, "is empty", {}},
        {"a loop of symbolic links", loop, "Too many levels of symbolic links", {}},
    };
    const std::vector<std::string> unprivileged =
        geteuid() == 0 ? std::vector<std::string>{"setpriv", "--bounding-set", "-dac_override,-dac_read_search"}
                       : std::vector<std::string>{};
    std::vector<std::string> probe = unprivileged;
    probe.insert(probe.end(), {"test", "-r", locked});
    int status = 0;
    RunProgram(probe, &status);
    if (status != 0 && status != -1)
        paths.push_back({"a file without read permission", locked, "Permission denied", unprivileged});
    return paths;
}

}  // namespace talvtest
