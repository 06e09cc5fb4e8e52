// Reading and writing a block of a field whose chunks are stored raw
// straight between the file and the caller's rows, chunk by chunk on every
// core. HDF5 would pass each chunk through its cache (filling it first when
// writing) and copy it on one thread.
#pragma once

#include <hdf5.h>

#include <string>

namespace dataset {

enum class Direct {
    kDone,
    // Filtered chunks, a type to convert, unwritten chunks, a user block, a
    // block of parts of chunks: HDF5 has to do this one.
    kUnsuitable,
    // The chunks lie outside the file or cannot be read or written.
    kFailed,
};

// The block (x, y, width, height) of `dataset` (inside it) into `data`, row
// by row, in memory type `memType`. Call with the HDF5 lock held.
Direct ReadChunksDirect(const std::string& path, hid_t file, hid_t dataset, hid_t memType, int x, int y, int width,
                        int height, void* data);

// `data`, rows of the block (x, y, width, height) in memory type `memType`,
// into `dataset` of the file at `path`: each chunk put together on every
// core, then handed to HDF5 whole, and the file's write-back to the disk
// started as each row of chunks is written, so that the flush before the
// file takes its name finds little left to write. Only for a block of
// whole chunks. Call with the HDF5 lock held.
Direct WriteChunksDirect(const std::string& path, hid_t file, hid_t dataset, hid_t memType, int x, int y, int width,
                         int height, const void* data);

}  // namespace dataset
