// Reading a block of a field whose chunks are stored raw straight from the
// file into the caller's rows, chunk by chunk on every core. HDF5 would pass
// each chunk through its cache and copy it on one thread.
#pragma once

#include <hdf5.h>

namespace dataset {

enum class Direct {
    kDone,
    // Filtered chunks, a type to convert, unwritten chunks, a user block, a
    // block of parts of chunks: HDF5 has to do this one.
    kUnsuitable,
    // The chunks lie outside the file or cannot be read.
    kFailed,
};

// The block (x, y, width, height) of `dataset` (inside it) into `data`, row
// by row, in memory type `memType`, read from descriptor, the file HDF5 has
// open as `file`; on kFailed `data` holds anything. Call with the HDF5 lock
// held.
Direct ReadChunksDirect(int descriptor, hid_t file, hid_t dataset, hid_t memType, int x, int y, int width,
                        int height, void* data);

}  // namespace dataset
