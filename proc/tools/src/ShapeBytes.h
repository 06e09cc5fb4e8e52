// Field codecs of the shapefile layout: file code, lengths, offsets, record
// numbers big-endian; everything else little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace shapebytes {

// Reads and writes 32-bit integers and doubles one byte at a time, so the result depends neither
// on the machine's byte order nor on the alignment of p. The signed and double forms build on the
// unsigned little-endian ones. Nothing checks bounds: the caller provides 4 bytes, or 8 for a
// double.
inline uint32_t GetBig32(const unsigned char* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline uint32_t GetLittle32(const unsigned char* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline int32_t GetLittleInt(const unsigned char* p) { return static_cast<int32_t>(GetLittle32(p)); }

inline double GetLittleDouble(const unsigned char* p)
{
    // The low half comes first: 1.0, with the bits 0x3FF0000000000000, is stored as six zero
    // bytes, F0, 3F. memcpy moves the bits without converting the value.
    const uint64_t bits = uint64_t{GetLittle32(p)} | uint64_t{GetLittle32(p + 4)} << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutBig32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

inline void PutLittle32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline void PutLittleInt(unsigned char* p, int32_t v) { PutLittle32(p, static_cast<uint32_t>(v)); }

inline void PutLittleDouble(unsigned char* p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLittle32(p, static_cast<uint32_t>(bits));
    PutLittle32(p + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace shapebytes
