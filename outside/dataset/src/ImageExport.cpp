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
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

using namespace dataset;

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Palette entries of the rows first..last-1 of a window of typed values:
// the type is settled once, not per pixel.
template <class T>
void MapRows(const T* values, const unsigned char* mask, float fill, double minimum, double maximum, int width,
             int height, int first, int last, FIBITMAP* bitmap)
{
    for (int r = first; r < last; ++r) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(bitmap, height - 1 - r);
        const std::size_t base = static_cast<std::size_t>(r) * width;
        for (int c = 0; c < width; ++c) {
            const float v = static_cast<float>(values[base + c]);
            line[c] = v == fill || (mask && mask[base + c] != 0)
                          ? 0
                          : std::max<BYTE>(1, WvParmColorTable::GetColorIndexFromPos(v, minimum, maximum));
        }
    }
}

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

// The table for a product: TALV_color.ini of the configuration folder when
// it has one for the description, else the built-in table.
WvParmColorTable TableFor(const std::string& configFolder, const std::string& description)
{
    WvParmColorTable table;
    if (!configFolder.empty() &&
        table.ReadColorTable(CString(JoinPath(configFolder, "TALV_color.ini")), CString(description)))
        return table;
    WvDataParmColorTable builtIn(0);
    if (const WvParmColorTable* found = builtIn.GetProductTable(CString(description))) return *found;
    return table;
}

}  // namespace

int WvDataSet::ExportImage(int id, const CString& imageFormat, int jpegFlag, void* buffer,
                           int* start, int* edge, const unsigned char* mask, const CString& suffix)
{
    Impl& d = *m_impl;
    ProductInfo p;
    if (!d.RequireProduct(id, p)) return 0;
    CString extension;
    WvFreeImageEx::GetImageFormat(imageFormat, &extension, nullptr);
    std::string ext = extension.str().substr(1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const CString path(d.ProductFilePath(p, suffix.str(), ext));
    return ExportImage(id, TableFor(d.configFolder, p.name), imageFormat, jpegFlag, buffer, start,
                       edge, mask, path);
}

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
    WvParmColorTable table = colorTable;
    const std::size_t n = block.Count();
    const float fill = static_cast<float>(p.fill);
    auto noData = [&](std::size_t k, float v) { return v == fill || (mask && mask[k] != 0); };
    if (table.IsAutoRange()) {
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (std::size_t k = 0; k < n; ++k) {
            const float v = static_cast<float>(ValueAt(buffer, p.dataType, k));
            if (noData(k, v) || !std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        table.SetMin(lo <= hi ? lo : 0.0f);
        table.SetMax(lo <= hi ? hi : 0.0f);
    }
    const double minimum = table.GetMin(0), maximum = table.GetMax(0);

    Bitmap bitmap(FreeImage_Allocate(block.width, block.height, 8));
    if (!bitmap) return d.Fail("Not enough memory for a %d x %d image", block.width, block.height);
    WvPalette::Of(table).CopyTo(FreeImage_GetPalette(bitmap.get()));
    WithValueType(buffer, p.dataType, [&](const auto* values) {
        ParallelRows(block.height, block.width, [&](int first, int last) {
            MapRows(values, mask, fill, minimum, maximum, block.width, block.height, first, last, bitmap.get());
        });
    });
    const int format = WvFreeImageEx::GetImageFormat(imageFormat, nullptr, nullptr);
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (!FreeImage_FIFSupportsExportBPP(fif, 8)) {
        Bitmap full(FreeImage_ConvertTo24Bits(bitmap.get()));
        if (!full) return d.Fail("Not enough memory for a %d x %d image", block.width, block.height);
        bitmap = std::move(full);
    }
    const int flags = fif == FIF_JPEG ? jpegFlag : 0;
    if (!WvUtil_SaveImage(bitmap.get(), fif, flags, path.str()))
        return d.Fail("Cannot write the image %s", path.GetString());
    return 1;
}
