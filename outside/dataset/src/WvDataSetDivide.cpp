// Area files cut out of a product file, the value range of a product and the
// resized picture save of the LRIT images.
#include "DataSetImpl.h"

#include "FileNames.h"

#include <WvUtil/WvFreeImageBitmap.h>
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>
#include <WvUtil/WvLastError.h>

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>

using namespace dataset;

namespace {

std::size_t BytesPerValue(int dataType)
{
    return dataType == kInt8 || dataType == kUInt8 ? 1 : 4;
}

template <class T>
bool RangeOf(const T* values, std::size_t count, float fill, float& minimum, float& maximum)
{
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (std::size_t k = 0; k < count; ++k) {
        const float v = static_cast<float>(values[k]);
        if (v == fill || !std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo > hi) return false;
    minimum = lo;
    maximum = hi;
    return true;
}

}  // namespace

int WvDataSet::CreateDivide(const CString& folder, WvDataSet* source, int area, int x, int y,
                            int width, int height, void* /*reserved*/)
{
    Impl& d = *m_impl;
    d.lastError.clear();
    if (!source || !source->IsOK()) return d.Fail("No open source data set to divide");
    const std::string name = MakeTalvFileName(source->m_impl->meta.kind, area, source->GetFileNameTime());
    if (name.empty()) return d.Fail("Data-set kind %d has no file name", source->m_impl->meta.kind);
    return CreateDivideAt(CString(JoinPath(folder.str(), name)), source, area, x, y, width, height);
}

int WvDataSet::CreateDivideAt(const CString& path, WvDataSet* source, int area, int x, int y, int width,
                              int height)
{
    Impl& d = *m_impl;
    d.lastError.clear();
    if (!source || !source->IsOK()) return d.Fail("No open source data set to divide");
    const Metadata& from = source->m_impl->meta;
    if (from.grid) return d.Fail("The source is not on the system grid");
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > from.window.width - width ||
        y > from.window.height - height)
        return d.Fail("The area (%d, %d) of %d x %d leaves the %d x %d source", x, y, width, height,
                      from.window.width, from.window.height);
    if (d.setType != 0 && FindKind(from.kind) && FindKind(from.kind)->setType != d.setType)
        return d.Fail("Data-set kind %d cannot be made by this class", from.kind);

    CloseFile();
    d.path = path.str();
    Metadata meta;
    DefaultHeaders(from.kind, Window{from.window.startX + x, from.window.startY + y, width, height}, meta);
    meta.area = area;
    meta.fileGroup = from.fileGroup;
    meta.scene = from.scene;
    meta.mapProj = from.mapProj;
    PlaceHeaders(meta);
    meta.images = from.images;
    for (ImageEntry& image : meta.images) image.attrPending = false;

    // One product at a time passes through memory, never the whole file.
    const auto copy = [&](He5File& file, std::string& error) {
        const Block block{x, y, width, height};
        for (const ImageEntry& image : meta.images) {
            std::unique_ptr<std::byte[]> values(new (std::nothrow)
                                                    std::byte[block.Count() * BytesPerValue(image.info.dataType)]);
            if (!values) {
                error = "Not enough memory for the area of " + image.info.name;
                return false;
            }
            if (!source->m_impl->ReadBlock(source->m_impl->path, image, block, values.get())) {
                error = source->m_impl->lastError;
                return false;
            }
            if (!file.WriteField(image.info.name, image.info.dataType, 0, 0, width, height, values.get(), error))
                return false;
        }
        return true;
    };
    std::string error;
    if (!(d.createInPlace ? BuildProductFile(d.path, meta, error, copy) : CreateProductFile(d.path, meta, error, copy)))
        return d.FailText(error);
    d.meta = std::move(meta);
    d.open = true;
    d.headerPending = false;
    d.geometrySet = false;
    return 1;
}

int WvDataSet::GetMinMax(int dataType, const void* values, std::size_t count, float fill,
                         float& minimum, float& maximum, void* /*reserved*/)
{
    if (!values) return 0;
    switch (dataType) {
    case kUInt32: return RangeOf(static_cast<const uint32_t*>(values), count, fill, minimum, maximum);
    case kInt8: return RangeOf(static_cast<const int8_t*>(values), count, fill, minimum, maximum);
    case kUInt8: return RangeOf(static_cast<const uint8_t*>(values), count, fill, minimum, maximum);
    case kFloat32: return RangeOf(static_cast<const float*>(values), count, fill, minimum, maximum);
    default: return 0;
    }
}

int WvDataSet::ResizeBitmapImage(FIBITMAP* bitmap, CString& path, CSize size, const CString& format,
                                 int jpegFlag, void* /*reserved*/)
{
    if (!bitmap) {
        WvUtil_SetLastError("%s", "No picture to save");
        return 0;
    }
    const int width = static_cast<int>(size.cx), height = static_cast<int>(size.cy);
    if (width <= 0 || height <= 0) {
        WvUtil_SetLastError("Picture size %d x %d", width, height);
        return 0;
    }
    WvFreeImageBitmap resized;
    FIBITMAP* picture = bitmap;
    if (static_cast<int>(FreeImage_GetWidth(bitmap)) != width ||
        static_cast<int>(FreeImage_GetHeight(bitmap)) != height) {
        resized.reset(FreeImage_Rescale(bitmap, width, height, FILTER_BILINEAR));
        if (!resized) {
            WvUtil_SetLastError("Not enough memory for a %d x %d picture", width, height);
            return 0;
        }
        picture = resized.get();
    }
    CString extension;
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(WvFreeImageEx::GetImageFormat(format, &extension, nullptr));
    std::string ext = extension.str();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string target = path.str() + ext;
    if (!WvUtil_SaveImage(picture, fif, fif == FIF_JPEG ? jpegFlag : 0, target)) return 0;
    path = CString(target);
    return 1;
}
