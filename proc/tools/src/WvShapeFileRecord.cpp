/*
 * Reads and writes single records of an opened shapefile, returning the record index or -1.
 * ReadShape finds the bytes through the in-memory offsets and sizes and lets the shape parse them.
 * WriteShape has the shape fill a buffer, writes it to the .shp stream and updates the offsets,
 * file size and bounding box in memory; these reach the headers and the index file when the set is
 * closed.
 */
#include "WvProc/WvShapeFile.h"

#include "ShapeBytes.h"

#include "WvUtil/WvLastError.h"

#include <algorithm>
#include <climits>
#include <new>

using namespace shapebytes;

int WvShapeFile::ReadShape(int index, WvShape* shape)
{
    if (!m_bOpened || shape == nullptr || index < 0 || index >= m_nRecords)
        return -1;
    // Offsets and sizes were checked against the file at Open.
    const size_t length = size_t(m_sizes[index]) + 8;
    // The buffer is shared between calls and only grows here. Bytes left over from a longer record
    // do no harm, because SetShape is given the real length.
    try {
        if (m_record.size() < length)
            m_record.resize(length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (fseeko(m_pShp, m_offsets[index], SEEK_SET) != 0 || std::fread(m_record.data(), 1, length, m_pShp) != length)
        return -1;
    return shape->SetShape(index, m_record.data(), static_cast<int>(length)) ? index : -1;
}

int WvShapeFile::WriteShape(int index, WvShape* shape)
{
    if (!m_bOpened || shape == nullptr)
        return -1;
    if (!m_bUpdate) {
        WvUtil_SetLastError("WvShapeFile::WriteShape() [%s: opened read-only]", m_strBaseName.GetString());
        return -1;
    }
    m_bUpdated = 1;
    const int type = shape->GetType();
    // Null shapes fit into a file of any type. Index -1 means append; other values must name an
    // existing record.
    if ((type != m_nShapeType && type != WvShape::kNull) || index < -1 || index >= m_nRecords)
        return -1;

    std::vector<unsigned char> record;
    int length = shape->RecordLength();
    try {
        record.assign(size_t(length), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (length == 0 || !shape->GetShape(record.data(), length))
        return -1;
    const int content = length - 8;

    const bool append = index == -1;
    // A record that fits stays in place, a longer one moves to the end. In a slot of 128 bytes,
    // content of 112 is written over the old record, while 144 goes to the end and the old bytes
    // stay unused. Testing append first keeps index -1 away from m_sizes.
    const bool atEnd = append || content > m_sizes[index];
    if (append && m_nRecords >= kMaxRecords)
        return -1;
    // Subtracting on the right avoids the overflow that m_nFileSize + length could cause.
    if (atEnd && m_nFileSize > INT_MAX - length) {
        WvUtil_SetLastError("WvShapeFile::WriteShape() [%s: the .shp file would pass 2 GB]", m_strBaseName.GetString());
        return -1;
    }
    const int at = append ? m_nRecords : index;
    const int offset = atEnd ? m_nFileSize : m_offsets[index];

    // GetShape leaves the first 12 bytes open; they are filled here. Record numbers in the file
    // start at 1, so index 0 is stored as 1.
    PutBig32(record.data(), static_cast<uint32_t>(at + 1));
    PutBig32(record.data() + 4, static_cast<uint32_t>(content / 2));
    PutLittleInt(record.data() + 8, type);
    if (fseeko(m_pShp, offset, SEEK_SET) != 0 ||
        std::fwrite(record.data(), 1, record.size(), m_pShp) != record.size()) {
        // The staged copy may now hold half a record, and this flag makes Close discard it.
        m_bFailed = true;
        WvUtil_SetLastError("WvShapeFile::WriteShape() [%s: record %d not written]", m_strBaseName.GetString(), at);
        return -1;
    }
    if (append) {
        try {
            m_offsets.push_back(offset);
            m_sizes.push_back(content);
        } catch (const std::bad_alloc&) {
            m_bFailed = true;
            return -1;
        }
        ++m_nRecords;
    }
    // A record written over a longer one keeps its place; the index must
    // then give its new length, as its record header does.
    m_offsets[at] = offset;
    m_sizes[at] = content;
    if (atEnd)
        m_nFileSize += length;
    ResetBox(shape);
    return at;
}

// The box only grows: replacing a shape by a smaller one does not shrink it.
int WvShapeFile::ResetBox(WvShape* shape)
{
    const int n = shape->GetVertexCount();
    if (shape->GetType() == WvShape::kNull || n <= 0 || shape->GetX() == nullptr)
        return 1;
    const double* value[4] = {shape->GetX(), shape->GetY(), shape->GetZ(), shape->GetM()};
    // An all-zero x and y box counts as unset and starts at the first vertex. With a first vertex
    // at (10, 20) the lower corner becomes (10, 20); otherwise it would stay at the origin.
    if (m_lower[0] == 0 && m_lower[1] == 0 && m_upper[0] == 0 && m_upper[1] == 0)
        for (int c = 0; c < 4; ++c)
            m_lower[c] = m_upper[c] = value[c][0];
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < n; ++i) {
            m_lower[c] = std::min(m_lower[c], value[c][i]);
            m_upper[c] = std::max(m_upper[c], value[c][i]);
        }
    return 1;
}
