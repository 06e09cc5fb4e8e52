/*
 * Replaces a file as a whole by writing a temporary one beside it and renaming that over the
 * target. Begin creates the temporary, Prepare completes and closes it, and Commit calls Prepare
 * and renames; Discard, also run by the destructor, removes what was not committed. An open m_file
 * means writing, a closed one with m_temp still set means prepared, and neither means idle. The
 * object owns the stream, so callers must not close it.
 */
#include "StagedFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The process's file-creation mask without changing it (umask(2) would,
// for every thread at once).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// Returns 0 or an errno value. The stream is left at the end of the copy, so changing earlier
// content needs a seek.
int CopyContent(const std::string& from, FILE* to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr)
        return errno;
    char buffer[65536];
    int rc = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, to) != n) {
            rc = errno != 0 ? errno : EIO;
            break;
        }
    if (rc == 0 && std::ferror(in))
        rc = EIO;
    // The size of the copy is read from the file itself.
    if (rc == 0 && std::fflush(to) != 0)
        rc = errno;
    std::fclose(in);
    return rc;
}

}  // namespace

StagedFile::StagedFile(std::string target) : m_target(std::move(target)) {}

StagedFile::~StagedFile() { Discard(); }

FILE* StagedFile::Begin(bool copy)
{
    Discard();
    // Through a link the file it names is the one replaced.
    struct stat st {};
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(m_target.c_str(), resolved) == nullptr)
            return nullptr;
        m_target = resolved;
    }
    if (stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        // A rename asks for write permission on the folder, not on the file, so a read-only target
        // has to be refused here.
        if (faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
            return nullptr;
        m_mode = st.st_mode & 07777;
    } else if (errno == ENOENT && !copy) {
        m_mode = 0666 & ~CurrentUmask();
    } else {
        return nullptr;
    }

    const size_t slash = m_target.rfind('/');
    // The same folder keeps the rename within one file system: "data/a.shp" is staged as
    // "data/.a.shp." plus six random characters.
    const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    std::string temp = folder + "/." + base + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    m_temp = temp;
    m_file = fdopen(fd, "r+b");
    if (m_file == nullptr) {
        const int rc = errno;
        close(fd);
        Discard();
        errno = rc;
        return nullptr;
    }
    if (copy) {
        if (const int rc = CopyContent(m_target, m_file); rc != 0) {
            // Discard may change errno, so the cause is set again after it.
            Discard();
            errno = rc;
            return nullptr;
        }
    }
    return m_file;
}

int StagedFile::Prepare()
{
    // A second call after a successful one returns 0; with nothing begun it is EBADF.
    if (m_file == nullptr)
        return m_temp.empty() ? EBADF : 0;
    int rc = 0;
    // mkostemp creates the file for its owner alone, so the mode is set here. The sync comes
    // before the rename, lest a crash leave the target's name on unwritten data.
    if (std::fflush(m_file) != 0 || fchmod(fileno(m_file), m_mode) != 0 || fsync(fileno(m_file)) != 0)
        rc = errno != 0 ? errno : EIO;
    if (std::fclose(m_file) != 0 && rc == 0)
        rc = errno;
    m_file = nullptr;
    if (rc != 0)
        Discard();
    return rc;
}

int StagedFile::Commit()
{
    int rc = Prepare();
    if (rc == 0 && rename(m_temp.c_str(), m_target.c_str()) != 0)
        rc = errno;
    if (rc == 0)
        m_temp.clear();
    Discard();
    return rc;
}

void StagedFile::Discard()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}
