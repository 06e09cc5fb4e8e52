// Colour composites of three level-1B bands: the browse images.
#include "DataSetImpl.h"

#include "WvDataSet/WvDataSetL1B.h"

#include <WvParm/WvDataParmBI.h>
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace dataset;

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct Stretch {
    float low = 0;
    float high = 1;
};

// The 1st and 99th percentiles of the valid values: a few hot pixels must
// not darken the whole picture.
Stretch StretchOf(const std::vector<float>& values, float fill)
{
    std::vector<float> valid;
    valid.reserve(values.size());
    for (const float v : values)
        if (v != fill && std::isfinite(v)) valid.push_back(v);
    if (valid.empty()) return {};
    const auto at = [&](double q) {
        auto nth = valid.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(valid.size() - 1));
        std::nth_element(valid.begin(), nth, valid.end());
        return *nth;
    };
    Stretch s{at(0.01), at(0.99)};
    if (!(s.high > s.low)) s.high = s.low + 1.0f;
    return s;
}

BYTE Scale(float v, const Stretch& s)
{
    const float x = (v - s.low) / (s.high - s.low) * 255.0f;
    return static_cast<BYTE>(std::clamp(x, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

int WvDataSetL1B::ExportBandRGB(int red, int green, int blue, DWORD fillColor, const CString& imageFormat,
                                int jpegFlag, const CStringArray& files, const std::vector<CSize>& sizes,
                                const WvBITitle* titles, int titleCount, int* start, int* edge,
                                const std::function<bool(FIBITMAP* image)>& draw)
{
    Impl& d = *m_impl;
    Block block;
    if (!d.ResolveBlock(start, edge, block)) return 0;
    if (files.GetSize() != static_cast<INT_PTR>(sizes.size()) || sizes.empty())
        return d.Fail("%s", "One size is needed for every browse image");
    const int bands[3] = {red, green, blue};
    std::vector<float> values[3];
    Stretch stretch[3];
    float fill[3];
    try {
        for (int c = 0; c < 3; ++c) {
            values[c].resize(block.Count());
            int blockStart[2] = {block.x, block.y}, blockEdge[2] = {block.width, block.height};
            if (!ReadProductPhy(values[c].data(), bands[c], blockStart, blockEdge, 1)) return 0;
            fill[c] = GetProductFillValueF(bands[c]);
            stretch[c] = StretchOf(values[c], fill[c]);
        }
    } catch (const std::bad_alloc&) {
        return d.Fail("Not enough memory for a %d x %d composite", block.width, block.height);
    }

    Bitmap composite(FreeImage_Allocate(block.width, block.height, 24));
    if (!composite) return d.Fail("Not enough memory for a %d x %d image", block.width, block.height);
    for (int r = 0; r < block.height; ++r) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(composite.get(), block.height - 1 - r);
        const std::size_t base = static_cast<std::size_t>(r) * block.width;
        for (int x = 0; x < block.width; ++x, line += 3) {
            const std::size_t k = base + x;
            const bool noData = values[0][k] == fill[0] || values[1][k] == fill[1] || values[2][k] == fill[2];
            line[FI_RGBA_RED] = noData ? GetRValue(fillColor) : Scale(values[0][k], stretch[0]);
            line[FI_RGBA_GREEN] = noData ? GetGValue(fillColor) : Scale(values[1][k], stretch[1]);
            line[FI_RGBA_BLUE] = noData ? GetBValue(fillColor) : Scale(values[2][k], stretch[2]);
        }
    }

    std::string comment;
    for (int i = 0; titles && i < titleCount; ++i) {
        const WvBITitle& t = titles[i];
        comment += std::to_string(t.m_nLine) + "," + std::to_string(t.m_nAlignment) + "," +
                   std::to_string(t.m_nFontSize) + "," + std::to_string(t.m_dwColor) + "," +
                   t.m_strCaption.str() + "\n";
    }

    CString extension;
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(WvFreeImageEx::GetImageFormat(imageFormat, &extension, nullptr));
    std::string ext = extension.str();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int flags = fif == FIF_JPEG ? jpegFlag : 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int width = static_cast<int>(sizes[i].cx), height = static_cast<int>(sizes[i].cy);
        if (width <= 0 || height <= 0) return d.Fail("Browse image size %d x %d", width, height);
        Bitmap image(FreeImage_Rescale(composite.get(), width, height, FILTER_BILINEAR));
        if (!image) return d.Fail("Not enough memory for a %d x %d image", width, height);
        if (!comment.empty()) {
            FITAG* tag = FreeImage_CreateTag();
            if (tag) {
                FreeImage_SetTagKey(tag, "Comment");
                FreeImage_SetTagLength(tag, static_cast<DWORD>(comment.size() + 1));
                FreeImage_SetTagCount(tag, static_cast<DWORD>(comment.size() + 1));
                FreeImage_SetTagType(tag, FIDT_ASCII);
                FreeImage_SetTagValue(tag, comment.c_str());
                FreeImage_SetMetadata(FIMD_COMMENTS, image.get(), "Comment", tag);
                FreeImage_DeleteTag(tag);
            }
        }
        const std::string target = files.GetAt(static_cast<INT_PTR>(i)).str() + ext;
        if (draw && !draw(image.get())) return d.Fail("Cannot draw on the image %s", target.c_str());
        if (!WvUtil_SaveImage(image.get(), fif, flags, target))
            return d.Fail("Cannot write the image %s", target.c_str());
    }
    return 1;
}
