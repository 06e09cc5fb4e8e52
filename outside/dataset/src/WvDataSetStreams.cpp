// Products written in rows while a step computes them: each stream's file
// is staged at its first rows, kept open on the writer thread, and put in
// place at its close, so that the disk takes a product while it is made.
#include "DataSetImpl.h"

#include "QueuedProducts.h"

#include <WvUtil/WvLastError.h>

#include <platform/atomicfile.h>

#include <algorithm>
#include <memory>
#include <string>

#include <unistd.h>

using namespace dataset;

struct WvDataSet::ProductStream {
    std::string path;
    std::string suffix;
    Metadata meta;
    Block block;
    StreamRows rows;
    std::string label;
    int index = -1;
    int id = -1;
    // Into the field of the data set's own file (SetStoreInFile), which is
    // open only while rows are written: its readers wait for nothing more.
    bool inField = false;
    // The writer thread's alone. The file closes before its temporary goes.
    std::shared_ptr<platform::StagedFile> staged;  // a new file's; null when writing into the one there
    std::unique_ptr<He5File> file;
    int written = 0;  // rows of the block in the file
};

namespace {

using Stream = WvDataSet::ProductStream;

// A new file is staged; a file stored already must be of this window.
bool Start(Stream& s, std::string& error)
{
    if (s.inField) {
        s.file = He5File::Open(s.path, He5File::Access::ReadWrite, error);
        return s.file != nullptr;
    }
    if (access(s.path.c_str(), F_OK) != 0) {
        s.staged = StageProductFile(s.path, s.meta, error, {});
        if (!s.staged) return false;
        s.file = He5File::Open(s.staged->TempPath(), He5File::Access::ReadWrite, error);
        return s.file != nullptr;
    }
    s.file = OpenStoredOwnFile(s.path, s.meta, error);
    return s.file != nullptr;
}

// The stream's rows up to `upTo`, in whole rows of chunks but at the end,
// so that HDF5 writes every chunk once without reading it back.
bool WriteRows(Stream& s, int upTo, std::unique_ptr<float[]>& scratch, std::string& error)
{
    const int chunk = He5File::ChunkRows(s.meta.window.height);
    const int end = std::min(upTo, s.block.height);
    const int target = end == s.block.height ? end : (s.block.y + end) / chunk * chunk - s.block.y;
    if (target <= s.written) return true;
    if (s.inField && !ReserveFileSpace(s.path, std::uint64_t{sizeof(float)} * s.block.width * (target - s.written),
                                       error))
        return false;
    if (!s.file && !Start(s, error)) return false;
    if (!scratch) scratch = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(chunk) * s.block.width);
    const std::string& name = s.meta.images.front().info.name;
    while (s.written < target) {
        const int count = std::min(chunk, target - s.written);
        const float* values = s.rows(s.written, count, scratch.get());
        if (!s.file->WriteField(name, kFloat32, s.block.x, s.block.y + s.written, s.block.width, count, values,
                                error))
            return false;
        s.written += count;
    }
    if (s.inField) {
        const bool closed = s.file->Close(error);
        s.file.reset();
        return closed;
    }
    // Only a start: a failing disk shows at the flush before the rename.
    if (s.staged) s.staged->StartWriteBack();
    return true;
}

// A failure of the stream's staged file is said of the file it becomes.
void SayTarget(const Stream& s, std::string& error)
{
    if (s.staged) error = s.staged->AsTarget(error);
}

}  // namespace

std::shared_ptr<WvDataSet::ProductStream> WvDataSet::OpenProductStream(int id, int* start, int* edge,
                                                                       const CString& suffix, StreamRows rows,
                                                                       const CString& label, int index)
{
    Impl& d = *m_impl;
    auto s = std::make_shared<ProductStream>();
    if (!d.Writable() || !d.ResolveBlock(start, edge, s->block) || !OwnFileMeta(d, id, s->meta)) return nullptr;
    if (s->meta.images.front().info.dataType != kFloat32) {
        d.Fail("Product %d is not of floats", id);
        return nullptr;
    }
    s->suffix = suffix.str();
    s->id = id;
    s->inField = d.FieldToStore(id, s->suffix) != nullptr;
    s->path = s->inField ? d.path : d.ProductFilePath(s->meta.images.front().info, s->suffix, "he5");
    s->rows = std::move(rows);
    s->label = label.str();
    s->index = index;
    return s;
}

int WvDataSet::QueueStreamRows(const std::vector<std::shared_ptr<ProductStream>>& streams, int rows)
{
    ProductWriter& writer = ProductWriter::Instance();
    if (!writer.Reserve()) {
        WvUtil_SetLastError("%s", "Not written: an earlier product could not be written");
        return 0;
    }
    auto work = [streams, rows](const WriterBuffer&, const WriterBuffer&, ProductWriter::Outcome& outcome) {
        std::unique_ptr<float[]> scratch;  // shared by the streams, one at a time
        for (const auto& s : streams)
            if (!WriteRows(*s, rows, scratch, outcome.error)) {
                SayTarget(*s, outcome.error);
                outcome.label = s->label;
                outcome.index = s->index;
                return false;
            }
        return true;
    };
    writer.Queue({}, {}, -1, {}, {}, std::move(work));
    return 1;
}

int WvDataSet::CloseProductStream(const std::shared_ptr<ProductStream>& stream, const void* values,
                                  const QueuedPicture* picture)
{
    Impl& d = *m_impl;
    const Block& block = stream->block;
    if (!d.pictures) picture = nullptr;
    ProductWriter& writer = ProductWriter::Instance();
    if (!writer.Reserve()) return d.Fail("Not written: an earlier product could not be written");
    WriterBuffer copy, mask;
    if (picture && (!CopyForWriter(values, block.Count() * sizeof(float), copy) ||
                    (picture->mask && !CopyForWriter(picture->mask, block.Count(), mask)))) {
        writer.Unreserve();
        return d.Fail("Not enough memory for %d x %d values", block.width, block.height);
    }
    const AsidePicture aside = DrawPictureAside(d, stream->meta.images.front().info, CString(stream->suffix),
                                                picture, block, copy, mask);
    auto work = [stream, aside](const WriterBuffer&, const WriterBuffer&, ProductWriter::Outcome& outcome) {
        std::unique_ptr<float[]> scratch;
        if (!WriteRows(*stream, stream->block.height, scratch, outcome.error) ||
            (stream->file && !stream->file->Close(outcome.error))) {
            SayTarget(*stream, outcome.error);
            return false;
        }
        stream->file.reset();
        outcome.commit = [&](std::string& e) {
            if (stream->staged && !CommitProductFile(*stream->staged, stream->path, e)) return false;
            aside.Save();
            return true;
        };
        return true;
    };
    writer.Queue(stream->path, stream->label, stream->index, std::move(copy), std::move(mask), std::move(work));
    if (stream->inField) d.MarkStored(stream->id);
    return 1;
}
