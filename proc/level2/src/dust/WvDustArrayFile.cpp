/*
 * Moves float arrays to and from headerless binary files of four-byte little-endian values, and
 * writes them as text. The readers open the file and compare its size with the element count
 * before they touch the array. The writers pass the complete contents to WriteWhole in one piece.
 * File errors go through Fail, which logs them and sets the last error, while unusable arguments
 * return 0 silently.
 */
#include "WvProc/WvDustArrayFile.h"

#include "WvProc/WvDustLog.h"

#include "WvUtil/WvLastError.h"

#include <platform/atomicfile.h>
#include <platform/inputfile.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

using File = platform::InputStream;

// Tells the step and leaves the reason as the last error.
void Fail(const CString& text)
{
    // The text goes in as an argument, not as the format, so a '%' in a path is printed literally.
    WvDustLog("%s", text.GetString());
    WvUtil_SetLastError("%s", text.GetString());
}

// The open file and its size; null after the report (with the reason: "<path>
// is not a regular file", ...) when it cannot be opened.
File OpenForRead(const char* path, long long* size)
{
    const platform::InputFile held(path);
    File file = platform::OpenStream(held);
    if (!file) {
        // A missing file says no more; anything else adds why (a pipe, a folder).
        const std::string why = held.Error() == ENOENT ? std::string() : " " + held.Message();
        CString text;
        text.Format("Error - File open error. [file=%s]%s", path, why.c_str());
        Fail(text);
        return nullptr;
    }
    *size = static_cast<long long>(held.Size());
    return file;
}

// Four bytes per element and nothing else: a 2 x 3 array needs a file of exactly 24 bytes.
bool SizeMatches(long long fileSize, long long count, const char* path)
{
    if (fileSize == count * 4)
        return true;
    CString text;
    text.Format("Error - The size of file is differ from the size of array. [file=%s]", path);
    Fail(text);
    return false;
}

// Reads count little-endian floats; false after the report on a short read
// (the file changed under us) or a read error.
bool ReadFloats(std::FILE* file, float* out, long long count, const char* path)
{
    // Holds 16384 floats, so 40000 values are read in blocks of 16384, 16384 and 7232.
    unsigned char bytes[1 << 16];
    long long done = 0;
    while (done < count) {
        const size_t want = static_cast<size_t>(std::min<long long>(count - done, sizeof bytes / 4));
        if (std::fread(bytes, 4, want, file) != want) {
            CString text;
            text.Format("Error - File read error. [file=%s]", path);
            Fail(text);
            return false;
        }
        for (size_t n = 0; n < want; ++n) {
            const unsigned char* b = bytes + 4 * n;
            // Builds the value from its bytes, lowest first, whatever the host's byte order: 00 00
            // 80 3F becomes 0x3F800000, which is 1.0.
            out[done + static_cast<long long>(n)] =
                std::bit_cast<float>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        }
        done += static_cast<long long>(want);
    }
    return true;
}

bool WriteWhole(const char* path, std::string_view data)
{
    if (platform::WriteFileAtomically(path, data) == 0)
        return true;
    CString text;
    text.Format("Error - File open error. file=%s", path);
    Fail(text);
    return false;
}

}  // namespace

// Fills an array that already has its shape. A missing file or a wrong size leaves the elements as
// they were; a read error midway leaves the earlier blocks overwritten.
int ArrayReadBin(WvArrayIDL<float>* array, CString path)
{
    if (!array || !array->IsValid())
        return 0;
    long long size = 0;
    File file = OpenForRead(path, &size);
    if (!file || !SizeMatches(size, array->GetCount(), path))
        return 0;
    return ReadFloats(file.get(), array->GetBuffer(), array->GetCount(), path) ? 1 : 0;
}

int ArrayCreateReadBin(WvArrayIDL<float>* array, int rank, const int* dims, CString path)
{
    if (!array || rank < 1 || rank > 6 || !dims)
        return 0;
    long long count = 1;
    // Stops as soon as the count passes INT_MAX, which keeps the product within long long. A
    // negative dimension counts as 0 and is refused below.
    for (int d = 0; d < rank && count <= INT_MAX; ++d)
        count *= std::max(dims[d], 0);
    if (count == 0 || count > INT_MAX)
        return 0;
    long long size = 0;
    File file = OpenForRead(path, &size);
    if (!file || !SizeMatches(size, count, path))
        return 0;
    // Comes after the file checks, so a file that is missing or has the wrong size costs the
    // caller nothing of the old contents. After a read error the array is freed instead of left
    // half filled.
    if (!array->CreateND(rank, dims, nullptr))
        return 0;
    if (!ReadFloats(file.get(), array->GetBuffer(), count, path)) {
        array->Free();
        return 0;
    }
    return 1;
}

int ArrayWriteBin(const WvArrayIDL<float>* array, CString path)
{
    if (!array || !array->IsValid())
        return 0;
    const size_t bytes = static_cast<size_t>(array->GetByteSize());
    // On a little-endian host the buffer already has the file's layout and is written without a
    // copy.
    if constexpr (std::endian::native == std::endian::little) {
        return WriteWhole(path, std::string_view(reinterpret_cast<const char*>(array->GetBuffer()), bytes)) ? 1 : 0;
    } else {
        std::string data(bytes, '\0');
        for (int i = 0; i < array->GetCount(); ++i) {
            const uint32_t w = std::bit_cast<uint32_t>(array->GetBuffer()[i]);
            const char le[4] = {char(w), char(w >> 8), char(w >> 16), char(w >> 24)};
            std::memcpy(&data[4 * static_cast<size_t>(i)], le, 4);
        }
        return WriteWhole(path, data) ? 1 : 0;
    }
}

int ArrayWriteASC(const WvArrayIDL<float>* array, CString path)
{
    if (!array || !array->IsValid())
        return 0;
    // A two-dimensional array gets one line per run of its first dimension; other ranks break
    // after 100 values.
    const int line = array->GetDimCount() == 2 ? array->GetDim(0) : 100;
    std::string text;
    // Enough for any float: the largest needs a sign, 39 digits, a point, 6 decimals and the
    // comma, 48 characters in all.
    char value[64];
    for (int i = 0; i < array->GetCount(); ++i) {
        // The break goes before a value, so the text does not end in a newline: six values with a
        // first dimension of 3 give two lines, each ending in a comma.
        if (i != 0 && i % line == 0)
            text += '\n';
        std::snprintf(value, sizeof value, "%f,", static_cast<double>(array->GetBuffer()[i]));
        text += value;
    }
    return WriteWhole(path, text) ? 1 : 0;
}
