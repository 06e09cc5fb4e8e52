// The state behind a WvDataSet and the pieces its calls share.
#pragma once

#include "WvDataSet/WvDataSet.h"

#include "He5File.h"
#include "ProductCatalog.h"

#include "platform/bigblock.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class StagedFile;
}

namespace dataset {

// One image of a file: a product with what its attributes say.
struct ImageEntry {
    ProductInfo info;
    std::string algorithm;
    std::string coefficientCount;
    std::string coefficients;
    bool attrPending = false;  // set by SetProductAttr, stored by WriteFileAttr
};

// Everything a product file says about itself.
struct Metadata {
    int kind = 0;
    int area = 0;
    Window window;
    WvSGroupFile fileGroup{};
    WvSGroupScene scene{};
    WvSGroupMapProj mapProj{};
    // The file's own grid when it is not the window of the system grid (a
    // file converted to another map projection); the window then keeps the
    // scene's place and size.
    std::optional<WvProjTALV::GridDef> grid;
    std::vector<ImageEntry> images;  // by ascending id
};

// The grid a file's pixels lie on: its own, else its window of the system grid.
WvProjTALV::GridDef FileGrid(const Metadata& meta);

// A block of a file's window: columns x .. x + width - 1, rows y .. y + height - 1.
struct Block {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::size_t Count() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// Values a data set hands out and keeps.
struct OwnedBuffer {
    platform::BigBuffer<std::byte> bytes;
    Block block;
    int dataType = 0;
};

// Reads and checks the metadata of the product file at `path`: the kind
// must belong to `setType` (0 any) and be `expectedKind` (0 any); every
// field must be an image of the file's window.
bool ReadMetadata(const std::string& path, int setType, int expectedKind, Metadata& meta,
                  std::string& error);
// Writes the file's attributes (kind, window, header groups).
bool WriteFileAttributes(He5File& file, const Metadata& meta, std::string& error);
// Writes the attributes of one image.
bool WriteImageAttributes(He5File& file, const ImageEntry& image, std::string& error);
// Creates the file whole or not at all: a temporary file in the same folder
// gets the grid, the fields and the attributes, then `fill` may write values
// into it, and only a complete file is renamed to `path`.
bool CreateProductFile(const std::string& path, const Metadata& meta, std::string& error,
                       const std::function<bool(He5File&, std::string&)>& fill = {});
// What CreateProductFile puts in its temporary, made at `path` itself: for
// a path that is a temporary of the caller's, put in place by it.
bool BuildProductFile(const std::string& path, const Metadata& meta, std::string& error,
                      const std::function<bool(He5File&, std::string&)>& fill = {});
// CreateProductFile in two halves: the complete temporary file (null with
// the reason when it cannot be made, nothing then left), and its fsync and
// rename to `path`.
std::unique_ptr<platform::StagedFile> StageProductFile(const std::string& path, const Metadata& meta,
                                                      std::string& error,
                                                      const std::function<bool(He5File&, std::string&)>& fill);
bool CommitProductFile(platform::StagedFile& staged, const std::string& path, std::string& error);

// Header groups of a new file over `window` of kind `kind`.
void DefaultHeaders(int kind, const Window& window, Metadata& meta);
// The window's centre, size and corners into the scene and map groups.
void PlaceHeaders(Metadata& meta);

// A zero-terminated text of a header group.
template <std::size_t N>
std::string Text(const char (&source)[N])
{
    return std::string(source, strnlen(source, N));
}

// Typed fill of `count` values.
void FillValues(void* data, int dataType, double fill, std::size_t count);
// Value k of typed data.
double ValueAt(const void* data, int dataType, std::size_t k);

// The file extension of pictures in the format ("jpg" of "JPG").
std::string PictureExtension(const CString& imageFormat);
// The colour table of a product's pictures: TALV_color.ini of the
// configuration folder when it has one for the description, else the
// built-in table.
WvParmColorTable PictureTable(const std::string& configFolder, const std::string& description);
// Draws the block's values through the table into a picture encoded in
// the FreeImage format; false with the reason.
bool DrawPicture(const ProductInfo& product, WvParmColorTable table, int format, int jpegFlag, const void* values,
                 const Block& block, const unsigned char* mask, std::string& encoded, std::string& error);
// DrawPicture, then the picture saved at path; false with the reason.
bool SavePicture(const ProductInfo& product, WvParmColorTable table, int format, int jpegFlag, const void* values,
                 const Block& block, const unsigned char* mask, const std::string& path, std::string& error);
// Stores the one image of `meta` on its own at `path`: a new file, else the
// values into the file there (which must cover meta's window).
bool WriteOwnFile(const std::string& path, const Metadata& meta, const Block& block, const void* values,
                  std::string& error);
// WriteOwnFile up to the commit of a new file, which `commit` is then set
// to do (left empty when the values went into the file already there).
bool WriteOwnFileStaged(const std::string& path, const Metadata& meta, const Block& block, const void* values,
                        std::string& error, std::function<bool(std::string&)>& commit);

}  // namespace dataset

struct WvDataSet::Impl {
    int mode = kModeRead;
    int setType = 0;
    std::string configFolder;
    std::string path;
    bool open = false;
    dataset::Metadata meta;
    bool headerPending = false;
    bool createInPlace = false;
    std::map<int, dataset::OwnedBuffer> products;      // by product id
    std::map<int, dataset::OwnedBuffer> imageBuffers;  // by image index
    std::map<int, dataset::OwnedBuffer> maskBuffer;    // one, under key 0
    bool geometrySet = false;
    bool storeInFile = false;  // SetStoreInFile
    bool pictures = true;      // SetProductPictures
    // Products queued into their fields after SetStoreInFile since the file
    // was opened; a step's helper threads ask while it queues.
    std::mutex storedMutex;
    std::set<int> storedInFile;
    std::optional<WvProjTALV::GridDef> nextGrid;  // of the next window creation (SetProjection)
    dataset::Block geometry;  // window of the last GetLatLonDegree
    std::string lastError;

    int Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FailText(const std::string& text);

    bool Writable();
    int IndexOf(int id) const;
    dataset::ImageEntry* Image(int id);
    const dataset::ImageEntry* Image(int id) const;
    // The product `id` as this file holds it, else as the kind catalogues it.
    bool Product(int id, dataset::ProductInfo& product) const;
    // As Product; the error is set when the kind has no such product.
    bool RequireProduct(int id, dataset::ProductInfo& product);
    // Sets the error for a product the kind does not catalogue; 0.
    int NoProduct(int id);
    const dataset::ImageEntry* ImageAt(int index) const;
    // The block a start/edge pair names inside the file's window.
    bool ResolveBlock(const int* start, const int* edge, dataset::Block& block);
    // The owned buffer of `key` for the block: the one held already when
    // its shape matches, else a new one; null (and an error) otherwise.
    void* Obtain(std::map<int, dataset::OwnedBuffer>& owner, int key, int dataType,
                 const dataset::Block& block);
    void ReleaseAll();
    // Reads a block of image `entry` from the file at `path` into `target`.
    bool ReadBlock(const std::string& path, const dataset::ImageEntry& entry,
                   const dataset::Block& block, void* target);
    // Folder of the file + its title + "_" + the product's short name
    // (+ "_" + tag) + "." + extension.
    std::string ProductFilePath(const dataset::ProductInfo& product, const std::string& tag,
                                const std::string& extension) const;
    // The field the product itself goes to under SetStoreInFile; null when
    // it goes to a file of its own.
    const dataset::ImageEntry* FieldToStore(int id, const std::string& suffix);
    void MarkStored(int id);
    bool IsStored(int id);
    // Stores pending header groups and product attributes.
    bool StorePending(bool headers, bool attributes);
};
