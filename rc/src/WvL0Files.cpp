// The readers of the three binary files of a level-0 slot. Each checks the
// file's size against what it is about to read before reading anything, so
// a short or lying file leaves the caller's buffers untouched.
#include "WvRC/WvL0Aux.h"
#include "WvRC/WvL0Ax2.h"
#include "WvRC/WvL0Pxl.h"

#include "WvRC/WvRC.h"
#include "WvSlot/SlotPixelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Widening cx first keeps the whole product in 64 bits, so a large size cannot overflow int. A
// plane 6 cells wide and 4 lines high is 6 * 4 * 2 = 48 bytes.
int64_t PlaneBytes(CSize size) { return int64_t{size.cx} * size.cy * static_cast<int64_t>(sizeof(WORD)); }

}  // namespace

int WvL0Pxl::Load(CString path, const CArray<WORD*>& planes, CSize size)
{
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to open pxl file. [file=%s] %s", path.GetString(), file.Message().c_str());
        return 0;
    }
    const int64_t plane = PlaneBytes(size);
    const auto count = std::count_if(planes.GetData(), planes.GetData() + planes.GetSize(),
                                     [](const WORD* p) { return p != nullptr; });
    // Only the non-null planes are counted, and surplus bytes at the end are accepted. The sign
    // test is needed because a negative side would make the required size negative, which any file
    // would satisfy.
    if (size.cx <= 0 || size.cy <= 0 || file.Size() < plane * count) {
        WvRCPrintLog("Failed to read pxl image. [file=%s]", path.GetString());
        return 0;
    }
    int64_t at = 0;
    for (INT_PTR i = 0; i < planes.GetSize(); ++i) {
        // A null plane has no gap in the file: `at` stays where it is. With 48-byte planes and {A,
        // null, C}, C is read from byte 48, not 96.
        if (planes[i] == nullptr)
            continue;
        // A read that fails here, after the size test passed, leaves the planes before it already
        // filled.
        if (!file.ReadAt(at, planes[i], plane)) {
            WvRCPrintLog("Failed to read pxl image. [file=%s]", path.GetString());
            return 0;
        }
        at += plane;
    }
    return 1;
}

WvL0Aux::WvL0Aux() { std::memset(m_Data, 0, sizeof m_Data); }

int WvL0Aux::Load(CString path)
{
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to open aux file. [file=%s] %s", path.GetString(), file.Message().c_str());
        return 0;
    }
    // A shorter file is accepted and replaces just the bytes it has; the rest of m_Data keeps its
    // contents, which are zeros after construction. Bytes beyond kSize are ignored, and an empty
    // file counts as loaded.
    const int64_t bytes = std::min<int64_t>(file.Size(), kSize);
    if (bytes > 0 && !file.ReadAt(0, m_Data, bytes)) {
        WvRCPrintLog("Failed to open aux file. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}

// The layout is the records back to back, then the darkA plane, then the darkB plane. Bad
// arguments return 0 without a log line.
int WvL0Ax2::Load(CString path, const CArray<tagL0HDR_S*>& records, WORD* darkA, WORD* darkB, CSize size)
{
    const INT_PTR count = records.GetSize();
    const bool haveRecords = count > 0 && std::none_of(records.GetData(), records.GetData() + count,
                                                       [](const tagL0HDR_S* r) { return r == nullptr; });
    if (!haveRecords || darkA == nullptr || darkB == nullptr || size.cx <= 0 || size.cy <= 0)
        return 0;
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to open ax2 file. [file=%s] %s", path.GetString(), file.Message().c_str());
        return 0;
    }
    const int64_t recordBytes = int64_t{count} * static_cast<int64_t>(sizeof(tagL0HDR_S));
    const int64_t plane = PlaneBytes(size);
    // Holds the message for the first part that is missing, and null while all is well. With 10
    // records of R bytes and 48-byte planes, darkA starts at 10R and darkB at 10R + 48, so a file
    // of 10R + 60 bytes fails on dark2 before anything is read.
    const char* lacking = nullptr;
    if (file.Size() < recordBytes)
        lacking = "Failed to read STSecondHeader.";
    else if (file.Size() < recordBytes + plane)
        lacking = "Failed to read dark1 image.";
    else if (file.Size() < recordBytes + 2 * plane)
        lacking = "Failed to read dark2 image.";
    if (lacking == nullptr) {
        int64_t at = 0;
        for (INT_PTR i = 0; i < count && lacking == nullptr; ++i, at += sizeof(tagL0HDR_S)) {
            if (!file.ReadAt(at, records[i], sizeof(tagL0HDR_S)))
                lacking = "Failed to read STSecondHeader.";
        }
        if (lacking == nullptr && !file.ReadAt(recordBytes, darkA, plane))
            lacking = "Failed to read dark1 image.";
        if (lacking == nullptr && !file.ReadAt(recordBytes + plane, darkB, plane))
            lacking = "Failed to read dark2 image.";
    }
    if (lacking != nullptr) {
        WvRCPrintLog("%s [file=%s]", lacking, path.GetString());
        return 0;
    }
    return 1;
}
