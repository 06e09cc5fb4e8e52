// Colour composites of three bands: the browse images of a level-1B file,
// and the equalised composites of any three images and their pictures.
#include "DataSetImpl.h"
#include "Parallel.h"

#include "WvDataSet/WvDataSetL1B.h"

#include <WvParm/WvDataParmBI.h>
#include <WvParm/WvParmColorTable.h>
#include <WvUtil/WvLastError.h>
#include <WvUtil/WvFreeImageBitmap.h>
#include <WvUtil/WvFreeImageEx.h>
#include <WvUtil/WvImageSave.h>

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace dataset;

namespace {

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

// Writes the composite once per file at the matching size, the titles in
// the comment metadata, each drawn on by `draw` before its one save.
int SaveComposites(FIBITMAP* composite, const CString& imageFormat, int jpegFlag, const CStringArray& files,
                   const std::vector<CSize>& sizes, const WvBITitle* titles, int titleCount,
                   const std::function<bool(FIBITMAP* image)>& draw,
                   const std::function<int(const std::string&)>& fail)
{
    if (files.GetSize() != static_cast<INT_PTR>(sizes.size()) || sizes.empty())
        return fail("One size is needed for every browse image");
    std::string comment;
    for (int i = 0; titles && i < titleCount; ++i) {
        const WvBITitle& t = titles[i];
        comment += std::to_string(t.m_nLine) + "," + std::to_string(t.m_nAlignment) + "," +
                   std::to_string(t.m_nFontSize) + "," + std::to_string(t.m_dwColor) + "," +
                   t.m_strCaption.str() + "\n";
    }
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(WvFreeImageEx::GetImageFormat(imageFormat, nullptr, nullptr));
    const int flags = fif == FIF_JPEG ? jpegFlag : 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int width = static_cast<int>(sizes[i].cx), height = static_cast<int>(sizes[i].cy);
        if (width <= 0 || height <= 0) return fail("Browse image size " + std::to_string(width) + " x " + std::to_string(height));
        WvFreeImageBitmap image(FreeImage_Rescale(composite, width, height, FILTER_BILINEAR));
        if (!image) return fail("Not enough memory for a browse image");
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
        const std::string target = WvDataSet::ImageFilePath(files.GetAt(static_cast<INT_PTR>(i)), imageFormat).str();
        if (draw && !draw(image.get())) return fail("Cannot draw on the image " + target);
        // The save's own text names the image and the system's reason.
        if (!WvUtil_SaveImage(image.get(), fif, flags, target)) return fail(WvUtil_GetLastError().str());
    }
    return 1;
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
    const int bands[3] = {red, green, blue};
    std::vector<float> values[3];
    Stretch stretch[3];
    float fill[3];
    const auto outOfMemory = [&] {
        return d.Fail("Not enough memory for a %d x %d composite", block.width, block.height);
    };
    try {
        for (int c = 0; c < 3; ++c) {
            values[c].resize(block.Count());
            int blockStart[2] = {block.x, block.y}, blockEdge[2] = {block.width, block.height};
            if (!ReadProductPhy(values[c].data(), bands[c], blockStart, blockEdge, 1)) return 0;
            fill[c] = GetProductFillValueF(bands[c]);
        }
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    // The three stretches at once: each selects in a copy of its own band.
    std::atomic<bool> stretched{true};
    platform::ForEachChunk(3, 1, [&](int64_t first, int64_t last) {
        for (int64_t c = first; c < last; ++c) {
            try {
                stretch[c] = StretchOf(values[c], fill[c]);
            } catch (const std::bad_alloc&) {
                stretched = false;
            }
        }
    });
    if (!stretched) return outOfMemory();

    WvFreeImageBitmap composite(FreeImage_Allocate(block.width, block.height, 24));
    if (!composite) return d.Fail("Not enough memory for a %d x %d image", block.width, block.height);
    ParallelRows(block.height, block.width, [&](int firstRow, int endRow) {
        for (int r = firstRow; r < endRow; ++r) {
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
    });

    return SaveComposites(composite.get(), imageFormat, jpegFlag, files, sizes, titles, titleCount, draw,
                          [&d](const std::string& text) { return d.FailText(text); });
}

CString WvDataSet::ImageFilePath(const CString& path, const CString& imageFormat)
{
    CString extension;
    WvFreeImageEx::GetImageFormat(imageFormat, &extension, nullptr);
    std::string ext = extension.str();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return CString(path.str() + ext);
}

DWORD* WvDataSet::MakeBandRGBEqualization(WvDataSet* red, WvDataSet* green, WvDataSet* blue, int redId,
                                          int greenId, int blueId, DWORD fillColor, int* start, int* edge,
                                          const float* redMin, const float* redMax, const float* greenMin,
                                          const float* greenMax, const float* blueMin, const float* blueMax)
{
    WvDataSet* const sets[3] = {red, green, blue};
    const int ids[3] = {redId, greenId, blueId};
    const float* const lows[3] = {redMin, greenMin, blueMin};
    const float* const highs[3] = {redMax, greenMax, blueMax};
    if (!red || !green || !blue) {
        WvUtil_SetLastError("%s", "Three data sets are needed for a composite");
        return nullptr;
    }
    int blockStart[2] = {0, 0}, blockEdge[2] = {red->GetXDim(), red->GetYDim()};
    if (start && edge) {
        blockStart[0] = start[0], blockStart[1] = start[1];
        blockEdge[0] = edge[0], blockEdge[1] = edge[1];
    }
    if (blockEdge[0] <= 0 || blockEdge[1] <= 0) {
        WvUtil_SetLastError("Composite size %d x %d", blockEdge[0], blockEdge[1]);
        return nullptr;
    }
    const int width = blockEdge[0], height = blockEdge[1];
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > static_cast<std::size_t>(INT_MAX)) {
        WvUtil_SetLastError("Composite size %d x %d", width, height);
        return nullptr;
    }
    std::unique_ptr<DWORD[]> colours;
    try {
        std::vector<float> values(count);
        std::vector<unsigned char> levels[3];
        std::vector<unsigned char> noData(count, 0);
        for (int c = 0; c < 3; ++c) {
            const int image = sets[c]->GetImageIndex(ids[c]);
            if (image < 0) {
                WvUtil_SetLastError("The file has no product %d", ids[c]);
                return nullptr;
            }
            if (!sets[c]->ReadFileImagePhy(values.data(), image, blockStart, blockEdge, 1)) return nullptr;
            const float fill = sets[c]->GetImageFillValueF(image);
            float low = 0, high = 0;
            if (lows[c] && highs[c])
                low = *lows[c], high = *highs[c];
            else
                GetMinMax(10, values.data(), count, fill, low, high, nullptr);
            levels[c].resize(count);
            WvParmColorTable::Equalization(values.data(), levels[c].data(), static_cast<int>(count), fill, low, high,
                                           nullptr);
            for (std::size_t k = 0; k < count; ++k)
                noData[k] |= values[k] == fill || !std::isfinite(values[k]);
        }
        colours.reset(new DWORD[count]);
        DWORD* out = colours.get();
        ParallelRows(height, width, [&](int first, int last) {
            const std::size_t end = static_cast<std::size_t>(last) * width;
            for (std::size_t k = static_cast<std::size_t>(first) * width; k < end; ++k)
                out[k] = noData[k] ? fillColor : RGB(levels[0][k], levels[1][k], levels[2][k]);
        });
    } catch (const std::bad_alloc&) {
        WvUtil_SetLastError("Not enough memory for a %d x %d composite", width, height);
        return nullptr;
    }
    return colours.release();
}

int WvDataSet::SaveBitmapRGB(const CString& imageFormat, int jpegFlag, const DWORD* colours, CSize size,
                             const CStringArray& files, const std::vector<CSize>& sizes, const WvBITitle* titles,
                             int titleCount, const std::function<bool(FIBITMAP* image)>& draw)
{
    const int width = static_cast<int>(size.cx), height = static_cast<int>(size.cy);
    const auto fail = [](const std::string& text) {
        WvUtil_SetLastError("%s", text.c_str());
        return 0;
    };
    if (!colours || width <= 0 || height <= 0) return fail("No composite to save");
    WvFreeImageBitmap composite(FreeImage_Allocate(width, height, 24));
    if (!composite) return fail("Not enough memory for the composite image");
    for (int r = 0; r < height; ++r) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(composite.get(), height - 1 - r);
        const DWORD* in = colours + static_cast<std::size_t>(r) * width;
        for (int x = 0; x < width; ++x, line += 3) {
            line[FI_RGBA_RED] = GetRValue(in[x]);
            line[FI_RGBA_GREEN] = GetGValue(in[x]);
            line[FI_RGBA_BLUE] = GetBValue(in[x]);
        }
    }
    return SaveComposites(composite.get(), imageFormat, jpegFlag, files, sizes, titles, titleCount, draw, fail);
}
