/*
 * Carries MFC's file classes on POSIX calls. CFile works on a bare descriptor; CStdioFile lets
 * CFile::Open produce that descriptor and wraps it in a FILE*, which closes it from then on. They
 * share m_hFile, m_strFileName and m_bCloseOnDelete, the last telling the destructors whether the
 * handle is theirs to close. Open reports failure by returning FALSE and filling an optional
 * CFileException, while the transfer and seek calls throw a heap-allocated one. A handle must be
 * open before data is transferred.
 */
#include "platform/cfile.h"
#include "platform/inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// errno values and the file-exception causes they report.
constexpr std::array<std::pair<int, int>, 17> kErrnoCauses{{
    {ENOENT, CFileException::fileNotFound},
    {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},
    {ELOOP, CFileException::badPath},
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},
    {EBUSY, CFileException::sharingViolation},
    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},
    {EFBIG, CFileException::diskFull},
    {ESPIPE, CFileException::badSeek},
    {EIO, CFileException::hardIO},
}};

// Texts of the causes, "%s" standing for the file name.
constexpr std::array<const char*, 15> kCauseTexts{
    "No error occurred.",
    "An unknown error occurred while accessing %s.",
    "%s was not found.",
    "%s contains an incorrect path.",
    "%s could not be opened because there are too many open files.",
    "Access to %s was denied.",
    "An incorrect file handle was associated with %s.",
    "%s could not be removed because it is the current directory.",
    "%s could not be created because the directory is full.",
    "Seek failed on %s.",
    "A hardware I/O error was reported while accessing %s.",
    "A sharing violation occurred while accessing %s.",
    "A locking violation occurred while accessing %s.",
    "Disk full while accessing %s.",
    "An attempt was made to access %s past its end.",
};

// No access bit means reading. Truncation depends on modeCreate: modeCreate | modeWrite gives
// O_WRONLY | O_CREAT | O_TRUNC, and adding modeNoTruncate drops just O_TRUNC.
int openFlagsFor(UINT nOpenFlags)
{
    // Keeps the descriptor out of programs started with exec. CFile::Open compares against this
    // flag too when it recognises a plain read.
    int flags = O_CLOEXEC;
    if (nOpenFlags & CFile::modeReadWrite)
        flags |= O_RDWR;
    else if (nOpenFlags & CFile::modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    return flags;
}

// The stdio mode MFC derives from the open flags: creation truncates ("w")
// or appends ("a"), plain writing appends, "+" where reading and writing
// are both wanted.
std::string streamModeFor(UINT nOpenFlags)
{
    // fdopen does not truncate, even for "w"; the O_TRUNC from openFlagsFor has done that already.
    std::string mode;
    if (nOpenFlags & CFile::modeCreate)
        mode = (nOpenFlags & CFile::modeNoTruncate) ? "a" : "w";
    else if (nOpenFlags & CFile::modeWrite)
        mode = "a";
    else
        mode = "r";
    if ((mode == "r" && (nOpenFlags & CFile::modeReadWrite)) || (mode != "r" && !(nOpenFlags & CFile::modeWrite)))
        mode += '+';
    return mode;
}

// The later of the two separators counts: "a/b\c.txt" has them at 1 and 3, so Mid(4) yields
// "c.txt". Without a separator ReverseFind gives -1 and Mid(0) keeps the whole path.
CString nameOf(const CString& path)
{
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

// Cuts the last extension, but not at a leading dot: "a.tar.gz" becomes "a.tar", while ".profile"
// stays whole.
CString titleOf(const CString& path)
{
    CString name = nameOf(path);
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CTime timeOf(const struct timespec& ts) { return CTime(static_cast<int64_t>(ts.tv_sec)); }

void fillStatus(const struct stat& st, const char* lpszFileName, CFileStatus& rStatus)
{
    rStatus.m_ctime = timeOf(st.st_ctim);
    rStatus.m_mtime = timeOf(st.st_mtim);
    rStatus.m_atime = timeOf(st.st_atim);
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    BYTE attribute = CFile::normal;
    if (S_ISDIR(st.st_mode))
        attribute |= CFile::directory;
    // The owner's write bit decides, not whether this process may write.
    if (!(st.st_mode & S_IWUSR))
        attribute |= CFile::readOnly;
    // A path ending in a separator gives an empty name, so the length is tested before the first
    // character.
    CString name = nameOf(lpszFileName);
    if (name.GetLength() > 0 && name[0] == '.' && name != "." && name != "..")
        attribute |= CFile::hidden;
    rStatus.m_attribute = attribute;
    // Normalising works on the text alone: "/a/x/../b" becomes "/a/b" without looking at links. If
    // absolute fails, the name is stored as given.
    std::error_code ec;
    std::string full = std::filesystem::absolute(lpszFileName, ec).lexically_normal().string();
    if (ec)
        full = lpszFileName;
    std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", full.c_str());
}

}  // namespace

// ---- CFileException ----

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, const char* lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// A value missing from kErrnoCauses, such as EXDEV from a rename across file systems, becomes
// genericException.
int CFileException::ErrnoToException(int errnoValue)
{
    for (const auto& [err, cause] : kErrnoCauses)
        if (err == errnoValue)
            return cause;
    return genericException;
}

void CFileException::SetFromErrno(int errnoValue, const char* lpszFileName)
{
    m_cause = ErrnoToException(errnoValue);
    m_lOsError = errnoValue;
    m_strFileName = lpszFileName;
}

// Throws a pointer, so the catcher has to release the exception with Delete.
void CFileException::ThrowErrno(int errnoValue, const char* lpszFileName)
{
    throw new CFileException(ErrnoToException(errnoValue), errnoValue, lpszFileName);
}

// The cause is the index into kCauseTexts, so the table must keep the order of the cause
// constants. A text longer than nMaxError - 1 characters is cut, and the result is still TRUE.
BOOL CFileException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // A cause outside 0 to 14 would index past the table, so it gets the generic text.
    size_t cause = (m_cause >= 0 && static_cast<size_t>(m_cause) < kCauseTexts.size())
                       ? static_cast<size_t>(m_cause)
                       : static_cast<size_t>(genericException);
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text(kCauseTexts[cause]);
    text.Replace("%s", name);
    std::snprintf(lpszError, nMaxError, "%s", text.GetString());
    return TRUE;
}

// ---- CFile ----

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;

CFile::CFile(int hFile) : m_hFile(hFile) {}

// Open fills a local exception, whose values are copied to the heap because catchers receive a
// pointer. During construction this call reaches CFile::Open even for a derived object, so
// CStdioFile needs the same steps in its own constructor.
CFile::CFile(const char* lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CFile::Abort();
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // An owned descriptor would leak if overwritten; a borrowed one is merely forgotten.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CFile::Abort();
    m_hFile = hFileNull;
    m_strFileName = lpszFileName;
    int err = 0;
    if (lpszFileName == nullptr || *lpszFileName == '\0') {
        err = ENOENT;
    } else if (openFlagsFor(nOpenFlags) == (O_RDONLY | O_CLOEXEC)) {
        // A read holds a regular file opened without waiting for a writer.
        platform::InputFile file(lpszFileName);
        if (file.Open()) {
            m_hFile = file.Release();
            m_bCloseOnDelete = true;
            return TRUE;
        }
        err = file.Error();
    } else {
        int fd = ::open(lpszFileName, openFlagsFor(nOpenFlags), 0666);
        // Zeroed so that S_ISDIR is false when fstat fails, and errno is then what gets reported.
        struct stat st{};
        if (fd < 0) {
            err = errno;
        } else if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            // A folder is not a file, as on Windows.
            err = S_ISDIR(st.st_mode) ? EISDIR : errno;
            ::close(fd);
        } else {
            m_hFile = fd;
            m_bCloseOnDelete = true;
            return TRUE;
        }
    }
    if (pError != nullptr)
        pError->SetFromErrno(err, lpszFileName);
    return FALSE;
}

// Close and Abort close even a borrowed descriptor, as MFC does; only the
// destructor leaves a borrowed one open.
void CFile::Close()
{
    // Cleared before closing, so that a throw leaves the object closed and the destructor cannot
    // close the same number again, by then perhaps another file's. Linux releases the descriptor
    // even when close reports EINTR, so that is no failure.
    int fd = std::exchange(m_hFile, hFileNull);
    m_bCloseOnDelete = false;
    if (fd != hFileNull && ::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, m_strFileName);
}

// Ignores close errors, so the destructor and a reopening can call it without an exception
// escaping.
void CFile::Abort()
{
    int fd = std::exchange(m_hFile, hFileNull);
    m_bCloseOnDelete = false;
    if (fd != hFileNull)
        ::close(fd);
}

// Repeats short reads, so a result below nCount means end of file. With 70 bytes left and nCount
// 100, read gives 70, then 0, and 70 is returned.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::read(m_hFile, out + done, nCount - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

// Returns once nCount bytes are accepted. When it throws, an earlier part may already be in the
// file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::write(m_hFile, in + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
}

// An nFrom other than current or end counts from the beginning. Failure is badSeek whatever errno
// says; through the table, EINVAL for a target before the start would become genericException.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (pos < 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st{};
    if (fstat(m_hFile, &st) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

// Cuts the file or extends it with zero bytes. The position does not move, so after shrinking from
// 100 to 10 it may lie beyond the end.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Flush()
{
    // Like FlushFileBuffers on Windows, this reaches the disk; descriptors
    // that cannot be synchronised (pipes) have nothing to flush.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowErrno(errno, m_strFileName);
}

CString CFile::GetFileName() const { return nameOf(m_strFileName); }
CString CFile::GetFileTitle() const { return titleOf(m_strFileName); }
CString CFile::GetFilePath() const { return m_strFileName; }

// fstat describes the open file even if it has been renamed since; the name put into rStatus is
// still the one given to Open.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    struct stat st{};
    if (m_hFile == hFileNull || fstat(m_hFile, &st) != 0)
        return FALSE;
    fillStatus(st, m_strFileName, rStatus);
    return TRUE;
}

// stat follows symbolic links, so size and kind are the target's, while the hidden flag goes by
// the link's own name.
BOOL CFile::GetStatus(const char* lpszFileName, CFileStatus& rStatus)
{
    struct stat st{};
    if (lpszFileName == nullptr || *lpszFileName == '\0' || ::stat(lpszFileName, &st) != 0)
        return FALSE;
    fillStatus(st, lpszFileName, rStatus);
    return TRUE;
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName)
{
    if (std::rename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowErrno(errno, lpszOldName);
}

// Takes away a name; descriptors already open on the file keep working. Linux refuses a folder
// with EISDIR, which is reported as accessDenied.
void CFile::Remove(const char* lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}

// ---- CStdioFile ----

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(FILE* pOpenStream) : CFile(pOpenStream != nullptr ? fileno(pOpenStream) : hFileNull)
{
    m_pStream = pOpenStream;
}

CStdioFile::CStdioFile(const char* lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

CStdioFile::~CStdioFile()
{
    // Must happen here: ~CFile would close the bare descriptor and lose what the stream still
    // buffers.
    if (m_pStream != nullptr && m_bCloseOnDelete)
        CStdioFile::Abort();
    m_pStream = nullptr;
    m_hFile = hFileNull;  // the stream owned the descriptor
}

BOOL CStdioFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Abort clears m_hFile and the flag as well, so CFile::Open below does not close the
    // descriptor a second time.
    if (m_pStream != nullptr && m_bCloseOnDelete)
        CStdioFile::Abort();
    m_pStream = nullptr;
    if (!CFile::Open(lpszFileName, nOpenFlags, pError))
        return FALSE;
    m_pStream = fdopen(m_hFile, streamModeFor(nOpenFlags).c_str());
    if (m_pStream == nullptr) {
        int err = errno;
        // Qualified because CStdioFile::Abort, having no stream yet, would forget the descriptor
        // without closing it. errno is saved first, since closing may change it.
        CFile::Abort();
        if (pError != nullptr)
            pError->SetFromErrno(err, lpszFileName);
        return FALSE;
    }
    return TRUE;
}

// fclose writes out the buffer and closes the descriptor, so m_hFile is just cleared. A full disk
// may first show up here; the destructor goes through Abort, which drops such an error.
void CStdioFile::Close()
{
    FILE* stream = std::exchange(m_pStream, nullptr);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (stream != nullptr && fclose(stream) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Abort()
{
    FILE* stream = std::exchange(m_pStream, nullptr);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (stream != nullptr)
        fclose(stream);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    size_t n = fread(lpBuf, 1, nCount, m_pStream);
    // A short count can mean end of file or failure; ferror tells them apart.
    if (n < nCount && ferror(m_pStream))
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<UINT>(n);
}

// Success may mean no more than that the bytes reached the stream's buffer; a write error can then
// appear in Flush, Seek or Close.
void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        CFileException::ThrowErrno(errno, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    if (fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    return GetPosition();
}

// Asks the stream, not the descriptor: after 10 bytes are read, stdio may have fetched 4096, and
// lseek would answer 4096 where ftello says 10.
ULONGLONG CStdioFile::GetPosition() const
{
    off_t pos = ftello(m_pStream);
    if (pos < 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::GetLength() const
{
    // Through the stream, so that data still in its buffer counts.
    off_t here = ftello(m_pStream);
    // The position goes to the end and back, so the stream must be seekable.
    if (here < 0 || fseeko(m_pStream, 0, SEEK_END) != 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    off_t length = ftello(m_pStream);
    if (length < 0 || fseeko(m_pStream, here, SEEK_SET) != 0)
        throw new CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(length);
}

// Hands the buffer to the kernel but, unlike CFile::Flush, does not wait for the disk.
void CStdioFile::Flush()
{
    if (m_pStream != nullptr && fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

// Collects a line of any length in pieces of up to 1023 bytes and strips its ending. An empty line
// gives TRUE with an empty string; FALSE means nothing was left to read.
BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    bool readAny = false;
    char chunk[1024];
    while (fgets(chunk, sizeof chunk, m_pStream) != nullptr) {
        readAny = true;
        size_t n = std::strlen(chunk);
        if (n > 0 && chunk[n - 1] == '\n') {
            line.append(chunk, n - 1);
            // Tested on the whole line, not the chunk: "\r" may have ended the previous chunk,
            // leaving just "\n" in this one.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            break;
        }
        line.append(chunk, n);
    }
    if (ferror(m_pStream))
        CFileException::ThrowErrno(errno, m_strFileName);
    rString = CString(std::move(line));
    return readAny;
}

// Unlike the CString form it keeps the "\n". At most nMax - 1 characters are stored, and a longer
// line continues in the next call.
char* CStdioFile::ReadString(char* lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    if (fgets(lpsz, static_cast<int>(std::min<UINT>(nMax, INT32_MAX)), m_pStream) == nullptr) {
        if (ferror(m_pStream))
            CFileException::ThrowErrno(errno, m_strFileName);
        return nullptr;
    }
    // Text mode on Windows turned "\r\n" into "\n".
    size_t n = std::strlen(lpsz);
    // "ab\r\n" has n = 4: index 2 becomes "\n" and index 3 the NUL, leaving "ab\n".
    if (n >= 2 && lpsz[n - 2] == '\r' && lpsz[n - 1] == '\n') {
        lpsz[n - 2] = '\n';
        lpsz[n - 1] = '\0';
    }
    return lpsz;
}

// Adds no line ending; a null pointer writes nothing.
void CStdioFile::WriteString(const char* lpsz)
{
    if (lpsz != nullptr && fputs(lpsz, m_pStream) == EOF)
        CFileException::ThrowErrno(errno, m_strFileName);
}
