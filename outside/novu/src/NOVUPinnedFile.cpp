#include "NOVUPinnedFile.h"


#include <platform/syserror.h>
#include <platform/tempfile.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace novu {

PinnedFile::~PinnedFile()
{
    if (!m_link.empty())
        unlink(m_link.c_str());
    if (!m_folder.empty())
        rmdir(m_folder.c_str());
}

bool PinnedFile::Hold(const std::string& path, std::string& reason)
{
    m_held = platform::InputFile(path);
    if (!m_held.Open()) {
        reason = m_held.Reason();
        return false;
    }
    m_folder = platform::MakeTempDir("talv-novu-");
    if (m_folder.empty()) {
        reason = "no private folder to read it from: " + platform::SystemErrorText(platform::LastErrorCode());
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string link = m_folder + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    // /proc/self names the descriptor in this process and in each fork of it.
    if (symlink(m_held.HeldName().c_str(), link.c_str()) != 0) {
        reason = std::string("no private folder to read it from: ") + std::strerror(errno);
        return false;
    }
    m_link = link;
    return true;
}

}  // namespace novu
