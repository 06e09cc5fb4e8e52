/*
 * Converts shape records between their byte form and arrays of parts and vertices. SetShape parses
 * a record and SetVertices takes plain arrays; both check their input before AllocateVertices
 * replaces the old contents. GetShape does the reverse, into a buffer the caller has sized with
 * RecordLength. Record buffers start with an 8-byte record header and a 4-byte type, and GetShape
 * leaves those 12 bytes to the caller. The x, y, z and m arrays are allocated together with one
 * length, so a vertex index is valid in all four.
 */
#include "WvProc/WvShape.h"

#include "ShapeBytes.h"

#include "WvProc/WvProcLog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

using namespace shapebytes;

namespace {

constexpr int kPartsAt = 44;    // part count of a poly record, vertex count of a multipoint
// 8 bytes of record header plus the 4-byte shape type; the smallest record SetShape accepts.
constexpr int kHeaderAndType = 12;

// Bytes a range and one value per vertex take (z or m block).
uint64_t ZBlockBytes(uint64_t n) { return 16 + 8 * n; }

// Reads a range and n values at pos; pos moves past them.
void ReadBlock(const unsigned char* record, uint64_t& pos, int n, double& lo, double& hi, double* values)
{
    lo = GetLittleDouble(record + pos);
    hi = GetLittleDouble(record + pos + 8);
    pos += 16;
    for (int i = 0; i < n; ++i, pos += 8)
        values[i] = GetLittleDouble(record + pos);
}

void WriteBlock(unsigned char* record, int& pos, int n, double lo, double hi, const double* values)
{
    PutLittleDouble(record + pos, lo);
    PutLittleDouble(record + pos + 8, hi);
    pos += 16;
    for (int i = 0; i < n; ++i, pos += 8)
        PutLittleDouble(record + pos, values[i]);
}

}  // namespace

WvShape::~WvShape() { Destroy(); }

bool WvShape::IsPoly(int type)
{
    return type == kPolyLine || type == kPolygon || type == kPolyLineZ || type == kPolygonZ ||
           type == kPolyLineM || type == kPolygonM || type == kMultiPatch;
}

bool WvShape::HasZ(int type)
{
    return type == kPointZ || type == kPolyLineZ || type == kPolygonZ || type == kMultiPointZ || type == kMultiPatch;
}

// Z types count as M types too, so RecordLength and GetShape put m data after the z data for them.
bool WvShape::HasM(int type) { return HasZ(type) || type == kPointM || type == kPolyLineM || type == kPolygonM || type == kMultiPointM; }

void WvShape::Destroy()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do. The part and
    // vertex counts are not reset here.
    for (auto* v : {&m_partStart, &m_partType})
        std::vector<int>().swap(*v);
    for (auto* v : {&m_x, &m_y, &m_z, &m_m})
        std::vector<double>().swap(*v);
}

// Drops the old arrays and makes zeroed ones, with kRing as the type of each part. If memory runs
// out the arrays end up empty and 0 is returned, although the counts are already set.
int WvShape::AllocateVertices(int partCount, int vertexCount)
{
    Destroy();
    m_nParts = partCount;
    m_nVertices = vertexCount;
    const auto parts = static_cast<size_t>(partCount);
    const auto n = static_cast<size_t>(vertexCount);
    try {
        m_partStart.assign(parts, 0);
        m_partType.assign(parts, kRing);
        for (auto* v : {&m_x, &m_y, &m_z, &m_m})
            v->assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        Destroy();
        // Two ints per part and four doubles per vertex give the 8 and 32.
        WvProcLog("WvShape::SetShape() [Failed to memory assignment. [memory=%llu]]",
                  static_cast<unsigned long long>(parts * 8 + n * 32));
        return 0;
    }
    return 1;
}

// length covers the whole record including its 8-byte header. The id is the caller's; the record
// number in the header is not read.
int WvShape::SetShape(int id, const unsigned char* record, int length)
{
    if (record == nullptr || length < kHeaderAndType)
        return 0;
    const auto size = static_cast<uint64_t>(length);
    m_nId = id;
    m_nType = GetLittleInt(record + 8);
    // Cleared first because a record without z or m data sets no range for them.
    m_xMin = m_yMin = m_zMin = m_mMin = m_xMax = m_yMax = m_zMax = m_mMax = 0;

    if (m_nType == kNull) {
        AllocateVertices(0, 0);
        return 1;
    }
    if (IsPoint(m_nType)) {
        // Header, type, x and y take 28 bytes, and z makes it 36. The m value after that is
        // optional: a record that ends here keeps m at 0.
        const uint64_t need = m_nType == kPointZ ? 36 : 28;
        if (size < need || !AllocateVertices(0, 1))
            return 0;
        m_x[0] = GetLittleDouble(record + 12);
        m_y[0] = GetLittleDouble(record + 20);
        if (m_nType == kPointZ)
            m_z[0] = GetLittleDouble(record + 28);
        if (size >= need + 8)
            m_m[0] = GetLittleDouble(record + need);
        // Point records carry no box, so it is computed from the single vertex.
        ComputeBounds();
        return 1;
    }
    // Types this format does not know keep their type and id only.
    if (!IsMultiPoint(m_nType) && !IsPoly(m_nType))
        return 1;

    const bool poly = IsPoly(m_nType);
    // The fixed part is 12 bytes, a 32-byte box and the counts: two for poly types (52), one for a
    // multipoint (48).
    if (size < (poly ? 52u : 48u))
        return 0;
    const int32_t parts = poly ? GetLittleInt(record + kPartsAt) : 0;
    const int32_t n = GetLittleInt(record + (poly ? kPartsAt + 4 : kPartsAt));
    if (parts < 0 || n < 0)
        return 0;
    // A multipatch has a second int per part, its part type, stored after the list of starts.
    const uint64_t partBytes = uint64_t(parts) * (m_nType == kMultiPatch ? 8 : 4);
    uint64_t pos = (poly ? 52 : 48) + partBytes;
    // Worked out in 64 bits so that huge counts cannot wrap around and pass the size test. A
    // polygon with one part and five vertices has pos = 56 and needs 56 + 80 = 136 bytes; a z
    // block would add 16 + 40. The m block is left out because it is optional.
    const uint64_t need = pos + 16 * uint64_t(n) + (HasZ(m_nType) ? ZBlockBytes(uint64_t(n)) : 0);
    if (need > size)
        return 0;
    // Part starts must index the vertices in order, else ring walks leave them.
    for (int32_t i = 0, last = 0; i < parts; ++i) {
        // Equal starts are allowed and mean an empty part, and so is a start equal to n. The pass
        // comes before the allocation, so a bad list is refused while the old arrays still exist.
        const int32_t start = GetLittleInt(record + 52 + 4 * uint64_t(i));
        if (start < last || start > n)
            return 0;
        last = start;
    }
    if (!AllocateVertices(parts, n))
        return 0;
    // The box is taken as stored in the record, not recomputed from the vertices.
    m_xMin = GetLittleDouble(record + 12);
    m_yMin = GetLittleDouble(record + 20);
    m_xMax = GetLittleDouble(record + 28);
    m_yMax = GetLittleDouble(record + 36);
    for (int32_t i = 0; i < parts; ++i) {
        m_partStart[i] = GetLittleInt(record + 52 + 4 * uint64_t(i));
        if (m_nType == kMultiPatch)
            m_partType[i] = GetLittleInt(record + 52 + 4 * (uint64_t(parts) + i));
    }
    for (int32_t i = 0; i < n; ++i, pos += 16) {
        m_x[i] = GetLittleDouble(record + pos);
        m_y[i] = GetLittleDouble(record + pos + 8);
    }
    // pos now stands behind the x and y pairs. ReadBlock moves it past the z block, so z has to be
    // read before m.
    if (HasZ(m_nType))
        ReadBlock(record, pos, n, m_zMin, m_zMax, m_z.data());
    // Length alone decides whether an m block is present. Without one, the m values and their
    // range stay 0.
    if (pos + ZBlockBytes(uint64_t(n)) <= size)
        ReadBlock(record, pos, n, m_mMin, m_mMax, m_m.data());
    return 1;
}

// Size of the record as GetShape writes it, 8-byte header included; 0 means an unknown type or
// more than INT_MAX bytes. Since m data is counted for each type that has it, a record read
// without its optional m block is written back longer.
int WvShape::RecordLength() const
{
    const auto n = static_cast<uint64_t>(std::max(m_nVertices, 0));
    const auto parts = static_cast<uint64_t>(std::max(m_nParts, 0));
    uint64_t length = 0;
    if (m_nType == kNull)
        length = kHeaderAndType;
    else if (IsPoint(m_nType))
        length = 28 + (HasZ(m_nType) ? 8 : 0) + (HasM(m_nType) ? 8 : 0);
    else if (IsMultiPoint(m_nType))
        length = 48 + 16 * n;
    else if (IsPoly(m_nType))
        length = 52 + parts * (m_nType == kMultiPatch ? 8 : 4) + 16 * n;
    else
        return 0;
    // For points z and m are single values, already counted above, with no range in front.
    if (!IsPoint(m_nType)) {
        if (HasZ(m_nType))
            length += ZBlockBytes(n);
        if (HasM(m_nType))
            length += ZBlockBytes(n);
    }
    return length > INT_MAX ? 0 : static_cast<int>(length);
}

void WvShape::SetBounds(unsigned char* at) const
{
    PutLittleDouble(at, m_xMin);
    PutLittleDouble(at + 8, m_yMin);
    PutLittleDouble(at + 16, m_xMax);
    PutLittleDouble(at + 24, m_yMax);
}

// record must have room for RecordLength() bytes; length is output only. A null shape succeeds
// without a byte being written.
int WvShape::GetShape(unsigned char* record, int& length) const
{
    length = RecordLength();
    if (length == 0)
        return 0;
    const int n = m_nVertices;
    if (IsPoint(m_nType)) {
        if (n < 1 || m_x.empty())
            return 0;
        PutLittleDouble(record + 12, m_x[0]);
        PutLittleDouble(record + 20, m_y[0]);
        int pos = 28;
        if (HasZ(m_nType)) {
            PutLittleDouble(record + pos, m_z[0]);
            pos += 8;
        }
        if (HasM(m_nType))
            PutLittleDouble(record + pos, m_m[0]);
        return 1;
    }
    if (m_nType == kNull)
        return 1;
    // The counts can be larger than the arrays after a failed allocation, so they are compared
    // before the loops index by them.
    if (Size(m_x) < n || Size(m_partStart) < m_nParts)
        return 0;
    SetBounds(record + 12);
    int pos = 48;
    if (IsPoly(m_nType)) {
        PutLittleInt(record + kPartsAt, m_nParts);
        PutLittleInt(record + kPartsAt + 4, n);
        pos = 52;
        for (int i = 0; i < m_nParts; ++i, pos += 4)
            PutLittleInt(record + pos, m_partStart[i]);
        if (m_nType == kMultiPatch)
            for (int i = 0; i < m_nParts; ++i, pos += 4)
                PutLittleInt(record + pos, m_partType[i]);
    } else {
        PutLittleInt(record + kPartsAt, n);
    }
    for (int i = 0; i < n; ++i, pos += 16) {
        PutLittleDouble(record + pos, m_x[i]);
        PutLittleDouble(record + pos + 8, m_y[i]);
    }
    if (HasZ(m_nType))
        WriteBlock(record, pos, n, m_zMin, m_zMax, m_z.data());
    if (HasM(m_nType))
        WriteBlock(record, pos, n, m_mMin, m_mMax, m_m.data());
    return 1;
}

// Refused input leaves the shape as it was, because the checks come before the allocation. The
// arrays must not be this shape's own storage: AllocateVertices frees that before the copying
// starts. Missing z or m arrays give zeros, and missing part types leave kRing.
int WvShape::SetVertices(int type, int partCount, const int* partStarts, const int* partTypes, int vertexCount,
                         const double* x, const double* y, const double* z, const double* m)
{
    if (!IsKnown(type) || partCount < 0 || vertexCount < 0 || (partCount > 0 && partStarts == nullptr) ||
        (vertexCount > 0 && (x == nullptr || y == nullptr)))
        return 0;
    // A null shape has no parts or vertices, a point has exactly one vertex, and only poly types
    // may have parts.
    if ((type == kNull && (partCount != 0 || vertexCount != 0)) || (IsPoint(type) && vertexCount != 1) ||
        (!IsPoly(type) && partCount != 0))
        return 0;
    // Same rule as in SetShape: starts never decrease and never pass the vertex count.
    for (int i = 0, last = 0; i < partCount; ++i) {
        if (partStarts[i] < last || partStarts[i] > vertexCount)
            return 0;
        last = partStarts[i];
    }
    if (!AllocateVertices(partCount, vertexCount))
        return 0;
    m_nType = type;
    for (int i = 0; i < partCount; ++i) {
        m_partStart[i] = partStarts[i];
        if (type == kMultiPatch && partTypes != nullptr)
            m_partType[i] = partTypes[i];
    }
    for (int i = 0; i < vertexCount; ++i) {
        m_x[i] = x[i];
        m_y[i] = y[i];
        m_z[i] = z != nullptr ? z[i] : 0.0;
        m_m[i] = m != nullptr ? m[i] : 0.0;
    }
    ComputeBounds();
    return 1;
}

void WvShape::ComputeBounds()
{
    m_xMin = m_yMin = m_zMin = m_mMin = m_xMax = m_yMax = m_zMax = m_mMax = 0;
    // A shape without vertices keeps the zero box; minmax_element would return end iterators here,
    // which must not be dereferenced.
    if (m_nVertices <= 0 || m_x.empty())
        return;
    const auto [xLo, xHi] = std::minmax_element(m_x.begin(), m_x.end());
    const auto [yLo, yHi] = std::minmax_element(m_y.begin(), m_y.end());
    const auto [zLo, zHi] = std::minmax_element(m_z.begin(), m_z.end());
    const auto [mLo, mHi] = std::minmax_element(m_m.begin(), m_m.end());
    m_xMin = *xLo, m_xMax = *xHi, m_yMin = *yLo, m_yMax = *yHi;
    m_zMin = *zLo, m_zMax = *zHi, m_mMin = *mLo, m_mMax = *mHi;
}
