// Products by id and images by index: buffers, reads and writes.
#include "DataSetImpl.h"

#include "FileNames.h"
#include "Parallel.h"
#include "ProductCheck.h"
#include "ProductWriter.h"
#include "QueuedProducts.h"

#include <WvParm/WvParmColorTable.h>
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>

#include <platform/atomicfile.h>
#include <platform/inputfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dataset;

namespace {

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Reads `block` of image `index` as stored, into the caller's buffer or one the set owns.
void* ReadInto(WvDataSet::Impl& d, std::map<int, OwnedBuffer>& owner, int key,
               const std::string& from, const ImageEntry& entry, const Block& block, void* buffer)
{
    // Taken before Obtain, which may add the entry: after a failed read only an entry made by this
    // call is erased, so no unread buffer stays behind under a new key, while an entry held
    // earlier stays. With a caller's buffer the map is not touched.
    const bool fresh = owner.find(key) == owner.end();
    void* target = buffer ? buffer : d.Obtain(owner, key, entry.info.dataType, block);
    if (!target) return nullptr;
    if (!d.ReadBlock(from, entry, block, target)) {
        if (!buffer && fresh) owner.erase(key);
        return nullptr;
    }
    return target;
}

}  // namespace

int WvDataSet::GetImageIndex(int id) const
{
    return m_impl->open ? m_impl->IndexOf(id) : -1;
}

int WvDataSet::GetAllProductIndex(CArray<int, const int&>& ids) const
{
    ids.RemoveAll();
    if (!m_impl->open) return 0;
    for (const auto& image : m_impl->meta.images) ids.Add(image.info.id);
    return static_cast<int>(ids.GetSize());
}

CString WvDataSet::GetProductName(int id) const
{
    ProductInfo p;
    return m_impl->Product(id, p) ? CString(p.name) : CString();
}

int WvDataSet::GetProductDataType(int id) const
{
    ProductInfo p;
    return m_impl->Product(id, p) ? p.dataType : -1;
}

float WvDataSet::GetProductFillValue(int id) const
{
    ProductInfo p;
    return m_impl->Product(id, p) ? static_cast<float>(p.fill) : -999.0f;
}

unsigned char WvDataSet::GetProductFillValueC(int id) const
{
    ProductInfo p;
    // Going through int keeps the low byte of a negative fill: -1 becomes 255 and -999 becomes 25.
    return m_impl->Product(id, p) ? static_cast<unsigned char>(static_cast<int>(p.fill)) : 0;
}

float WvDataSet::GetProductFillValueF(int id) const
{
    return GetProductFillValue(id);
}

unsigned int WvDataSet::GetProductFillValueI(int id) const
{
    ProductInfo p;
    return m_impl->Product(id, p) ? static_cast<unsigned int>(p.fill) : 0;
}

// Makes a buffer for the block, owned by the set and filled with the product's fill value. The
// caller can put values into it, call WriteProduct with a null buffer, which finds it by id, and
// then let it go with RemoveProduct.
void* WvDataSet::CreateProduct(int id, int* start, int* edge)
{
    Impl& d = *m_impl;
    Block block;
    ProductInfo p;
    if (!d.ResolveBlock(start, edge, block) || !d.RequireProduct(id, p)) return nullptr;
    void* data = d.Obtain(d.products, id, p.dataType, block);
    if (data) FillValues(data, p.dataType, p.fill, block.Count());
    return data;
}

void* WvDataSet::ReadProduct(int id, int* start, int* edge, void* buffer)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.ResolveBlock(start, edge, block)) return nullptr;
    const ImageEntry* image = d.Image(id);
    if (!image) {
        d.Fail("%s holds no product %d", d.path.c_str(), id);
        return nullptr;
    }
    return ReadInto(d, d.products, id, d.path, *image, block, buffer);
}

// Looks for the product in up to three places: the field in the set's file if it is marked as
// stored there, then the product's own he5 file, and, if there is none and flag is set, the field
// in the set's file after all.
void* WvDataSet::ReadProductFile(int id, int* start, int* edge, void* buffer, int flag)
{
    Impl& d = *m_impl;
    Block block;
    ProductInfo p;
    if (!d.ResolveBlock(start, edge, block) || !d.RequireProduct(id, p)) return nullptr;
    if (d.IsStored(id)) return ReadProduct(id, start, edge, buffer);
    const std::string own = d.ProductFilePath(p, "", "he5");
    // A queued write of this file must end before Exists looks, or a product still on its way
    // would count as not stored.
    ProductWriter::Instance().WaitFor(own);
    if (!Exists(own)) {
        if (flag) return ReadProduct(id, start, edge, buffer);
        d.Fail("Nothing is stored for product %d (%s)", id, p.name.c_str());
        return nullptr;
    }
    Metadata stored;
    std::string error;
    if (!ReadMetadata(own, 0, d.meta.kind, stored, error)) {
        d.FailText(error);
        return nullptr;
    }
    const auto found = std::find_if(stored.images.begin(), stored.images.end(),
                                    [id](const ImageEntry& e) { return e.info.id == id; });
    const Window& w = stored.window;
    // The block counts from the window's corner, so the stored window must match exactly: with a
    // start of 120 against 100 every pixel would be read 20 columns off. The type must match
    // because callers size and interpret the values by the product's type.
    if (found == stored.images.end() || found->info.dataType != p.dataType ||
        w.startX != d.meta.window.startX || w.startY != d.meta.window.startY ||
        w.width != d.meta.window.width || w.height != d.meta.window.height) {
        d.Fail("%s does not hold product %d for this file's window", own.c_str(), id);
        return nullptr;
    }
    return ReadInto(d, d.products, id, own, *found, block, buffer);
}

void WvDataSet::RemoveProduct(int id)
{
    m_impl->products.erase(id);
}

namespace {

// The values to write: the caller's buffer, else the one the set holds for the id.
const void* WriteSource(WvDataSet::Impl& d, int id, const Block& block, const void* buffer)
{
    if (buffer) return buffer;
    auto held = d.products.find(id);
    // A held buffer serves only if its block has the same width and height, since the write takes
    // width times height values from it.
    if (held != d.products.end() && held->second.block.width == block.width &&
        held->second.block.height == block.height)
        return held->second.bytes.get();
    d.Fail("No values given for product %d", id);
    return nullptr;
}

}  // namespace

int WvDataSet::WriteProduct(int id, int* start, int* edge, void* buffer)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.Writable() || !d.ResolveBlock(start, edge, block)) return 0;
    const void* data = WriteSource(d, id, block, buffer);
    if (!data) return 0;
    ProductWriter::WaitForWrites(d.path);  // products queued into their fields
    std::string error;
    ImageEntry* image = d.Image(id);
    if (!image) {
        // A catalogued product the file was made without gets its field now.
        ImageEntry added;
        if (!FindProduct(d.meta.kind, id, added.info))
            return d.NoProduct(id);
        auto file = He5File::Open(d.path, He5File::Access::Define, error);
        if (!file ||
            !file->DefineField(added.info.name, added.info.dataType, added.info.fill,
                               d.meta.window.height, d.meta.window.width, error) ||
            !WriteImageAttributes(*file, added, error) || !file->Close(error))
            return d.FailText(error);
        auto& images = d.meta.images;
        // Keeps the images ordered by id: with 1, 4 and 9 present, 5 goes in before 9. The entry
        // joins the list only after the file has closed without error, so a failed definition
        // leaves the metadata as it was.
        images.insert(std::upper_bound(images.begin(), images.end(), added,
                                       [](const ImageEntry& a, const ImageEntry& b) {
                                           return a.info.id < b.info.id;
                                       }),
                      std::move(added));
        image = d.Image(id);
    }
    auto file = He5File::Open(d.path, He5File::Access::ReadWrite, error);
    if (!file ||
        !file->WriteField(image->info.name, image->info.dataType, block.x, block.y, block.width,
                          block.height, data, error) ||
        !file->Close(error))
        return d.FailText(error);
    return 1;
}

// Replaces the whole window of a product the file already holds. The values go into a temporary
// copy which then takes the file's place, so a failure part way leaves the old file whole;
// WriteProduct writes in place instead and also takes partial blocks.
int WvDataSet::ReplaceProduct(int id, void* buffer)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.open) return d.Fail("No file is open");
    if (!d.ResolveBlock(nullptr, nullptr, block)) return 0;
    const void* data = WriteSource(d, id, block, buffer);
    if (!data) return 0;
    const ImageEntry* image = d.Image(id);
    if (!image) return d.NoProduct(id);
    // Queued writes into this file must be finished before it is copied, or the commit would put
    // back a state without them.
    ProductWriter::WaitForWrites(d.path);
    platform::AtomicWriteOptions options;
    // The copy has to begin with the current content, because only one field is rewritten and the
    // others must survive.
    options.startFromTarget = true;
    platform::StagedFile staged(d.path, options);
    if (staged.Error() != 0)
        return d.Fail("Cannot write into %s: %s", d.path.c_str(),
                      platform::WriteFailureReason(d.path, staged.Error()).c_str());
    std::string error;
    auto file = He5File::Open(staged.TempPath(), He5File::Access::ReadWrite, error);
    // Close belongs to the condition: it must succeed before the commit, since buffered data can
    // reach the temporary file as late as that.
    const bool written = file &&
                         file->WriteField(image->info.name, image->info.dataType, block.x, block.y, block.width,
                                          block.height, data, error) &&
                         file->Close(error);
    // Said of the file the user keeps, which is left as it was.
    if (!written) return d.FailText(staged.AsTarget(error));
    return CommitProductFile(staged, d.path, error) ? 1 : d.FailText(error);
}

// Metadata for a file holding just this product: the set's own, with the image list cut down to
// one entry. That entry comes from the file if it holds the product, with any attributes set on
// it, else from the catalogue. Callers rely on images.front() being there after a true result.
bool dataset::OwnFileMeta(WvDataSet::Impl& d, int id, Metadata& meta)
{
    ImageEntry entry;
    if (const ImageEntry* image = d.Image(id)) entry = *image;
    else if (!FindProduct(d.meta.kind, id, entry.info))
        return d.NoProduct(id);
    entry.attrPending = false;
    meta = d.meta;
    meta.images = {std::move(entry)};
    return true;
}

namespace {

// What a write of a product's own file needs, settled on the caller's thread.
struct OwnFileWrite {
    Block block;
    const void* data = nullptr;
    Metadata meta;
    std::string path;
};

// The order matters: the block is needed to check a held buffer's size, and the metadata to build
// the path. w.data points into a buffer of the caller or of the set, so it is good only while that
// one lives.
bool PrepareOwnFile(WvDataSet::Impl& d, int id, int* start, int* edge, const void* buffer, const CString& suffix,
                    OwnFileWrite& w)
{
    if (!d.Writable() || !d.ResolveBlock(start, edge, w.block)) return false;
    w.data = WriteSource(d, id, w.block, buffer);
    if (!w.data || !OwnFileMeta(d, id, w.meta)) return false;
    w.path = d.ProductFilePath(w.meta.images.front().info, suffix.str(), "he5");
    return true;
}

}  // namespace

// Writes a block into a product's own file in one of two ways. If the file does not exist it is
// staged, and the caller must run commit to put it in place. If it exists, the block is written
// into it at once and commit stays empty, so earlier blocks of the same product are kept.
bool dataset::WriteOwnFileStaged(const std::string& own, const Metadata& meta, const Block& block, const void* data,
                                 std::string& error, std::function<bool(std::string&)>& commit)
{
    commit = {};
    const std::string& name = meta.images.front().info.name;
    const int type = meta.images.front().info.dataType;
    if (!Exists(own)) {
        auto write = [&](He5File& file, std::string& e) {
            return file.WriteField(name, type, block.x, block.y, block.width, block.height, data, e);
        };
        // Shared, because the commit is a std::function, which needs a copyable closure, and the
        // staged file must live until it has run.
        std::shared_ptr<platform::StagedFile> staged = StageProductFile(own, meta, error, write);
        if (!staged) return false;
        commit = [staged, own](std::string& e) { return CommitProductFile(*staged, own, e); };
        return true;
    }
    auto file = OpenStoredOwnFile(own, meta, error);
    return file && file->WriteField(name, type, block.x, block.y, block.width, block.height, data, error) &&
           file->Close(error);
}

std::unique_ptr<He5File> dataset::OpenStoredOwnFile(const std::string& own, const Metadata& meta, std::string& error)
{
    Metadata stored;
    if (!ReadMetadata(own, 0, meta.kind, stored, error)) return nullptr;
    // Block offsets count from the window's corner, so a file made for another window would take
    // the values at the wrong place.
    const Window& w = stored.window;
    if (w.startX != meta.window.startX || w.startY != meta.window.startY || w.width != meta.window.width ||
        w.height != meta.window.height) {
        error = own + " was stored for another window";
        return nullptr;
    }
    return He5File::Open(own, He5File::Access::ReadWrite, error);
}

bool dataset::WriteOwnFile(const std::string& own, const Metadata& meta, const Block& block, const void* data,
                           std::string& error)
{
    std::function<bool(std::string&)> commit;
    return WriteOwnFileStaged(own, meta, block, data, error, commit) && (!commit || commit(error));
}

void WvDataSet::SetStoreInFile(int on)
{
    m_impl->storeInFile = on != 0;
}

void WvDataSet::SetProductPictures(int on)
{
    m_impl->pictures = on != 0;
}

int WvDataSet::WriteProductFile(int id, int* start, int* edge, void* buffer, const CString& suffix)
{
    Impl& d = *m_impl;
    if (d.FieldToStore(id, suffix.str())) {
        if (!WriteProduct(id, start, edge, buffer)) return 0;
        d.MarkStored(id);
        return 1;
    }
    OwnFileWrite w;
    if (!PrepareOwnFile(d, id, start, edge, buffer, suffix, w)) return 0;
    // A queued write to the same path has to land first; otherwise it could finish later and
    // replace these newer values.
    ProductWriter::Instance().WaitFor(w.path);
    std::string error;
    return WriteOwnFile(w.path, w.meta, w.block, w.data, error) ? 1 : d.FailText(error);
}

bool dataset::ReserveFileSpace(const std::string& path, std::uint64_t bytes, std::string& error)
{
    // HDF5's own additions to the file (chunk index nodes) come with the values.
    constexpr std::uint64_t kMetadataRoom = std::uint64_t{256} << 10;
    // Without waiting: a pipe put at the path is no file to reserve room in.
    const platform::InputFile file = platform::InputFile::ForUpdate(path);
    if (!file.Open()) return true;  // the write says why it cannot open the file
    const int fd = file.Descriptor();
    const struct stat& st = file.Stat();
    // Reserves room past the end without changing the size, so the file reads the same until the
    // values are written. For 1000 x 1000 floats that is 4000000 + 262144 = 4262144 bytes from the
    // current end.
    const int result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, static_cast<off_t>(bytes + kMetadataRoom));
    const int reason = result == 0 ? 0 : errno;
    if (struct stat after {}; result == 0 && ::fstat(fd, &after) == 0) CarryKnown(st, after);
    // Only a full disk or an exhausted quota stops the write; a file system that cannot reserve
    // space just goes without.
    if (reason != ENOSPC && reason != EDQUOT) return true;
    error = "Cannot write into " + path + ": " + std::strerror(reason);
    return false;
}

bool dataset::CopyForWriter(const void* from, std::size_t bytes, WriterBuffer& to)
{
    // The queue works on this copy, so the caller may change or free its values as soon as
    // QueueProductFile returns.
    to = {platform::MakeBigBuffer<std::byte>(bytes), bytes};
    if (!to.bytes) return false;
    constexpr int64_t kChunk = int64_t{1} << 22;
    const auto* source = static_cast<const std::byte*>(from);
    std::byte* target = to.bytes.get();
    platform::ForEachChunk(static_cast<int64_t>(bytes), kChunk, [=](int64_t begin, int64_t end) {
        std::memcpy(target + begin, source + begin, static_cast<std::size_t>(end - begin));
    });
    return true;
}

namespace {

// draw() on a thread of its own; on this one when there is none.
std::shared_future<std::string> DrawAside(std::function<std::string()> draw)
{
    // std::async with launch::async throws system_error when no thread can be started. It was
    // given a copy of draw, so draw can still be called in the handler, where a promise wraps the
    // result in the same kind of future.
    try {
        return std::async(std::launch::async, draw).share();
    } catch (const std::system_error&) {
        std::promise<std::string> drawn;
        drawn.set_value(draw());
        return drawn.get_future().share();
    }
}

}  // namespace

AsidePicture dataset::DrawPictureAside(WvDataSet::Impl& d, const ProductInfo& p, const CString& suffix,
                                       const WvDataSet::QueuedPicture* picture, const Block& block,
                                       const WriterBuffer& values, const WriterBuffer& mask)
{
    AsidePicture aside;
    if (!picture) return aside;
    // The table and name are settled here, on the caller's thread.
    const int format = WvFreeImageEx::GetImageFormat(picture->format, nullptr, nullptr);
    aside.path = d.ProductFilePath(p, suffix.str(), PictureExtension(picture->format));
    // The closure keeps bare pointers into the buffers. They stay good when the buffers are moved
    // into the queue, as a move hands over the same memory, but the buffers must outlive the
    // drawing. The rest is captured by value.
    aside.drawn = DrawAside([info = p, table = PictureTable(d.configFolder, p.name), format,
                             jpegFlag = picture->jpegFlag, block, pixels = values.bytes.get(),
                             masked = reinterpret_cast<const unsigned char*>(mask.bytes.get())] {
        std::string encoded, ignored;
        // An empty string stands for a failed drawing; Save then writes no picture.
        return DrawPicture(info, table, format, jpegFlag, pixels, block, masked, encoded, ignored) ? encoded
                                                                                                   : std::string();
    });
    return aside;
}

void AsidePicture::Save() const
{
    // As ExportImage after a write: the picture's own failure fails nothing.
    if (drawn.valid() && !drawn.get().empty()) WvUtil_SaveImageBytes(drawn.get(), path);
}

// Checks and copies everything on the caller's thread, then leaves the file writing to the
// ProductWriter. A result of 1 means queued, not written: a later failure turns up in
// FinishQueuedWrites under the given label and index.
int WvDataSet::QueueProductFile(int id, int* start, int* edge, const void* buffer, const CString& suffix,
                                const QueuedPicture* picture, const CString& label, int index)
{
    Impl& d = *m_impl;
    OwnFileWrite w;
    if (!PrepareOwnFile(d, id, start, edge, buffer, suffix, w)) return 0;
    if (!d.pictures) picture = nullptr;
    const Block& block = w.block;
    const ProductInfo& p = w.meta.images.front().info;
    ProductWriter& writer = ProductWriter::Instance();
    // The place reserved here must be used by Queue or given back by Unreserve on each way out.
    if (!writer.Reserve()) return d.Fail("Not written: an earlier product could not be written");
    WriterBuffer values, mask;
    if (!CopyForWriter(w.data, block.Count() * ElementSize(p.dataType), values) ||
        (picture && picture->mask && !CopyForWriter(picture->mask, block.Count(), mask))) {
        writer.Unreserve();
        return d.Fail("Not enough memory for %d x %d values", block.width, block.height);
    }

    // The picture is drawn from now on, while the products before it and
    // its file are written, and saved once the file is in place. The
    // buffers live as long as the task, the task until the drawing is done.
    AsidePicture aside = DrawPictureAside(d, p, suffix, picture, block, values, mask);
    if (const ImageEntry* field = d.FieldToStore(id, suffix.str())) {
        // Name, type and path are copied into the task, because the image list may change before
        // the task runs.
        auto work = [path = d.path, name = field->info.name, type = field->info.dataType, block, aside](
                        const WriterBuffer& values, const WriterBuffer&, ProductWriter::Outcome& outcome) {
            const std::uint64_t bytes = values.size;
            if (!ReserveFileSpace(path, bytes, outcome.error)) return false;
            auto file = He5File::Open(path, He5File::Access::ReadWrite, outcome.error);
            if (!file ||
                !file->WriteField(name, type, block.x, block.y, block.width, block.height, values.bytes.get(),
                                  outcome.error) ||
                !file->Close(outcome.error))
                return false;
            outcome.commit = [aside](std::string&) {
                aside.Save();
                return true;
            };
            return true;
        };
        // Reads of this file wait for the write.
        writer.Queue(d.path, label.str(), index, std::move(values), std::move(mask), std::move(work));
        // Marked before the write has to be done, so ReadProductFile already goes to the field.
        d.MarkStored(id);
        return 1;
    }
    // The metadata moves into the task here, so p, which refers into it, must not be used from
    // here on.
    auto work = [own = w.path, meta = std::move(w.meta), block, aside](
                    const WriterBuffer& values, const WriterBuffer&, ProductWriter::Outcome& outcome) {
        ProductWriter::Commit file;
        if (!WriteOwnFileStaged(own, meta, block, values.bytes.get(), outcome.error, file)) return false;
        outcome.commit = [&, file = std::move(file)](std::string& e) {
            // The picture is saved only once the product file is in place; an empty file commit
            // means the values were written in place already.
            if (file && !file(e)) return false;
            aside.Save();
            return true;
        };
        return true;
    };
    writer.Queue(w.path, label.str(), index, std::move(values), std::move(mask), std::move(work));
    return 1;
}

std::vector<WvDataSet::QueuedFailure> WvDataSet::FinishQueuedWrites()
{
    std::vector<QueuedFailure> failures;
    for (auto& f : ProductWriter::Instance().Finish())
        failures.push_back({CString(f.label), f.index, CString(f.reason)});
    return failures;
}

int WvDataSet::SetProductAttr(int id, const CString& algorithm, const CString& count,
                              const CString& coefficients, const CString& unit)
{
    Impl& d = *m_impl;
    ImageEntry* image = d.Image(id);
    if (!image) return d.Fail("%s holds no product %d", d.path.c_str(), id);
    image->algorithm = algorithm.str();
    image->coefficientCount = count.str();
    image->coefficients = coefficients.str();
    image->info.unit = unit.str();
    image->attrPending = true;
    return 1;
}

CString WvDataSet::MakeGridFileName(int id, const CString& tag, const CString& extension) const
{
    ProductInfo p;
    if (!m_impl->Product(id, p)) return CString();
    return CString(m_impl->ProductFilePath(p, tag.str(), extension.str()));
}

// Buffers are kept by image index, apart from those kept by product id, so RemoveImage and not
// RemoveProduct lets them go. dataType and bytesPerPixel are set only on success.
void* WvDataSet::ReadFileImage(int image, int* dataType, int* start, int* edge, void* buffer,
                               int* bytesPerPixel)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.ResolveBlock(start, edge, block)) return nullptr;
    const ImageEntry* entry = d.ImageAt(image);
    if (!entry) {
        d.Fail("%s has no image %d", d.path.c_str(), image);
        return nullptr;
    }
    void* data = ReadInto(d, d.imageBuffers, image, d.path, *entry, block, buffer);
    if (data && dataType) *dataType = entry->info.dataType;
    if (data && bytesPerPixel) *bytesPerPixel = static_cast<int>(ElementSize(entry->info.dataType));
    return data;
}

void WvDataSet::RemoveImage(int image)
{
    m_impl->imageBuffers.erase(image);
}

// Conversion depends on the stored type: floats are read straight into out, 32-bit counts are
// scaled if scaled is set, and bytes just become floats. Fill values are passed on as numbers, so
// callers must recognise them.
int WvDataSet::ReadFileImagePhy(float* out, int image, int* start, int* edge, int scaled)
{
    Impl& d = *m_impl;
    Block block;
    if (!out) return d.Fail("No buffer for the physical values");
    if (!d.ResolveBlock(start, edge, block)) return 0;
    const ImageEntry* entry = d.ImageAt(image);
    if (!entry) return d.Fail("%s has no image %d", d.path.c_str(), image);
    const ProductInfo& p = entry->info;
    const std::size_t n = block.Count();
    if (p.dataType == kFloat32) return d.ReadBlock(d.path, *entry, block, out) ? 1 : 0;
    if (p.dataType == kUInt32) {
        // Counts are as wide as floats: read them into the output and
        // convert in place (fresh memory is dear for full scenes).
        if (!d.ReadBlock(d.path, *entry, block, out)) return 0;
        const uint32_t fill = static_cast<uint32_t>(p.fill);
        const float scale = p.scale, offset = p.offset;
        ParallelRows(block.height, block.width, [=](int first, int last) {
            const std::size_t end = static_cast<std::size_t>(last) * block.width;
            for (std::size_t k = static_cast<std::size_t>(first) * block.width; k < end; ++k) {
                uint32_t count;
                // out[k] holds the bits of a count, not a float; memcpy gets them out without
                // breaking the aliasing rules.
                std::memcpy(&count, &out[k], sizeof count);
                // With scale 0.01 and offset -5, a count of 700 gives 2, while the fill value
                // comes through unscaled. Counts above 16777216 may be rounded, as a float holds
                // 24 significant bits.
                out[k] = !scaled || count == fill ? static_cast<float>(count)
                                                  : static_cast<float>(count) * scale + offset;
            }
        });
        return 1;
    }
    // Bytes are classes and flags: never scaled.
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[n]);
    if (!raw) return d.Fail("Not enough memory for %d x %d values", block.width, block.height);
    if (!d.ReadBlock(d.path, *entry, block, raw.get())) return 0;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = p.dataType == kUInt8 ? static_cast<float>(raw[k])
                                      : static_cast<float>(static_cast<int8_t>(raw[k]));
    return 1;
}

unsigned char* WvDataSet::ReadFileMask(int* start, int* edge, unsigned char* buffer)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.ResolveBlock(start, edge, block)) return nullptr;
    const KindInfo* info = FindKind(d.meta.kind);
    // A negative maskId means the kind has no mask. The element size must be one byte, since the
    // result is handed out as unsigned char.
    const ImageEntry* mask = info && info->maskId >= 0 ? d.Image(info->maskId) : nullptr;
    if (!mask || ElementSize(mask->info.dataType) != 1) {
        d.Fail("%s holds no mask", d.path.c_str());
        return nullptr;
    }
    return static_cast<unsigned char*>(ReadInto(d, d.maskBuffer, 0, d.path, *mask, block, buffer));
}

void WvDataSet::RemoveImageMask()
{
    m_impl->maskBuffer.clear();
}

// Takes the pixel from a held image buffer if its block contains it, which saves a file access,
// and otherwise reads a 1 x 1 block. In a block at (100, 50) that is 200 wide, pixel (103, 52) is
// element 2 * 200 + 3 = 403.
float WvDataSet::GetImageDigValue(int image, int x, int y)
{
    Impl& d = *m_impl;
    const ImageEntry* entry = d.ImageAt(image);
    if (!entry) return -1.0f;
    auto held = d.imageBuffers.find(image);
    if (held != d.imageBuffers.end()) {
        const Block& b = held->second.block;
        if (x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height)
            return static_cast<float>(ValueAt(held->second.bytes.get(), entry->info.dataType,
                                              static_cast<std::size_t>(y - b.y) * b.width + (x - b.x)));
    }
    Block one{x, y, 1, 1};
    int start[2] = {x, y}, edge[2] = {1, 1};
    unsigned char value[4] = {};
    if (!d.ResolveBlock(start, edge, one) || !d.ReadBlock(d.path, *entry, one, value)) return -1.0f;
    return static_cast<float>(ValueAt(value, entry->info.dataType, 0));
}

float WvDataSet::GetImagePhyValue(int image, int x, int y)
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    if (!entry) return -1.0f;
    const float v = GetImageDigValue(image, x, y);
    // Both sides are compared as floats because v was already rounded to one; the fill and a
    // stored count round alike, so a large fill is still recognised.
    if (v == static_cast<float>(entry->info.fill) || entry->info.dataType != kUInt32) return v;
    return v * entry->info.scale + entry->info.offset;
}
