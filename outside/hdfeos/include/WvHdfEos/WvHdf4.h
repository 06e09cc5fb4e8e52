// Reads of HDF4 scientific data sets and file attributes.
#pragma once

#include <platform/cstring.h>

#include <cstddef>
#include <mutex>
#include <vector>

class WvHdf4 {
public:
    // Reads the scientific data set `name`, the whole of it when start and
    // edge are null, else the block at `start` of size `edge` (one value per
    // dimension). The block must fit in `bufferBytes`: a file whose data set
    // is larger than the caller expects is refused, never read past the
    // buffer. Nonzero on success.
    static int ReadImage(const CString& path, const CString& name, long* start, long* edge,
                         void* buffer, size_t bufferBytes);

    // The shape of the scientific data set `name`: its rank (at most
    // `maxRank`), the size of each dimension into dims and the HDF4 number
    // type, so a caller can check a file before allocating for it. Nonzero
    // on success.
    static int ReadImageInfo(const CString& path, const CString& name, int maxRank, int& rank,
                             long* dims, int& numberType);

    // The names of the file's scientific data sets, in file order. Nonzero
    // on success.
    static int ListImages(const CString& path, std::vector<CString>& names);

    // Reads the file attribute `name` into the caller's variable of
    // `valueBytes` bytes; the attribute must fit. Nonzero on success.
    static int ReadAttr(const CString& path, const CString& name, void* value, size_t valueBytes);

    // Starts the library in this process, once, touching no file. A process
    // that reads HDF4 in forked children starts it first: the library's
    // start registers its exit work, which takes a lock of the C library
    // that another thread may hold at the fork, and the child would wait for
    // it for ever.
    static void Start();

    // The HDF4 library is not thread-safe: every caller of it, here or
    // elsewhere, holds this lock. A fork waits for it, so that no child has
    // the library as another thread left it mid-call; so no thread forks
    // while holding it.
    static std::mutex& LibraryMutex();

    // Why the calling thread's last read failed.
    static CString GetLastError();
};
