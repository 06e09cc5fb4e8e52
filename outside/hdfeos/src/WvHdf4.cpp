/*
 * Reads data sets, their shapes and file attributes from HDF4 files, and lists a file's data sets.
 * Each of these calls clears the thread's last error, takes the library mutex and opens the file
 * anew by its path, so no open file passes from one call to the next. They return 1 on success and
 * 0 through Fail, whose message GetLastError then gives on the same thread. The mutex is not
 * recursive: a thread that holds LibraryMutex must release it before calling them or Start.
 */
#include "WvHdfEos/WvHdf4.h"
#include "WvHdfEos/SdFile.h"

#include "WvUtil/WvLastError.h"

#include <mfhdf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

std::mutex& Hdf4Mutex()
{
    return WvHdf4::LibraryMutex();
}

thread_local std::string t_lastError;

// Returns 0 so that a caller can report and leave in one statement. Text beyond 1023 characters is
// cut, and the format attribute has the compiler check the arguments.
__attribute__((format(printf, 1, 2))) int Fail(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    t_lastError = text;
    WvUtil_SetLastError("%s", text);
    return 0;
}

// True when the data set's values lie in the file one row after another,
// neither chunked nor compressed.
bool StoredWhole(int32 sds)
{
    HDF_CHUNK_DEF chunks{};
    int32 flags = HDF_NONE;
    comp_coder_t coder = COMP_CODE_NONE;
    comp_info info{};
    // A query that fails counts as not stored whole, which sends the caller to the plain read.
    return SDgetchunkinfo(sds, &chunks, &flags) != FAIL && flags == HDF_NONE &&
           SDgetcompinfo(sds, &coder, &info) != FAIL && coder == COMP_CODE_NONE;
}

// Reads the block of rows first[0].. and columns first[1].. of a
// two-dimensional data set stored whole, `columns` wide, in bands of whole
// rows: a band is one read at the disk's pace, where the block's part of
// each row alone would be a read of its own.
bool ReadRowBands(int32 sds, const int32* first, const int32* count, int32 columns, size_t elementSize,
                  void* buffer)
{
    constexpr size_t kBandBytes = size_t{4} << 20;
    const size_t rowBytes = static_cast<size_t>(columns) * elementSize;
    // With 5000 columns of 2 bytes a row is 10000 bytes and a band 4194304 / 10000 = 419 rows. A
    // row longer than the band size still gives one row, so the loop below advances.
    const int32 bandRows = static_cast<int32>(std::max<size_t>(1, kBandBytes / rowBytes));
    // Not cleared: every read fills what is copied from it.
    const std::unique_ptr<char[]> band(new char[static_cast<size_t>(std::min(bandRows, count[0])) * rowBytes]);
    const size_t blockRowBytes = static_cast<size_t>(count[1]) * elementSize;
    char* target = static_cast<char*>(buffer);
    for (int32 done = 0; done < count[0];) {
        int32 start[2] = {first[0] + done, 0};
        int32 edge[2] = {std::min(bandRows, count[0] - done), columns};
        if (SDreaddata(sds, start, nullptr, edge, band.get()) == FAIL) return false;
        // The target moves on by the block's own row length, so the rows end up packed in the
        // buffer without the columns left out.
        for (int32 r = 0; r < edge[0]; ++r, target += blockRowBytes)
            std::memcpy(target, band.get() + r * rowBytes + static_cast<size_t>(first[1]) * elementSize,
                        blockRowBytes);
        done += edge[0];
    }
    return true;
}

}  // namespace

// A null start means the origin and a null edge the full size of each dimension, not what remains
// after start: with size 100, start 10 and no edge, 100 exceeds the 90 left and the block is
// refused. The buffer receives the values in the file's number type, without conversion.
int WvHdf4::ReadImage(const CString& path, const CString& name, long* start, long* edge,
                      void* buffer, size_t bufferBytes)
{
    t_lastError.clear();
    if (!buffer) return Fail("No buffer given for data set %s", name.GetString());
    // Declared before the file, the lock is released after the file object is destroyed.
    std::lock_guard lock(Hdf4Mutex());
    SdFile file(path.GetString());
    if (!file.IsOpen()) return Fail("Cannot open HDF4 file %s%s", path.GetString(), file.Refusal().c_str());
    if (!file.Select(name.GetString()))
        return Fail("%s", file.SelectFailure(name.GetString(), path.GetString()).c_str());

    char sdsName[H4_MAX_NC_NAME + 1] = {};
    int32 rank = 0, type = 0, attributes = 0;
    int32 dims[H4_MAX_VAR_DIMS] = {};
    if (SDgetinfo(file.Sds(), sdsName, &rank, dims, &type, &attributes) == FAIL || rank < 1 ||
        rank > H4_MAX_VAR_DIMS)
        return Fail("Cannot read the shape of data set %s", name.GetString());
    const int32 elementSize = DFKNTsize(type);
    if (elementSize <= 0) return Fail("Data set %s has an unknown number type", name.GetString());

    int32 first[H4_MAX_VAR_DIMS] = {};
    int32 count[H4_MAX_VAR_DIMS] = {};
    size_t bytes = static_cast<size_t>(elementSize);
    for (int32 i = 0; i < rank; ++i) {
        const long s = start ? start[i] : 0;
        const long e = edge ? edge[i] : dims[i];
        // Comparing e with dims[i] - s avoids the overflow that s + e could have; the test of s
        // before it keeps the difference from being negative. An e of 0 is refused, which also
        // keeps the division below from dividing by zero.
        if (s < 0 || e <= 0 || s > dims[i] || e > dims[i] - s)
            return Fail("Block outside data set %s (dimension %d of size %d)", name.GetString(),
                        static_cast<int>(i), static_cast<int>(dims[i]));
        first[i] = static_cast<int32>(s);
        count[i] = static_cast<int32>(e);
        // Dividing the limit first shows whether the product would overflow; a wrapped product
        // could pass the buffer test below.
        if (bytes > std::numeric_limits<size_t>::max() / static_cast<size_t>(e))
            return Fail("Data set %s is too large", name.GetString());
        bytes *= static_cast<size_t>(e);
    }
    if (bytes > bufferBytes)
        return Fail("Data set %s needs %zu bytes, the buffer holds %zu", name.GetString(), bytes,
                    bufferBytes);
    // Bands pay off just when a row is read in part. Full rows, other ranks and chunked or
    // compressed data go to SDreaddata directly.
    const bool partRows = rank == 2 && count[1] < dims[1] && StoredWhole(file.Sds());
    // Both branches give true on failure: ReadRowBands reports success as true, hence the
    // negation, while SDreaddata is compared with FAIL.
    if (partRows ? !ReadRowBands(file.Sds(), first, count, dims[1], static_cast<size_t>(elementSize), buffer)
                 : SDreaddata(file.Sds(), first, nullptr, count, buffer) == FAIL)
        return Fail("Cannot read data set %s of %s", name.GetString(), path.GetString());
    return 1;
}

// The dims array must hold maxRank entries. The outputs are written after the last check, so a
// failed call leaves rank, dims and numberType as they were.
int WvHdf4::ReadImageInfo(const CString& path, const CString& name, int maxRank, int& rank,
                          long* dims, int& numberType)
{
    t_lastError.clear();
    if (!dims) return Fail("No dimension array given for data set %s", name.GetString());
    std::lock_guard lock(Hdf4Mutex());
    SdFile file(path.GetString());
    if (!file.IsOpen()) return Fail("Cannot open HDF4 file %s%s", path.GetString(), file.Refusal().c_str());
    if (!file.Select(name.GetString()))
        return Fail("%s", file.SelectFailure(name.GetString(), path.GetString()).c_str());
    char sdsName[H4_MAX_NC_NAME + 1] = {};
    int32 sdsRank = 0, type = 0, attributes = 0;
    int32 sizes[H4_MAX_VAR_DIMS] = {};
    if (SDgetinfo(file.Sds(), sdsName, &sdsRank, sizes, &type, &attributes) == FAIL ||
        sdsRank < 1 || sdsRank > H4_MAX_VAR_DIMS)
        return Fail("Cannot read the shape of data set %s", name.GetString());
    if (sdsRank > maxRank)
        return Fail("Data set %s of %s has %d dimensions", name.GetString(), path.GetString(),
                    static_cast<int>(sdsRank));
    rank = sdsRank;
    for (int32 i = 0; i < sdsRank; ++i) dims[i] = sizes[i];
    numberType = type;
    return 1;
}

// The list is emptied before the file is opened; a failure partway returns 0 with the names found
// so far still in it.
int WvHdf4::ListImages(const CString& path, std::vector<CString>& names)
{
    t_lastError.clear();
    names.clear();
    std::lock_guard lock(Hdf4Mutex());
    SdFile file(path.GetString());
    if (!file.IsOpen()) return Fail("Cannot open HDF4 file %s%s", path.GetString(), file.Refusal().c_str());
    int32 count = 0, attributes = 0;
    if (SDfileinfo(file.Id(), &count, &attributes) == FAIL)
        return Fail("Cannot list the data sets of %s", path.GetString());
    for (int32 i = 0; i < count; ++i) {
        const int32 sds = SDselect(file.Id(), i);
        if (sds == FAIL) return Fail("Cannot read data set %d of %s", static_cast<int>(i), path.GetString());
        char name[H4_MAX_NC_NAME + 1] = {};
        int32 rank = 0, type = 0, sdsAttributes = 0;
        int32 dims[H4_MAX_VAR_DIMS] = {};
        const bool ok = SDgetinfo(sds, name, &rank, dims, &type, &sdsAttributes) != FAIL;
        // Dimension scales are listed as data sets too; they are not the file's items.
        const bool scale = SDiscoordvar(sds) > 0;
        // Access ends before ok is tested, so the error return leaves no data set selected.
        SDendaccess(sds);
        if (!ok) return Fail("Cannot read data set %d of %s", static_cast<int>(i), path.GetString());
        if (!scale) names.emplace_back(name);
    }
    return 1;
}

int WvHdf4::ReadAttr(const CString& path, const CString& name, void* value, size_t valueBytes)
{
    t_lastError.clear();
    if (!value) return Fail("No variable given for attribute %s", name.GetString());
    std::lock_guard lock(Hdf4Mutex());
    SdFile file(path.GetString());
    if (!file.IsOpen()) return Fail("Cannot open HDF4 file %s%s", path.GetString(), file.Refusal().c_str());
    // The search runs on the file's id, so it finds attributes of the file itself, not those of a
    // data set.
    const int32 index = SDfindattr(file.Id(), name.GetString());
    if (index == FAIL) return Fail("No attribute %s in %s", name.GetString(), path.GetString());
    char attrName[H4_MAX_NC_NAME + 1] = {};
    int32 type = 0, count = 0;
    if (SDattrinfo(file.Id(), index, attrName, &type, &count) == FAIL || count <= 0)
        return Fail("Cannot read attribute %s", name.GetString());
    const int32 elementSize = DFKNTsize(type);
    // Dividing the space avoids an overflow in count times size: 20 bytes hold 20 / 8 = 2 values
    // of 8 bytes, so a count of 3 is refused.
    if (elementSize <= 0 ||
        static_cast<size_t>(count) > valueBytes / static_cast<size_t>(elementSize))
        return Fail("Attribute %s does not fit in %zu bytes", name.GetString(), valueBytes);
    if (SDreadattr(file.Id(), index, value) == FAIL)
        return Fail("Cannot read attribute %s", name.GetString());
    return 1;
}

void WvHdf4::Start()
{
    static std::once_flag started;
    // Concurrent first calls wait here until the library has been started; later ones pass without
    // taking the mutex.
    std::call_once(started, [] {
        std::lock_guard lock(Hdf4Mutex());
        // Opening no file starts the library and fails.
        SdFile none("");
    });
}

std::mutex& WvHdf4::LibraryMutex()
{
    static std::mutex mutex;
    // Holding the mutex across a fork keeps the child from inheriting it locked by a thread that
    // does not exist there; parent and child each unlock their own copy. The static registers the
    // handlers once. A thread that already holds the mutex must not fork, as the first handler
    // would lock it again.
    static const int forks = pthread_atfork([] { mutex.lock(); }, [] { mutex.unlock(); }, [] { mutex.unlock(); });
    (void)forks;
    return mutex;
}

// Empty if the thread's latest read or list call succeeded, since each clears the text at its
// start.
CString WvHdf4::GetLastError()
{
    return CString(t_lastError.c_str());
}
