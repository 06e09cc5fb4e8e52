/*
 * Turns bands of a loaded header into text, raw float or picture files. ResolveBands maps band
 * numbers to items, and ForEachBandValues loads one item at a time, lends its floats to a callback
 * and unloads it. The bytes are produced by FileBody callables that receive a descriptor;
 * WriteFileSet runs them against staged files and commits them all together at the end. Functions
 * returning int give 1 for success and 0 for failure, and the reason for a failure travels through
 * the WvUtil last error, not through the return value.
 */
#include "WvConvertImageText/WvConvertWriters.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvImageSave.h"
#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <FreeImage.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "the binary layout is written as the host holds it");

namespace WvConvertWriters {
namespace {

// Writes all of data to fd; false on a failure.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the pointer and the remaining size advance by what
    // was taken: 100 bytes of which 60 go out leave 40 for the next turn.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // A signal arrived before any byte was written; the same range is tried again.
            if (errno == EINTR)
                continue;
            // errno is left as write set it, because WriteFileSet reads it to build the message.
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Returns 0 in every case, so that a caller can record the reason and fail in one statement. The
// error argument is an errno value.
int Failed(const CString& path, int error)
{
    WvUtil_SetLastError("Cannot write %s: %s", path.GetString(), platform::WriteFailureReason(path.str(), error).c_str());
    return 0;
}

int WriteStaged(const CString& path, const FileBody& body)
{
    return WriteFileSet({{path, body}});
}

void AppendFloat(std::string& out, float v)
{
    // to_chars without a precision gives the shortest text that reads back as the same float,
    // whatever the locale: 0.1f becomes 0.1. The longest such text fits well within 32 characters.
    // No terminator is written, so the end comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

// One band as an 8-bit grey picture in format: fill and non-finite values
// 0, the rest stretched over 1..255.
bool EncodeGrey(WvObjectTreeItem* item, const float* v, const CSize& dim, FREE_IMAGE_FORMAT format,
                std::string& encoded)
{
    const size_t pixels = static_cast<size_t>(dim.cx) * static_cast<size_t>(dim.cy);
    const float fill = item->GetFillValue();
    // Starting from the opposite infinities lets the first valid pixel set both ends. If the band
    // has no valid pixel, high stays below low.
    float low = INFINITY, high = -INFINITY;
    for (size_t k = 0; k < pixels; ++k)
        if (v[k] != fill && std::isfinite(v[k])) {
            low = std::min(low, v[k]);
            high = std::max(high, v[k]);
        }
    // A band with one single value, or none, would give a zero or infinite span. With 1 instead, a
    // constant band comes out as 1 throughout and an empty one as 0.
    const float span = high > low ? high - low : 1.0f;
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> image(FreeImage_Allocate(dim.cx, dim.cy, 8), FreeImage_Unload);
    if (!image) {
        WvUtil_SetLastError("%s", "Out of memory for the image.");
        return false;
    }
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i)
        palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    // The file's first row is the image's top row: FreeImage counts
    // scan lines from the bottom.
    for (int y = 0; y < dim.cy; ++y) {
        BYTE* line = FreeImage_GetScanLine(image.get(), dim.cy - 1 - y);
        const float* row = v + static_cast<size_t>(y) * dim.cx;
        // With low 10 and high 20, a value of 15 gives 1 + 254 * 5 / 10 = 128, while 10 gives 1
        // and 20 gives 255. Grey 0 is thus kept for pixels without a value.
        for (int x = 0; x < dim.cx; ++x)
            line[x] = (row[x] == fill || !std::isfinite(row[x]))
                          ? 0
                          : static_cast<BYTE>(1 + std::lround(254.0f * (row[x] - low) / span));
    }
    // The picture is encoded into memory, not to a path, so that the caller can send it through
    // the staged file's descriptor.
    if (!WvUtil_EncodeImage(image.get(), format, 0, encoded)) {
        WvUtil_SetLastError("Cannot encode the image %s.", item->GetImageName().GetString());
        return false;
    }
    return true;
}

}  // namespace

// Works in two phases: each body fills its own staged file, and Commit is called once after the
// last body has succeeded. Any earlier failure returns before the commit.
int WriteFileSet(const std::vector<std::pair<CString, FileBody>>& files)
{
    // Held by pointer so that the references given to the commit set stay valid when the vector
    // grows. Being declared before the set, the files also outlive it.
    std::vector<std::unique_ptr<platform::StagedFile>> staged;
    platform::CommitSet set;
    for (const auto& [path, body] : files) {
        staged.push_back(std::make_unique<platform::StagedFile>(path.GetString()));
        platform::StagedFile& file = *staged.back();
        errno = 0;
        if (file.Error() != 0)
            return Failed(path, file.Error());
        // A body can fail without a system error, for instance when a band cannot be read. With
        // errno at 0 the message the body left is kept instead of being replaced.
        if (!body(file.Descriptor()))
            return errno != 0 ? Failed(path, errno) : 0;
        set.Add(file);
    }
    if (const int error = set.Commit(); error != 0)
        return Failed(CString(set.FailedTarget()), error);
    return 1;
}

// The text is moved into the callable, which then owns it and can run after the caller's string is
// gone.
FileBody TextBody(std::string text)
{
    return [text = std::move(text)](int fd) { return WriteAll(fd, text.data(), text.size()); };
}

// The bands follow one another as bare 32-bit floats without a header. Two bands of 100 by 50
// pixels take 20000 bytes each, so the second starts at byte 20000. The callable keeps the item
// pointers, so the items must still exist when it runs.
FileBody BinaryBody(const std::vector<WvObjectTreeItem*>& items, const CSize& dim)
{
    const size_t bytes = static_cast<size_t>(dim.cx) * static_cast<size_t>(dim.cy) * sizeof(float);
    return [items, bytes](int fd) {
        return ForEachBandValues(items, [&](WvObjectTreeItem*, const float* v) {
                   return WriteAll(fd, v, bytes) ? 1 : 0;
               }) != 0;
    };
}

// Keeps the order and any repeats of the request: 2, 0 gives item 2 and then item 0. A lone -1
// stands for all items. Callers take an empty result as failure.
std::vector<WvObjectTreeItem*> ResolveBands(WvUIDataHeader* header, const CArray<int>& bands)
{
    std::vector<WvObjectTreeItem*> items;
    if (!header || !header->GetMeta() || bands.GetSize() == 0) {
        WvUtil_SetLastError("%s", "No file or no band to convert.");
        return items;
    }
    if (bands.GetSize() == 1 && bands[0] == -1) {
        for (int i = 0; i < header->GetItemCount(); ++i)
            items.push_back(header->GetItem(i));
        return items;
    }
    for (int k = 0; k < static_cast<int>(bands.GetSize()); ++k) {
        WvObjectTreeItem* item = header->GetItem(bands[k]);
        if (!item) {
            WvUtil_SetLastError("The file has no image %d.", bands[k]);
            // Drops the items already found, so that one bad number fails the request instead of
            // shortening it.
            return {};
        }
        items.push_back(item);
    }
    return items;
}

// The values are valid only during the callback, since the band is unloaded right after it; a body
// that needs them longer must copy them. The first failure ends the walk.
int ForEachBandValues(const std::vector<WvObjectTreeItem*>& items,
                      const std::function<int(WvObjectTreeItem*, const float*)>& body)
{
    for (WvObjectTreeItem* item : items) {
        WvUtil_SetLastError("%s", "");
        const float* values = item->LoadData(0, 1, nullptr, nullptr);
        if (!values) {
            // The reader's reason (a file put in the product's place, cut
            // short, damaged) goes with the band's name.
            const CString reason = WvUtil_GetLastError();
            if (reason.IsEmpty())
                WvUtil_SetLastError("Cannot read %s.", item->GetImageName().GetString());
            else
                WvUtil_SetLastError("Cannot read %s: %s", item->GetImageName().GetString(), reason.GetString());
            return 0;
        }
        const int ok = body(item, values);
        // Done before the result is looked at, so a band is released even when its body failed.
        item->UnLoadData(1);
        if (!ok)
            return 0;
    }
    return 1;
}

// Writes one line per pixel, with x running fastest: x, y, then one value per band in the
// requested order.
int WriteText(WvUIDataHeader* header, const CArray<int>& bands, const CString& path, const CString& separator,
              int titles)
{
    const std::vector<WvObjectTreeItem*> items = ResolveBands(header, bands);
    if (items.empty())
        return 0;
    if (separator.IsEmpty()) {
        WvUtil_SetLastError("%s", "Separator is empty.");
        return 0;
    }
    const CSize dim = header->GetMeta()->GetDimSize();
    const size_t pixels = static_cast<size_t>(dim.cx) * static_cast<size_t>(dim.cy);
    // Every band's values at once: a line holds all bands of its pixel.
    std::vector<std::unique_ptr<float[]>> values;
    // ForEachBandValues unloads each band after its callback, hence the copies. Memory grows with
    // the band count: three bands of 1000 by 1000 pixels hold 12 MB.
    if (!ForEachBandValues(items, [&](WvObjectTreeItem*, const float* v) {
            values.emplace_back(new float[pixels]);
            std::copy(v, v + pixels, values.back().get());
            return 1;
        }))
        return 0;
    const std::string sep = separator.GetString();
    return WriteStaged(path, [&](int fd) {
        std::string out;
        if (titles) {
            out = "x" + sep + "y";
            for (WvObjectTreeItem* item : items)
                out += sep + item->GetImageName().GetString();
            out += "\n";
        }
        for (int y = 0; y < dim.cy; ++y) {
            for (int x = 0; x < dim.cx; ++x) {
                out += std::to_string(x);
                out += sep;
                out += std::to_string(y);
                // Bands are stored row by row: in a picture 100 wide, x 5 and y 2 is element 205.
                // The cast comes first so that the product is computed in size_t.
                const size_t k = static_cast<size_t>(y) * dim.cx + x;
                for (const auto& band : values) {
                    out += sep;
                    AppendFloat(out, band[k]);
                }
                out += '\n';
            }
            // Text is passed on at the end of a row once it exceeds 1 MiB, so the buffer holds
            // little more than that plus one row.
            if (out.size() > (1u << 20)) {
                if (!WriteAll(fd, out.data(), out.size()))
                    return false;
                out.clear();
            }
        }
        // Writes what is left since the last flush; an empty remainder succeeds without a write.
        return WriteAll(fd, out.data(), out.size());
    });
}

int WriteBinary(WvUIDataHeader* header, const CArray<int>& bands, const CString& path)
{
    const std::vector<WvObjectTreeItem*> items = ResolveBands(header, bands);
    if (items.empty())
        return 0;
    return WriteStaged(path, BinaryBody(items, header->GetMeta()->GetDimSize()));
}

// The number goes before the extension: /tmp/a.png with index 3 becomes /tmp/a_3.png. A single
// band keeps the path unchanged.
CString ImagePath(const CString& path, int index, int bandCount)
{
    if (bandCount <= 1)
        return path;
    const int slash = std::max(path.ReverseFind('/'), 0);
    int dot = path.ReverseFind('.');
    // A dot before the last slash belongs to a folder, so /tmp/v1.2/out becomes /tmp/v1.2/out_3.
    // The same branch handles a name with no dot.
    if (dot <= slash)
        dot = path.GetLength();
    CString result;
    result.Format("%s_%d%s", path.Left(dot).GetString(), index, path.Mid(dot).GetString());
    return result;
}

int WriteImage(WvUIDataHeader* header, const CArray<int>& bands, const CString& path)
{
    const std::vector<WvObjectTreeItem*> items = ResolveBands(header, bands);
    if (items.empty())
        return 0;
    const CSize dim = header->GetMeta()->GetDimSize();
    // The extension selects the format. An unknown or read-only one falls back to PNG data, with
    // the file name left as given.
    FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.GetString());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        format = FIF_PNG;
    const int count = static_cast<int>(items.size());
    // The images of one export are one set: never some new and some old.
    std::vector<std::pair<CString, FileBody>> files;
    // Names carry the item's own index, not its place in the request. Loading and encoding wait
    // until WriteFileSet runs the body, so the encoded pictures are not all held at once.
    for (WvObjectTreeItem* item : items)
        files.emplace_back(ImagePath(path, item->GetIndex(), count), [item, dim, format](int fd) {
            return ForEachBandValues({item}, [&](WvObjectTreeItem*, const float* v) {
                       std::string encoded;
                       return EncodeGrey(item, v, dim, format, encoded) && WriteAll(fd, encoded.data(), encoded.size())
                                  ? 1
                                  : 0;
                   }) != 0;
        });
    return WriteFileSet(files);
}

}  // namespace WvConvertWriters
