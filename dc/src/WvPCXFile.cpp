#include "WvDC/WvPCXFile.h"

#include <WvUtil/WvImageSave.h>
#include <WvUtil/WvLastError.h>

#include <cstdint>

namespace {

constexpr int kHeaderSize = 128;
constexpr int kLongestRun = 63;

void Put16(std::string& out, std::size_t offset, int value)
{
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// One plane line: runs of equal bytes up to 63 long, never across lines.
// A single byte below 191 goes bare; every other run as 0xC0 | count, value.
void EncodeLine(const BYTE* pixels, int width, int channel, std::string& out)
{
    int x = 0;
    while (x < width) {
        const BYTE value = pixels[3 * x + channel];
        int run = 1;
        while (x + run < width && run < kLongestRun && pixels[3 * (x + run) + channel] == value)
            ++run;
        if (run == 1 && value < 191) {
            out.push_back(static_cast<char>(value));
        } else {
            out.push_back(static_cast<char>(0xC0 | run));
            out.push_back(static_cast<char>(value));
        }
        x += run;
    }
}

}  // namespace

std::string EncodePCX(const BYTE* bits, int width, int height)
{
    if (bits == nullptr || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return std::string();
    std::string out(kHeaderSize, '\0');
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel and plane
    Put16(out, 8, width - 1);
    Put16(out, 10, height - 1);
    Put16(out, 12, 72);
    Put16(out, 14, 72);
    out[65] = 3;  // planes
    Put16(out, 66, width);
    Put16(out, 68, 1);
    out.reserve(kHeaderSize + static_cast<std::size_t>(width) * 3 * height * 2);
    const std::size_t stride = (static_cast<std::size_t>(width) * 24 + 31) / 32 * 4;
    // Top row first: the last row of the bottom-up input; red, green, blue.
    for (int row = height - 1; row >= 0; --row) {
        const BYTE* line = bits + row * stride;
        for (int channel : {2, 1, 0})
            EncodeLine(line, width, channel, out);
    }
    return out;
}

int SavePCXFile(const char* path, const BYTE* bits, int width, int height)
{
    const std::string encoded = EncodePCX(bits, width, height);
    if (encoded.empty()) {
        WvUtil_SetLastError("Cannot encode a %d x %d picture as PCX", width, height);
        return 0;
    }
    return WvUtil_SaveImageBytes(encoded, path ? path : "");
}
