// The acquisition record of one band of a level-0 slot ("STSecondHeader"),
// 59 bytes packed, little-endian, as the second auxiliary file holds it.
// It is kept in every level-0 and level-1A band and written back unchanged,
// opaque bytes included.
//
// A level-0 sample is a 16-bit little-endian word: the low 12 bits are the
// count, a word of 4096 or more was read with high gain.
#pragma once

#include "platform/wintypes.h"

#include <bit>

#pragma pack(push, 1)
struct tagL0HDR_S {
    BYTE Opaque0[28];
    double HighTime;  // integration time of high-gain samples
    double LowTime;   // integration time of low-gain samples
    WORD AccImageNumber;
    BYTE AvgCoeff[4];  // averaging coefficient of zones 0 to 3
    BYTE Opaque50[9];
};
#pragma pack(pop)

static_assert(sizeof(tagL0HDR_S) == 59, "the record is 59 bytes on file");
// The record and the samples are read byte for byte into memory.
static_assert(std::endian::native == std::endian::little, "slot files are little-endian");

inline constexpr WORD kL0HighGainSample = 4096;
inline constexpr WORD kL0CountMask = 0x0FFF;

inline bool IsL0HighGain(WORD sample) { return sample >= kL0HighGainSample; }
inline WORD GetL0Count(WORD sample) { return sample & kL0CountMask; }
