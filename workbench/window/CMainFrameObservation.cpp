// The observation-point file: the values of a small window of pixels
// around a longitude and latitude, one block per band, with the window's
// pixel numbers and coordinates in a header when the file is new. A second
// run on the same file appends band blocks only, so one file collects many
// bands or files; an existing file that is not such a file (a product,
// someone's notes) is never appended to.
#include "CMainFrame.h"

#include "ObservationHeader.h"
#include "TALVTrace.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvUtil.h"

#include "platform/atomicfile.h"
#include "platform/inputfile.h"

#include <algorithm>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Largest window the file takes: the text grows by tens of bytes a pixel
// and band.
constexpr long kMaxWindowPixels = 1 << 20;

void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    out += text.GetString();
}

// h lines of w items, each followed by ", ".
void AppendGrid(std::string& out, int width, int height, const std::function<void(int column, int row)>& item)
{
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c)
            item(c, r);
        out += "\n";
    }
}

}  // namespace

bool IsObservationWindowValid(int width, int height)
{
    return width > 0 && height > 0 && width <= WvImager::kGridColumns && height <= WvImager::kGridRows &&
           static_cast<long>(width) * height <= kMaxWindowPixels;
}

int CMainFrame::ExtractObservation(WvUIDataHeader* header, const CString& path, CArray<int> bands, float lon,
                                   float lat, int width, int height)
{
    WvObjectHDFMeta* meta = header ? header->GetMeta() : nullptr;
    if (!meta)
        return 0;
    if (!IsObservationWindowValid(width, height)) {
        TraceLogAndShow("Invalid window size %dx%d", width, height);
        return 0;
    }
    if (bands.GetSize() == 1 && bands[0] == -1) {
        bands.RemoveAll();
        for (int i = 0; i < header->GetItemCount(); ++i)
            bands.Add(i);
    }
    float pointLon = lon, pointLat = lat;
    int x = 0, y = 0;
    if (!meta->ConvertPixel2Degree(pointLon, pointLat, x, y, 0)) {
        TraceLogAndShow("Failed to find the pixel of longitude=%f latitude=%f", lon, lat);
        return 0;
    }
    const int left = x - width / 2, top = y - height / 2;
    const CSize dim = meta->GetDimSize();
    const auto inside = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < dim.cx && row < dim.cy;
    };
    if (!inside(x, y)) {
        TraceLogAndShow("The point is outside the image (longitude=%f latitude=%f)", lon, lat);
        return 0;
    }
    // The part of the window that lies on the image: the statistics read it.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min<int>(left + width, dim.cx), y1 = std::min<int>(top + height, dim.cy);

    // The header, for a new file.
    std::string head;
    AppendF(head, "Date:%s\n\n", meta->GetFileNameTimeString().GetString());
    AppendF(head, "longitude=%f\nlatitude=%f\nsize=%dx%d\n", lon, lat, width, height);
    head += "\nImage X\n";
    AppendGrid(head, width, height, [&](int c, int) { AppendF(head, "%d, ", left + c); });
    head += "Image Y\n";
    AppendGrid(head, width, height, [&](int, int r) { AppendF(head, "%d, ", top + r); });
    std::vector<float> lons(static_cast<size_t>(width) * height), lats(lons.size());
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            int px = left + c, py = top + r;
            const size_t k = static_cast<size_t>(r) * width + c;
            meta->ConvertPixel2Degree(lons[k], lats[k], px, py, 1);
        }
    head += "\nlongitude\n";
    AppendGrid(head, width, height, [&](int c, int r) { AppendF(head, "%f, ", lons[r * width + c]); });
    head += "latitude\n";
    AppendGrid(head, width, height, [&](int c, int r) { AppendF(head, "%f, ", lats[r * width + c]); });

    std::string text;
    for (int b = 0; b < static_cast<int>(bands.GetSize()); ++b) {
        WvObjectTreeItem* item = header->GetItem(bands[b]);
        if (!item)
            continue;
        AppendF(text, "\nband=%s\n", item->GetImageName().GetString());
        // A pixel off the image has no value: it is written as the fill.
        const float fill = item->GetFillValue();
        AppendGrid(text, width, height, [&](int c, int r) {
            AppendF(text, "%f, ", inside(left + c, top + r) ? item->GetPhysicalValue(left + c, top + r) : fill);
        });
        float minimum = 0, maximum = 0, mean = 0, deviation = 0;
        int start[2] = {x0, y0}, edge[2] = {x1 - x0, y1 - y0};
        if (x1 > x0 && y1 > y0 && item->LoadData(1, 1, start, edge)) {
            item->GetProperty(&minimum, &maximum, &mean, &deviation);
            item->UnLoadData(1);
        } else {
            minimum = maximum = mean = deviation = fill;
        }
        text += "Min   Max Avg SD\n";
        AppendF(text, "%f, %f %f %f\n", minimum, maximum, mean, deviation);
    }
    // Read, appended to and written back under the file's lock: another run
    // onto the same file (the batch runner starts several) waits, and no
    // block is lost.
    const platform::FileLock lock(path.str());
    if (!lock.Locked()) {
        TraceLogAndShow("Failed to open file. (file=%s): %s", path.GetString(), lock.Reason().c_str());
        return 0;
    }
    const platform::InputFile existing(path.str());
    std::string before;
    if (existing.Error() == EISDIR || existing.Error() == EINVAL) {
        TraceLogAndShow("%s is not an observation-point file; nothing was appended to it.", path.GetString());
        return 0;
    }
    if (existing.Error() != 0 && existing.Error() != ENOENT) {
        TraceLogAndShow("Failed to open file. (file=%s): %s", path.GetString(), existing.Reason().c_str());
        return 0;
    }
    if (existing.Open()) {
        if (const int error = existing.ReadAll(&before, platform::limits::kLogBytes); error != 0) {
            TraceLogAndShow("Failed to open file. (file=%s): %s", path.GetString(),
                            existing.ReadFailure(error, platform::limits::kLogBytes).c_str());
            return 0;
        }
        if (!IsObservationHeader(before.data(), std::min(before.size(), kObservationHeadBytes))) {
            TraceLogAndShow("%s is not an observation-point file; nothing was appended to it.", path.GetString());
            return 0;
        }
    }
    text = (existing.Open() ? before : head) + text;
    // Written whole: a failed write leaves the earlier file as it was.
    if (const int error = platform::WriteFileAtomically(path.GetString(), text); error != 0) {
        TraceLogAndShow("Cannot write the observation-point file %s: %s", path.GetString(),
                        platform::WriteFailureReason(path.str(), error).c_str());
        errno = error;
        return 0;
    }
    return 1;
}
