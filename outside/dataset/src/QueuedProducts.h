// What products handed to the writer thread share, whole or in rows.
#pragma once

#include "DataSetImpl.h"
#include "ProductWriter.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace dataset {

// The metadata of a product's own file: this file's, with the one image.
bool OwnFileMeta(WvDataSet::Impl& d, int id, Metadata& meta);

// A product's own file stored already, open for writing; null with the
// reason when it is not of the window of `meta`.
std::unique_ptr<He5File> OpenStoredOwnFile(const std::string& own, const Metadata& meta, std::string& error);

// Room on the disk for `bytes` more bytes at the end of the file at `path`
// (kept beyond its end, its size unchanged), taken before HDF5 writes them
// into a field of it: HDF5 can neither complete nor close a file whose write
// found the disk full, and would fail again at the process's end. True
// where the file system cannot reserve (the write then finds out itself);
// false with the reason when the disk has no room.
bool ReserveFileSpace(const std::string& path, std::uint64_t bytes, std::string& error);

// A copy of `bytes` bytes for a writer, made on every processor, on big
// pages where the kernel offers them: the copy is the first touch of the memory.
bool CopyForWriter(const void* from, std::size_t bytes, WriterBuffer& to);

// A queued product's picture, drawn on a thread of its own while the
// products before it are written.
struct AsidePicture {
    std::shared_future<std::string> drawn;  // the encoded picture; empty when it could not be drawn
    std::string path;
    // Saves it once its product is in place.
    void Save() const;
};

// Starts drawing the picture of `values` (masked by `mask`) when `picture`
// is given: its table and name settled on the caller's thread, the drawing
// from the buffers, which must live until it is saved.
AsidePicture DrawPictureAside(WvDataSet::Impl& d, const ProductInfo& p, const CString& suffix,
                              const WvDataSet::QueuedPicture* picture, const Block& block,
                              const WriterBuffer& values, const WriterBuffer& mask);

}  // namespace dataset
