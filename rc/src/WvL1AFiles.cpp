// The writers and readers of the three binary files of a level-1A slot.
// Every file is written whole or not at all, and a writer that could not
// put its file in place says so.
#include "WvRC/WvL1APxl.h"

#include "WriteAll.h"
#include "WvRC/WvL0Band.h"
#include "WvRC/WvL1ABand.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvRC.h"
#include "WvSlot/SlotPixelFile.h"
#include "platform/atomicfile.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Encodes radiance as trunc(radiance * gain + offset), held within 0 to kL1ACodeMax, and returns
// how many values had to be clipped. With gain 10 and offset 5, 2.57 gives 30.7 and is stored as
// 30. A result between -1 and 0 truncates to zero and does not count as clipped.
int WvL1APxl::ConvertGainOffsetForSave(double gain, double offset, const float* radiance, DWORD* words, int count,
                                       const WORD* samples)
{
    constexpr double kTop = static_cast<double>(kL1ACodeMax);
    int clipped = 0;
    for (int i = 0; i < count; ++i) {
        const double v = std::trunc(static_cast<double>(radiance[i]) * gain + offset);
        DWORD code;
        if (v >= 0.0 && v <= kTop) {
            code = static_cast<DWORD>(v);
        } else {
            // Not a number goes to 0 with the negatives.
            code = v > kTop ? kL1ACodeMax : 0u;
            ++clipped;
        }
        // The flag is added after clipping so that the code cannot spill into it.
        // ConvertGainOffsetForLoad masks it off again. Null samples leave it unset.
        if (samples != nullptr && IsL0HighGain(samples[i]))
            code |= kL1AHighGainBit;
        words[i] = code;
    }
    return clipped;
}

// The inverse of the save, without the flag: code 30 with gain 10 and offset 5 gives 2.5. The
// fraction cut off on saving, less than one code step or 1 / gain, does not come back. The gain
// must not be zero.
void WvL1APxl::ConvertGainOffsetForLoad(double gain, double offset, const DWORD* words, float* radiance, int count)
{
    for (int i = 0; i < count; ++i)
        radiance[i] = static_cast<float>((static_cast<double>(words[i] & kL1ACodeMax) - offset) / gain);
}

int WvL1APxl::Save(CString path, const CArray<WvL0Band*>& l0Bands, const CArray<WvL1ABand*>& l1aBands,
                   const WvL1AConvTable& table, CSize size)
{
    if (l0Bands.GetSize() != 8 || l1aBands.GetSize() != 8 || size.cx <= 0 || size.cy <= 0)
        return 0;
    platform::StagedFile file(path.GetString());
    if (file.Error() != 0) {
        WvRCPrintLog("Failed to open pxl file. [file=%s]", path.GetString());
        return 0;
    }
    // Returning before Commit is what keeps an incomplete file from being put in place.
    if (!Write(file.Descriptor(), path, l0Bands, l1aBands, table, size))
        return 0;
    if (file.Commit() != 0) {
        WvRCPrintLog("Failed to write pxl image. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}

int WvL1APxl::Write(int fd, CString path, const CArray<WvL0Band*>& l0Bands, const CArray<WvL1ABand*>& l1aBands,
                    const WvL1AConvTable& table, CSize size)
{
    // Tested again here because Write can be given a descriptor directly, without going through
    // Save.
    if (l0Bands.GetSize() != 8 || l1aBands.GetSize() != 8 || size.cx <= 0 || size.cy <= 0)
        return 0;
    const int count = size.cx * size.cy;
    bool present[8];
    for (int i = 0; i < 8; ++i) {
        const WvL0Band* l0 = l0Bands[i];
        const WvL1ABand* l1a = l1aBands[i];
        // A band missing on either side is left out of the file with no gap. A reader must then
        // pass a null plane at the same position, or the later bands are read from the wrong
        // place.
        present[i] = l0 != nullptr && l1a != nullptr && l1a->GetPxlData() != nullptr;
        if (present[i] && (l1a->GetPxlDataLen() != count || l0->GetPxllLen() != count)) {
            WvRCPrintLog("Failed to write pxl image: band %d is not %d x %d. [file=%s]", i, static_cast<int>(size.cx),
                         static_cast<int>(size.cy), path.GetString());
            return 0;
        }
    }
    // The eight planes are encoded at once, one to a processor, then
    // written in band order.
    WvRCPlane<DWORD> words = WvRCAllocPlane<DWORD>(size_t{8} * static_cast<size_t>(count));
    // One buffer holds all eight planes, each band encoding into its own slice from i * count.
    // With 24 pixels, band 3 owns words 72 to 95, so the parallel chunks do not overlap.
    if (!words)
        return 0;
    int clipped[8] = {};
    platform::ForEachChunk(8, 1, [&](int64_t first, int64_t last) {
        for (int i = static_cast<int>(first); i < last; ++i) {
            if (present[i])
                clipped[i] = ConvertGainOffsetForSave(table.GetGain(i), table.GetOffset(i), l1aBands[i]->GetPxlData(),
                                                      words.get() + size_t{static_cast<size_t>(i)} * count, count,
                                                      l0Bands[i]->GetPxlData());
        }
    });
    // Writing goes through a single descriptor in sequence, so this loop has to stay serial and in
    // band order.
    for (int i = 0; i < 8; ++i) {
        if (!present[i])
            continue;
        if (clipped[i] > 0)
            WvRCPrintLog("warning> L1A save::Value out of range clipped => band:%d, count:%d", i, clipped[i]);
        if (!WriteAll(fd, words.get() + size_t{static_cast<size_t>(i)} * count,
                      static_cast<size_t>(count) * sizeof(DWORD))) {
            WvRCPrintLog("Failed to write pxl image. [file=%s] %s", path.GetString(), std::strerror(errno));
            return 0;
        }
    }
    return 1;
}

int WvL1APxl::Load(CString path, const CArray<float*>& planes, CSize size, const WvL1AConvTable& table)
{
    if (planes.GetSize() == 0 || size.cx <= 0 || size.cy <= 0)
        return 0;
    const int count = size.cx * size.cy;
    const int64_t planeBytes = int64_t{count} * static_cast<int64_t>(sizeof(DWORD));
    // One plane of words serves as scratch for every band: each is read into it and decoded before
    // the next overwrites it.
    WvRCPlane<DWORD> words = WvRCAllocPlane<DWORD>(static_cast<size_t>(count));
    if (!words)
        return 0;
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to open pxl file. [file=%s]", path.GetString());
        return 0;
    }
    // Null planes take no space in the file, so the required size covers only the planes that are
    // wanted.
    const auto wanted = std::count_if(planes.GetData(), planes.GetData() + planes.GetSize(),
                                      [](const float* p) { return p != nullptr; });
    if (file.Size() < planeBytes * wanted) {
        WvRCPrintLog("Failed to read pxl image. [file=%s]", path.GetString());
        return 0;
    }
    int64_t at = 0;
    for (INT_PTR i = 0; i < planes.GetSize(); ++i) {
        if (planes[i] == nullptr)
            continue;
        if (!file.ReadAt(at, words.get(), planeBytes)) {
            WvRCPrintLog("Failed to read pxl image. [file=%s]", path.GetString());
            return 0;
        }
        at += planeBytes;
        // The conversion is chosen by position in `planes`, not by position in the file: after a
        // null at index 1, the second plane in the file is decoded with the gain and offset of
        // band 2.
        const int band = static_cast<int>(i);
        ConvertGainOffsetForLoad(table.GetGain(band), table.GetOffset(band), words.get(), planes[i], count);
    }
    return 1;
}

WvL1AAux::WvL1AAux() { std::memset(m_Data, 0, sizeof m_Data); }

// `data` must hold at least as many bytes as m_Data, as the copy is of fixed length.
void WvL1AAux::SetData(const BYTE* data) { std::memcpy(m_Data, data, sizeof m_Data); }

int WvL1AAux::Save(CString path) const
{
    if (platform::WriteFileAtomically(path.GetString(),
                                      std::string_view(reinterpret_cast<const char*>(m_Data), sizeof m_Data)) != 0) {
        WvRCPrintLog("Failed to open aux file. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}

int WvL1AAux::Load(CString path)
{
    SlotPixelFile file;
    // -1 marks a file that did not open, which keeps it apart from an empty file: 0 bytes skips
    // the read and succeeds. A short file replaces only the start of m_Data.
    const int64_t bytes = file.Open(path) ? std::min<int64_t>(file.Size(), kSize) : -1;
    if (bytes < 0 || (bytes > 0 && !file.ReadAt(0, m_Data, bytes))) {
        WvRCPrintLog("Failed to open aux file. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}

// Joins the records into one block in array order. False means the array was empty or held a null;
// `bytes` may then contain the records before the null and must not be used.
bool WvL1AAx2::Bytes(const CArray<tagL0HDR_S*>& records, std::string& bytes)
{
    bytes.clear();
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        if (records[i] == nullptr)
            return false;
        bytes.append(reinterpret_cast<const char*>(records[i]), sizeof(tagL0HDR_S));
    }
    return records.GetSize() > 0;
}

int WvL1AAx2::Save(CString path, const CArray<tagL0HDR_S*>& records)
{
    std::string bytes;
    // The whole content is built before the file is touched, so a null record returns 0 without
    // writing.
    if (!Bytes(records, bytes))
        return 0;
    if (platform::WriteFileAtomically(path.GetString(), bytes) != 0) {
        WvRCPrintLog("Failed to open ax2 file. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}

int WvL1AAx2::Load(CString path, const CArray<tagL0HDR_S*>& records)
{
    if (records.GetSize() == 0)
        return 0;
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to open ax2 file. [file=%s]", path.GetString());
        return 0;
    }
    const int64_t bytes = int64_t{records.GetSize()} * static_cast<int64_t>(sizeof(tagL0HDR_S));
    // The file holds records only, with no dark planes behind them as at level 0. Extra bytes are
    // accepted.
    bool ok = file.Size() >= bytes;
    // Stops at the first null record or failed read; the records before it have been overwritten
    // by then.
    for (INT_PTR i = 0; ok && i < records.GetSize(); ++i)
        ok = records[i] != nullptr &&
             file.ReadAt(int64_t{i} * static_cast<int64_t>(sizeof(tagL0HDR_S)), records[i], sizeof(tagL0HDR_S));
    if (!ok) {
        WvRCPrintLog("Failed to read STSecondHeader. [file=%s]", path.GetString());
        return 0;
    }
    return 1;
}
