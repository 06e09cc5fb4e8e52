/*
 * Helpers for plane rotation, interpolation, packed 13-bit samples, band numbers and time text.
 * The two rotations share RotatePlanes and undo each other, and the 13-bit reader mirrors the
 * writer's bit order. None of them keeps state between calls.
 */
#include "WvRC/WvRCUtil.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr size_t kPlane = size_t{kWvRCPlaneLines} * kWvRCPlaneCells;

// Rotates each plane through one scratch plane; `place` maps (row, column)
// of the source plane read as rows x cols to the destination index.
template <typename Place>
int RotatePlanes(float* data, int rows, int cols, Place place)
{
    // Allocated before any plane is touched, so a return of 0 leaves the data unchanged.
    std::unique_ptr<float[]> scratch(new (std::nothrow) float[kPlane]);
    if (!scratch)
        return 0;
    for (int p = 0; p < kWvRCPlanes; ++p) {
        float* plane = data + kPlane * static_cast<size_t>(p);
        std::copy(plane, plane + kPlane, scratch.get());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                plane[place(r, c)] = scratch[static_cast<size_t>(r) * cols + c];
    }
    return 1;
}

}  // namespace

// The count argument is ignored: data must hold kWvRCPlanes full planes. Element 0 moves to index
// 1429, and LeftRotation brings it back to 0.
int WvRCUtil::RightRotation(float* data, int)
{
    // in: 1430 rows (k) of 1413 (l); out: 1413 rows (l) of 1430, out[l][1429 - k].
    return RotatePlanes(data, kWvRCPlaneCells, kWvRCPlaneLines, [](int k, int l) {
        return static_cast<size_t>(l) * kWvRCPlaneCells + (kWvRCPlaneCells - 1 - k);
    });
}

int WvRCUtil::LeftRotation(float* data, int)
{
    // in: 1413 rows (j) of 1430 (l); out: 1430 rows of 1413, out[1429 - l][j].
    return RotatePlanes(data, kWvRCPlaneLines, kWvRCPlaneCells, [](int j, int l) {
        return static_cast<size_t>(kWvRCPlaneCells - 1 - l) * kWvRCPlaneLines + j;
    });
}

float WvRCUtil::LinerInterpol(float value1, float value2, double time1, double time2, double t)
{
    // Equal times would divide by zero. Otherwise a time outside the pair extrapolates: 10 at 100
    // s and 20 at 200 s give 12.5 at 125 s and 25 at 250 s.
    if (time1 == time2)
        return value1;
    if (time2 < time1) {
        std::swap(time1, time2);
        std::swap(value1, value2);
    }
    return static_cast<float>(value1 + (value2 - value1) / (time2 - time1) * (t - time1));
}

// Samples are packed lowest bit first without padding: index 1 covers bits 13 to 25, from bit 5 of
// byte 1 to bit 1 of byte 3. Neighbours share bytes, so two threads must not write adjacent
// samples at once. Bits of value above the 13th are dropped.
void WvRCUtil::Set13BitData(unsigned char* buffer, int index, unsigned long value)
{
    const size_t bit = 13 * static_cast<size_t>(index);
    for (int i = 0; i < 13; ++i) {
        const size_t b = bit + i;
        const auto mask = static_cast<unsigned char>(1u << (b % 8));
        if ((value >> i) & 1u)
            buffer[b / 8] |= mask;
        else
            buffer[b / 8] &= static_cast<unsigned char>(~mask);
    }
}

WORD WvRCUtil::Get13BitData(const unsigned char* buffer, int index)
{
    const size_t bit = 13 * static_cast<size_t>(index);
    unsigned value = 0;
    for (int i = 0; i < 13; ++i) {
        const size_t b = bit + i;
        value |= ((buffer[b / 8] >> (b % 8)) & 1u) << i;
    }
    return static_cast<WORD>(value);
}

// The output must not overlap the buffer: 16-bit results would overwrite 13-bit input not yet
// read.
int WvRCUtil::Convert13BitToWORD(const unsigned char* buffer, WORD* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Get13BitData(buffer, i);
    return 1;
}

int WvRCUtil::GetLVCRealBand(tagLVCBAND_E band)
{
    // Bands 1 to 8 map one to one onto 0 to 7. Any other input also gives 0, which equals the
    // answer for band 6.
    static constexpr int kReal[10] = {0, 4, 3, 6, 1, 5, 0, 7, 2, 0};
    return band >= 0 && band < 10 ? kReal[band] : 0;
}

CString WvRCUtil::GetTimeString(const CTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                  t.GetHour(), t.GetMinute(), t.GetSecond());
    return CString(text);
}
