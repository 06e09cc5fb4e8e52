// Palette images of products.
//
// The image has 8 bits per pixel and the colour table's palette: entry 0 is
// the table's fill colour and marks pixels without data (fill values and
// pixels whose mask byte is nonzero); values map onto entries 1..255 over
// the table's range (over the data's own range for an auto-ranged table).
// Formats that cannot hold a palette (JPEG) get the same colours in 24 bits.
#include "DataSetImpl.h"

#include "FileNames.h"
#include "Parallel.h"

#include <WvDCPaint/WvPalette.h>
#include <WvParm/WvDataParmColorTable.h>
#include <WvParm/WvParmColorTable.h>
#include <WvUtil/WvFreeImageBitmap.h>
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

using namespace dataset;

namespace {

// Palette entries of the rows first..last-1 of a window of typed values:
// the type is settled once, not per pixel.
template <class T>
void MapRows(const T* values, const unsigned char* mask, float fill, double minimum, double maximum, int width,
             int height, int first, int last, FIBITMAP* bitmap)
{
    // first and last bound the rows of this call. Calls for different row ranges write different
    // scan lines of the shared bitmap, so they need no lock.
    for (int r = first; r < last; ++r) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(bitmap, height - 1 - r);
        // Widened before multiplying: a 50000 x 50000 window has 2500000000 pixels, more than a
        // 32-bit int holds.
        const std::size_t base = static_cast<std::size_t>(r) * width;
        for (int c = 0; c < width; ++c) {
            // The fill arrives as a float, so the value is narrowed the same way before the two
            // are compared for equality.
            const float v = static_cast<float>(values[base + c]);
            // The lower bound of 1 keeps drawable values off entry 0: a position that maps to
            // index 0 is drawn with entry 1 and cannot be taken for a pixel without data.
            line[c] = v == fill || (mask && mask[base + c] != 0)
                          ? 0
                          : std::max<BYTE>(1, WvParmColorTable::GetColorIndexFromPos(v, minimum, maximum));
        }
    }
}

// Casts the untyped buffer once and hands the typed pointer to map. A generic lambda is compiled
// for all four pointer types and has to return nothing. Codes other than the three integer ones
// are read as float.
template <class Map>
void WithValueType(const void* buffer, int dataType, Map&& map)
{
    switch (dataType) {
    case kUInt32: return map(static_cast<const uint32_t*>(buffer));
    case kInt8: return map(static_cast<const int8_t*>(buffer));
    case kUInt8: return map(static_cast<const uint8_t*>(buffer));
    default: return map(static_cast<const float*>(buffer));
    }
}

// The lowest and highest drawable value (neither fill, masked nor
// infinite) of the block, on every processor; lo > hi when there is none.
std::pair<float, float> ValueRange(const void* buffer, int dataType, float fill, const unsigned char* mask,
                                   const Block& block)
{
    std::mutex mutex;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    WithValueType(buffer, dataType, [&](const auto* values) {
        ParallelRows(block.height, block.width, [&](int first, int last) {
            // Each chunk gathers its own extremes and takes the lock once, at its end. A chunk
            // without a drawable value still holds max and lowest there, which leave lo and hi as
            // they were.
            float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
            const std::size_t end = static_cast<std::size_t>(last) * block.width;
            for (std::size_t k = static_cast<std::size_t>(first) * block.width; k < end; ++k) {
                const float v = static_cast<float>(values[k]);
                // isfinite drops NaN as well as the infinities; a single infinite pixel would
                // otherwise become an end of the colour range.
                if (v == fill || (mask && mask[k] != 0) || !std::isfinite(v)) continue;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            std::lock_guard lock(mutex);
            lo = std::min(lo, low);
            hi = std::max(hi, high);
        });
    });
    return {lo, hi};
}

}  // namespace

// Derives the colour table and the target path from the product's catalogue data, then leaves the
// checks of buffer, start and edge to the overload below.
int WvDataSet::ExportImage(int id, const CString& imageFormat, int jpegFlag, void* buffer,
                           int* start, int* edge, const unsigned char* mask, const CString& suffix)
{
    Impl& d = *m_impl;
    ProductInfo p;
    if (!d.RequireProduct(id, p)) return 0;
    const CString path(d.ProductFilePath(p, suffix.str(), PictureExtension(imageFormat)));
    return ExportImage(id, PictureTable(d.configFolder, p.name), imageFormat, jpegFlag, buffer, start,
                       edge, mask, path);
}

// The buffer, the window and the product id are settled in this order before anything is drawn.
// The result is 1 only after the picture has been saved.
int WvDataSet::ExportImage(int id, const WvParmColorTable& colorTable, const CString& imageFormat,
                           int jpegFlag, const void* buffer, int* start, int* edge,
                           const unsigned char* mask, const CString& path)
{
    Impl& d = *m_impl;
    Block block;
    ProductInfo p;
    if (!buffer) return d.Fail("No values to draw");
    if (!d.ResolveBlock(start, edge, block)) return 0;
    if (!d.RequireProduct(id, p)) return 0;
    std::string error;
    // The format comes from the same text PictureExtension reads, so a path built by the overload
    // above ends in the extension of the encoding used.
    return SavePicture(p, colorTable, WvFreeImageEx::GetImageFormat(imageFormat, nullptr, nullptr), jpegFlag, buffer,
                       block, mask, path.str(), error)
               ? 1
               : d.FailText(error);
}

namespace dataset {

std::string PictureExtension(const CString& imageFormat)
{
    CString extension;
    WvFreeImageEx::GetImageFormat(imageFormat, &extension, nullptr);
    // Drops the first character, the dot: ".PNG" gives "png". The min keeps an empty extension
    // empty.
    std::string ext = extension.str().substr(std::min<std::size_t>(1, extension.str().size()));
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Looks for the description in the configuration folder's file first, then among the built-in
// tables. When neither has it, the caller still gets a table object, not an error.
WvParmColorTable PictureTable(const std::string& configFolder, const std::string& description)
{
    WvParmColorTable table;
    if (!configFolder.empty() &&
        table.ReadColorTable(CString(JoinPath(configFolder, "TALV_color.ini")), CString(description)))
        return table;
    WvDataParmColorTable builtIn(0);
    // Returned by value, because found points to a table obtained from the local builtIn.
    if (const WvParmColorTable* found = builtIn.GetProductTable(CString(description))) return *found;
    return table;
}

// Draws in memory and leaves the encoded bytes in encoded. The table is taken by value because an
// auto-ranged one gets its limits written here, which must not reach the caller's table.
bool DrawPicture(const ProductInfo& p, WvParmColorTable table, int format, int jpegFlag, const void* buffer,
                 const Block& block, const unsigned char* mask, std::string& encoded, std::string& error)
{
    const float fill = static_cast<float>(p.fill);
    if (table.IsAutoRange()) {
        const auto [lo, hi] = ValueRange(buffer, p.dataType, fill, mask, block);
        // ValueRange returns lo > hi when no pixel is drawable; the range then becomes 0..0
        // instead of the inverted extremes.
        table.SetMin(lo <= hi ? lo : 0.0f);
        table.SetMax(lo <= hi ? hi : 0.0f);
    }
    const double minimum = table.GetMin(0), maximum = table.GetMax(0);
    const std::string noMemory =
        "Not enough memory for a " + std::to_string(block.width) + " x " + std::to_string(block.height) + " image";

    WvFreeImageBitmap bitmap(FreeImage_Allocate(block.width, block.height, 8));
    if (!bitmap) {
        error = noMemory;
        return false;
    }
    // The palette has to be in place before the 24-bit conversion below, which looks up every
    // pixel's colour in it.
    WvPalette::Of(table).CopyTo(FreeImage_GetPalette(bitmap.get()));
    WithValueType(buffer, p.dataType, [&](const auto* values) {
        ParallelRows(block.height, block.width, [&](int first, int last) {
            MapRows(values, mask, fill, minimum, maximum, block.width, block.height, first, last, bitmap.get());
        });
    });
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (!FreeImage_FIFSupportsExportBPP(fif, 8)) {
        WvFreeImageBitmap full(FreeImage_ConvertTo24Bits(bitmap.get()));
        if (!full) {
            error = noMemory;
            return false;
        }
        bitmap = std::move(full);
    }
    // FreeImage gives the save flags a different meaning per format, so the JPEG flag is passed to
    // JPEG alone.
    const int flags = fif == FIF_JPEG ? jpegFlag : 0;
    if (!WvUtil_EncodeImage(bitmap.get(), fif, flags, encoded)) {
        error = "Cannot encode the image";
        return false;
    }
    return true;
}

bool SavePicture(const ProductInfo& p, WvParmColorTable table, int format, int jpegFlag, const void* buffer,
                 const Block& block, const unsigned char* mask, const std::string& path, std::string& error)
{
    std::string encoded;
    // The picture is encoded completely before the path is touched: when drawing fails, || skips
    // the write and a file already there stays as it is.
    if (!DrawPicture(p, std::move(table), format, jpegFlag, buffer, block, mask, encoded, error) ||
        !WvUtil_SaveImageBytes(encoded, path)) {
        error = "Cannot write the image " + path;
        return false;
    }
    return true;
}

}  // namespace dataset
