/*
 * Builds test data once and shares it between test processes: the folder's name carries a hash of
 * the name and the sources' contents, a file lock lets one process make it while others wait, and
 * a finished folder is reused. Failure gives an empty string.
 */
#include "TalvTest/SharedData.h"

#include "TalvTest/TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace talvtest {

std::string SharedData(const std::string& name, const std::vector<std::string>& sources,
                       const std::function<bool(const std::string& folder)>& make)
{
    std::string key = name;
    for (const std::string& source : sources)
        key += "\n" + ReadText(source);
    // Sixteen hex digits and the terminating NUL.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(key));
    const std::filesystem::path root = TALV_TEST_SHARED_DATA;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    const std::string folder = (root / (name + "-" + hash)).string();
    const int lock = ::open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0)
        return {};
    bool ok = ::flock(lock, LOCK_EX) == 0;
    if (ok && !Exists(folder + "/.complete")) {
        // A maker that died left at most a ".making" folder: made afresh.
        // Data of an earlier maker of the same name goes with it.
        const std::string making = folder + ".making";
        for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
            const std::string other = entry.path().filename().string();
            // A dash and 16 digits are 17 characters: for "grid" only entries of 21 characters
            // match, which leaves out its ".lock" and ".making" entries.
            if (other.rfind(name + "-", 0) == 0 && other.size() == name.size() + 17)
                std::filesystem::remove_all(entry.path(), error);
        }
        std::filesystem::remove_all(making, error);
        ok = std::filesystem::create_directories(making, error) && make(making) &&
             std::ofstream(making + "/.complete").good();
        if (ok) {
            // Renamed only once .complete is inside, so a half-made folder does not stand under
            // the final name.
            std::filesystem::rename(making, folder, error);
            ok = !error;
        }
        if (!ok)
            std::filesystem::remove_all(making, error);
    }
    ::close(lock);
    return ok ? folder : std::string();
}

}  // namespace talvtest
