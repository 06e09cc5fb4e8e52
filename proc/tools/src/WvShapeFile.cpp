/*
 * Opens, creates and closes a .shp file together with its .shx index. Open and Create both go
 * through OpenFiles to ReadIndex, which checks the two headers and loads the record offsets and
 * sizes, in bytes, into memory. Updates go to staged copies, so the files on disk stay as they
 * were until Close writes the headers and index and commits both copies as one set. Release drops
 * whatever is held without committing it and serves both the failure paths and the end of Close.
 */
#include "WvProc/WvShapeFile.h"

#include "ShapeBytes.h"

#include "WvProc/WvProcLog.h"
#include "WvUtil/WvLastError.h"
#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace shapebytes;

namespace {

constexpr int kHeaderSize = 100;
// Equals 0x0000270A. ReadIndex compares the index file's four bytes one by one, because there it
// also accepts 0x0D as the last.
constexpr uint32_t kFileCode = 9994;
constexpr int32_t kVersion = 1000;

// Size of a regular file behind f, or -1.
long long RegularFileSize(FILE* f)
{
    // A failed fstat or a non-regular file gives -1, which ReadIndex refuses as shorter than a
    // header.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}

bool ReadAt(FILE* f, long long offset, unsigned char* to, size_t bytes)
{
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(to, 1, bytes, f) == bytes;
}

// Seeking before each transfer also meets the C rule that a stream open for update needs a
// repositioning between reading and writing.
bool WriteAt(FILE* f, long long offset, const unsigned char* from, size_t bytes)
{
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fwrite(from, 1, bytes, f) == bytes;
}

// lower and upper hold x, y, z, m in that order. File code and length are big-endian, the rest
// little-endian, and bytes not set here stay zero. words is the file length in 16-bit units, so a
// bare header of 100 bytes is given as 50.
void FillHeader(unsigned char* header, uint32_t words, int shapeType, const double* lower, const double* upper)
{
    std::memset(header, 0, kHeaderSize);
    PutBig32(header, kFileCode);
    PutBig32(header + 24, words);
    PutLittleInt(header + 28, kVersion);
    PutLittleInt(header + 32, shapeType);
    // x min, y min, x max, y max, z min, z max, m min, m max
    const double box[8] = {lower[0], lower[1], upper[0], upper[1], lower[2], upper[2], lower[3], upper[3]};
    for (int i = 0; i < 8; ++i)
        PutLittleDouble(header + 36 + 8 * i, box[i]);
}

// A stream on a staged copy of path (empty when creating), or null with
// errno set.
FILE* BeginStaged(std::unique_ptr<platform::StagedFile>* staged, const std::string& path, bool create)
{
    *staged = std::make_unique<platform::StagedFile>(path, platform::AtomicWriteOptions{.startFromTarget = !create});
    if ((*staged)->Error() != 0) {
        errno = (*staged)->Error();
        return nullptr;
    }
    // The stream has a descriptor of its own, so that the copy can be
    // flushed to disk after the stream is closed.
    const int fd = dup((*staged)->Descriptor());
    FILE* f = fd >= 0 ? fdopen(fd, "r+b") : nullptr;
    // Without a stream nobody else would close the duplicate. close may change errno, so the
    // reason for the failure is saved around it.
    if (f == nullptr && fd >= 0) {
        const int rc = errno;
        close(fd);
        errno = rc;
    }
    return f;
}

// A stream over the regular file at path, opened without waiting; null,
// and the reason in *why, when it cannot be opened.
FILE* OpenForReading(const std::string& path, std::string* why)
{
    const platform::InputFile held(path);
    FILE* stream = platform::OpenStream(held).release();
    if (stream == nullptr)
        *why = held.Open() ? path + ": " + std::strerror(errno) : held.Message();
    return stream;
}

}  // namespace

WvShapeFile::WvShapeFile() = default;

WvShapeFile::~WvShapeFile() { Close(); }

int WvShapeFile::Open(CString baseName, CString access)
{
    // Finishes the set that is still open, committing its updates, before the members are reused.
    Close();
    // Other access strings open the files read-only.
    const bool update = access == "rb+" || access == "r+b" || access == "r+";
    return OpenFiles(baseName, update, false);
}

int WvShapeFile::Create(CString baseName, int shapeType)
{
    Close();
    if (!WvShape::IsKnown(shapeType)) {
        WvUtil_SetLastError("WvShapeFile::Create() [%s: unknown shape type %d]", baseName.GetString(), shapeType);
        return 0;
    }
    // Must be set before OpenFiles, which writes it into the headers of the new files.
    m_nShapeType = shapeType;
    return OpenFiles(baseName, true, true);
}

int WvShapeFile::OpenFiles(const CString& baseName, bool update, bool create)
{
    m_strBaseName = baseName;
    m_bUpdate = update;
    m_bCreated = create;
    m_bFailed = false;
    m_bUpdated = 0;
    const std::string shpPath = std::string(baseName.GetString()) + ".shp";
    const std::string shxPath = std::string(baseName.GetString()) + ".shx";
    std::string why;
    if (update) {
        // The index is opened only after the main file succeeded, so errno still belongs to the
        // file named in the message. The text is built before Release, whose calls may change
        // errno.
        m_pShp = BeginStaged(&m_stagedShp, shpPath, create);
        m_pShx = m_pShp != nullptr ? BeginStaged(&m_stagedShx, shxPath, create) : nullptr;
        if (m_pShp == nullptr || m_pShx == nullptr)
            why = (m_pShp == nullptr ? shpPath : shxPath) + ": " + std::strerror(errno);
    } else {
        m_pShp = OpenForReading(shpPath, &why);
        m_pShx = m_pShp != nullptr ? OpenForReading(shxPath, &why) : nullptr;
    }
    if (m_pShp == nullptr || m_pShx == nullptr) {
        Release();
        WvUtil_SetLastError("WvShapeFile::Open() [%s]", why.c_str());
        return 0;
    }
    // A new set gets two bare headers and then passes through the same ReadIndex as an existing
    // one, which finds 0 records. The flush matters: the sizes come from fstat, which does not see
    // bytes still in the stream buffers.
    if (create) {
        unsigned char header[kHeaderSize];
        FillHeader(header, kHeaderSize / 2, m_nShapeType, m_lower, m_upper);
        if (!WriteAt(m_pShp, 0, header, sizeof header) || !WriteAt(m_pShx, 0, header, sizeof header) ||
            std::fflush(m_pShp) != 0 || std::fflush(m_pShx) != 0) {
            Release();
            WvUtil_SetLastError("WvShapeFile::Create() [%s: %s]", baseName.GetString(), std::strerror(errno));
            return 0;
        }
    }
    return ReadIndex(RegularFileSize(m_pShp), RegularFileSize(m_pShx));
}

// Returns 0 in each case so that ReadIndex can leave with it directly. The base name survives
// Release and can still go into the message.
int WvShapeFile::Refuse(const CString& reason)
{
    Release();
    WvUtil_SetLastError("WvShapeFile::Open() [%s: %s]", m_strBaseName.GetString(), reason.GetString());
    WvProcLog("WvShapeFile::Open() [%s: %s]", m_strBaseName.GetString(), reason.GetString());
    return 0;
}

// Checks go from the outside in: real file sizes, file codes, stated lengths, then each record's
// place. m_bOpened is set at the very end, so a refused pair never counts as open.
int WvShapeFile::ReadIndex(long long shpSize, long long shxSize)
{
    CString reason;
    if (shpSize < kHeaderSize || shxSize < kHeaderSize)
        return Refuse("not a regular file as long as a shapefile header");
    unsigned char shp[kHeaderSize], shx[kHeaderSize];
    if (!ReadAt(m_pShp, 0, shp, sizeof shp) || !ReadAt(m_pShx, 0, shx, sizeof shx))
        return Refuse("header not readable");
    // The index may carry the old file code ending 0x0D.
    if (GetBig32(shp) != kFileCode || shx[0] != 0 || shx[1] != 0 || shx[2] != 0x27 ||
        (shx[3] != 0x0A && shx[3] != 0x0D))
        return Refuse("not a shapefile");

    // Lengths are stored in 16-bit words and doubled in 64 bits, so the product cannot wrap. The
    // stated size may be smaller than the real one, and appended records start at the stated end.
    // INT_MAX is the limit because offsets are kept as int.
    const uint64_t fileSize = 2 * uint64_t{GetBig32(shp + 24)};
    if (fileSize < kHeaderSize || fileSize > static_cast<uint64_t>(shpSize) || fileSize > INT_MAX) {
        reason.Format(".shp header gives %llu bytes, the file holds %lld", static_cast<unsigned long long>(fileSize),
                      shpSize);
        return Refuse(reason);
    }
    const uint64_t indexSize = 2 * uint64_t{GetBig32(shx + 24)};
    if (indexSize < kHeaderSize || indexSize > static_cast<uint64_t>(shxSize)) {
        reason.Format(".shx header gives %llu bytes, the file holds %lld", static_cast<unsigned long long>(indexSize),
                      shxSize);
        return Refuse(reason);
    }
    // Each index entry takes 8 bytes: an index of 124 bytes holds (124 - 100) / 8 = 3 records.
    const uint64_t count = (indexSize - kHeaderSize) / 8;
    if (count > static_cast<uint64_t>(kMaxRecords)) {
        reason.Format("%llu records, more than a shapefile holds", static_cast<unsigned long long>(count));
        return Refuse(reason);
    }
    m_nFileSize = static_cast<int>(fileSize);
    m_nRecords = static_cast<int>(count);
    // Shape type and box are taken from the .shx header, not from the .shp one.
    m_nShapeType = shx[32];
    // Entries below 4 select m_lower, the others m_upper after subtracting 4. The third value in
    // the file, x max, has entry 4 and lands in m_upper[0]; the sixth, z max, has entry 6 and
    // lands in m_upper[2].
    const int box[8] = {0, 1, 4, 5, 2, 6, 3, 7};  // file order x min, y min, x max, y max, z min, z max, m min, m max
    for (int i = 0; i < 8; ++i) {
        double* to = box[i] < 4 ? &m_lower[box[i]] : &m_upper[box[i] - 4];
        *to = GetLittleDouble(shx + 36 + 8 * i);
    }

    std::vector<unsigned char> index;
    try {
        index.resize(count * 8);
        m_offsets.assign(count, 0);
        m_sizes.assign(count, 0);
    } catch (const std::bad_alloc&) {
        WvProcLog("WvShapeFile::Open() [Failed to memory assignment. [memory=%llu]]",
                  static_cast<unsigned long long>(count * 4));
        return Refuse("out of memory");
    }
    if (count > 0 && !ReadAt(m_pShx, kHeaderSize, index.data(), index.size()))
        return Refuse("index not readable");
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = 2 * uint64_t{GetBig32(&index[8 * i])};
        // This is the content length, without the 8-byte record header, hence the extra 8 in the
        // test below. A polygon with one part and five vertices has 64 words, or 128 bytes; at
        // offset 100 it ends at 100 + 8 + 128 = 236.
        const uint64_t length = 2 * uint64_t{GetBig32(&index[8 * i + 4])};
        // Every record holds at least its shape type and lies inside the
        // main file's stated size.
        if (offset < kHeaderSize || length < 4 || offset + 8 + length > fileSize) {
            reason.Format("record %llu (offset %llu, %llu bytes) lies outside the %llu bytes of the .shp file",
                          static_cast<unsigned long long>(i), static_cast<unsigned long long>(offset),
                          static_cast<unsigned long long>(length), static_cast<unsigned long long>(fileSize));
            return Refuse(reason);
        }
        m_offsets[i] = static_cast<int>(offset);
        m_sizes[i] = static_cast<int>(length);
    }
    m_bOpened = 1;
    return 1;
}

// Reverses ReadIndex: byte counts are halved back into words. The index is built whole in memory
// and written in one piece behind its header.
int WvShapeFile::WriteHeader()
{
    unsigned char header[kHeaderSize];
    FillHeader(header, static_cast<uint32_t>(m_nFileSize / 2), m_nShapeType, m_lower, m_upper);
    if (!WriteAt(m_pShp, 0, header, sizeof header))
        return 0;
    const uint64_t indexSize = uint64_t(m_nRecords) * 8 + kHeaderSize;
    FillHeader(header, static_cast<uint32_t>(indexSize / 2), m_nShapeType, m_lower, m_upper);
    std::vector<unsigned char> index(indexSize);
    std::memcpy(index.data(), header, kHeaderSize);
    for (int i = 0; i < m_nRecords; ++i) {
        PutBig32(&index[kHeaderSize + 8 * size_t(i)], static_cast<uint32_t>(m_offsets[i] / 2));
        PutBig32(&index[kHeaderSize + 8 * size_t(i) + 4], static_cast<uint32_t>(m_sizes[i] / 2));
    }
    return WriteAt(m_pShx, 0, index.data(), index.size()) ? 1 : 0;
}

// Updates reach the real files only here, so a caller who needs to know whether they were saved
// must check the result.
int WvShapeFile::Close()
{
    int result = 1;
    // A new set is committed even without records, while an existing one opened for update but
    // never written to is left alone.
    if (m_bOpened && m_bUpdate && !m_bFailed && (m_bUpdated || m_bCreated)) {
        // A failure that left errno at 0 becomes EIO, because rc == 0 means success from here on.
        int rc = WriteHeader() ? 0 : (errno != 0 ? errno : EIO);
        // Closing flushes the buffered bytes, so it must come before the commit, and a failed
        // close prevents the commit. The pointers are nulled so that Release does not close them
        // again; the first error is the one kept.
        for (FILE** f : {&m_pShp, &m_pShx}) {
            if (std::fclose(*f) != 0 && rc == 0)
                rc = errno != 0 ? errno : EIO;
            *f = nullptr;
        }
        std::string failure = rc != 0 ? platform::WriteFailureText(m_strBaseName.str(), rc) : "";
        // The two files are one set: neither replaces its file alone.
        if (rc == 0) {
            platform::CommitSet set;
            set.Add(*m_stagedShp);
            set.Add(*m_stagedShx);
            if ((rc = set.Commit()) != 0)
                failure = platform::WriteFailureText(set.FailedTarget(), rc);
        }
        if (rc != 0) {
            WvUtil_SetLastError("WvShapeFile::Close() [%s]", failure.c_str());
            result = 0;
        }
    } else if (m_bOpened && m_bFailed) {
        // One failed record write gives up the whole set, earlier successful writes included.
        WvUtil_SetLastError("WvShapeFile::Close() [%s: a record could not be written; the files are unchanged]",
                            m_strBaseName.GetString());
        result = 0;
    }
    Release();
    return result;
}

// Works on a half-opened set too, since null streams are skipped. Base name, shape type and update
// mode are kept.
void WvShapeFile::Release()
{
    for (FILE* f : {m_pShp, m_pShx})
        if (f != nullptr)
            std::fclose(f);
    // Staged copies not put in place are removed.
    m_stagedShp.reset();
    m_stagedShx.reset();
    m_pShp = m_pShx = nullptr;
    std::vector<int>().swap(m_offsets);
    std::vector<int>().swap(m_sizes);
    std::vector<unsigned char>().swap(m_record);
    m_nRecords = 0;
    m_nFileSize = 0;
    // A zero box is also what ResetBox takes to mean that no vertex has been counted yet.
    for (int i = 0; i < 4; ++i)
        m_lower[i] = m_upper[i] = 0;
    m_bUpdated = 0;
    m_bOpened = 0;
    m_bCreated = false;
    m_bFailed = false;
}
