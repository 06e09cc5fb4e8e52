#include "WvUtil/WvQRTSData.h"

#include "AddFileFormat.h"
#include "BinaryFile.h"
#include "WvUtil/WvLastError.h"

#include <sys/stat.h>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct Kind {
    const char* dataId;
    uint32_t formatCode;
    const char* fileNamePrefix;  // then YYYYMMDD_hhmmss and ".bin"
};

constexpr Kind kKinds[] = {
    {"VEXA_Gb", 0x2FFF0001u, "VEXA_USER_DATA_VEXA_Gain_"},
    {"VEXA_INR", 0x2FFF0002u, "VEXA_USER_DATA_INRSM_Con_"},
    {"VEXA_CON", 0x2FFF0003u, "VEXA_USER_DATA_Conversion_Table_"},
};

// Reading and writing take every unknown kind as the conversion table.
const Kind& KindOf(WvQRTSData::tagQRTSID_E kind)
{
    return kind == WvQRTSData::QRTSID_GAIN ? kKinds[0]
           : kind == WvQRTSData::QRTSID_INR ? kKinds[1]
                                             : kKinds[2];
}

void FormWrong(const CString& path)
{
    WvUtil_SetLastError("A file form is wrong. [file:%s]", static_cast<const char*>(path));
}

}  // namespace

WvQRTSData::WvQRTSData()
    : m_satelliteId("ARDE    "),
      m_dataId(kKinds[0].dataId),
      m_formatCode(kKinds[0].formatCode),
      m_startTimeText(GetTimeString(nullptr)),
      m_endTimeText(m_startTimeText),
      m_checksum(0),
      m_dataLength(0)
{
}

WvQRTSData::~WvQRTSData() = default;

void WvQRTSData::SetKind(tagQRTSID_E kind)
{
    m_dataId = KindOf(kind).dataId;
    m_formatCode = KindOf(kind).formatCode;
}

int WvQRTSData::WriteQRTS(tagQRTSID_E kind, CString path, const void* data, unsigned long n,
                          const CTime& start, const CTime& end)
{
    m_startTimeText = GetTimeString(&start);
    m_endTimeText = GetTimeString(&end);
    if (!MakeBuffer(kind, data, n))
        return 0;
    if (path.IsEmpty()) {
        WvUtil_SetLastError("file open error. [file:]");
        return 0;
    }
    if (const int error = binaryfile::WriteWhole(path, m_buffer.data(), m_buffer.size()); error != 0) {
        WvUtil_SetLastError("file open error. [file:%s] %s", static_cast<const char*>(path), std::strerror(error));
        return 0;
    }
    return 1;
}

int WvQRTSData::WriteQRTS(tagQRTSID_E kind, CString path, CString inputPath, const CTime& start,
                          const CTime& end)
{
    std::vector<uint8_t> block;
    if (!addfile::ReadDataBlock(inputPath, block))
        return 0;
    return WriteQRTS(kind, path, block.data(), block.size(), start, end);
}

int WvQRTSData::MakeBuffer(tagQRTSID_E kind, const void* data, unsigned long n)
{
    if (!data || n == 0) {
        WvUtil_SetLastError("Length of a buffer is 0. [byte:%lu]", n);
        return 0;
    }
    const Kind& k = KindOf(kind);
    const CString dataId = k.dataId;
    const addfile::Header header{{{0, 8, &m_satelliteId}, {8, 8, &dataId}},
                                 k.formatCode,
                                 {{30, &m_startTimeText}, {38, &m_endTimeText}}};
    std::vector<uint8_t> image;
    switch (addfile::Build(header, data, n, image, m_checksum)) {
    case addfile::BuildResult::ok:
        break;
    case addfile::BuildResult::badTime:
        WvUtil_SetLastError("Length of a buffer is 0. [byte:%lu]", n);
        return 0;
    case addfile::BuildResult::noMemory:
    case addfile::BuildResult::tooLong:
        addfile::ReportNoMemory(n);
        return 0;
    }
    SetKind(kind);
    m_buffer.swap(image);
    return 1;
}

int WvQRTSData::ReadQRTS(tagQRTSID_E kind, CString path, void* buffer, unsigned long size)
{
    SetKind(kind);
    const char* name = path;

    CString why;
    binaryfile::UniqueFile file = binaryfile::OpenFile(path, &why);
    struct stat st {};
    if (!file || fstat(fileno(file.get()), &st) != 0) {
        // A missing file says no more; anything else adds why (a pipe, a folder).
        if (errno == ENOENT)
            WvUtil_SetLastError("file could not be opened. [file:%s]", name);
        else
            WvUtil_SetLastError("file could not be opened. [file:%s] %s", name, why.GetString());
        return 0;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);

    uint8_t header[addfile::kHeaderSize];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header ||
        std::memcmp(header, "ARDE", 4) != 0) {
        FormWrong(path);
        return 0;
    }

    // The byte order of the words is the one in which the length word
    // matches the real file size; a truncated file matches neither.
    bool bigEndian = true;
    uint32_t total = addfile::GetBE32(header + addfile::kLengthOffset);
    if (total != fileSize) {
        bigEndian = false;
        total = addfile::GetLE32(header + addfile::kLengthOffset);
    }
    if (total != fileSize || total <= addfile::kFrameSize) {
        FormWrong(path);
        return 0;
    }
    const uint32_t format = bigEndian ? addfile::GetBE32(header + addfile::kFormatOffset)
                                      : addfile::GetLE32(header + addfile::kFormatOffset);
    if (format != m_formatCode) {
        WvUtil_SetLastError("A file form is wrong. [ file_format(0x%X) != want_format(0x%X) ]",
                            format, m_formatCode);
        return 0;
    }
    const unsigned long n = total - addfile::kFrameSize;
    if (n > size) {
        WvUtil_SetLastError("Length of a buffer is small. [ file_data(%lu) > Buffer(%lu) ]", n,
                            size);
        return 0;
    }

    std::vector<uint8_t> image;
    try {
        image.resize(total);
    } catch (const std::bad_alloc&) {
        WvUtil_SetLastError("A memory assignment error. [byte:%lu]", n);
        return 0;
    }
    std::memcpy(image.data(), header, sizeof header);
    const size_t restSize = total - sizeof header;
    if (std::fread(image.data() + sizeof header, 1, restSize, file.get()) != restSize) {
        FormWrong(path);
        return 0;
    }

    const uint32_t expected = addfile::Checksum(image.data(), addfile::kHeaderSize + n);
    const uint8_t* stored = image.data() + addfile::kHeaderSize + n;
    if (addfile::GetBE32(stored) != expected &&
        (bigEndian || addfile::GetLE32(stored) != expected)) {
        WvUtil_SetLastError("A checksum is wrong. [file:%s]", name);
        return 0;
    }

    std::memcpy(buffer, image.data() + addfile::kHeaderSize, n);
    m_dataLength = n;
    return 1;
}

void WvQRTSData::DestroyBuffer()
{
    std::vector<uint8_t>().swap(m_buffer);
}

CString WvQRTSData::MakeQRTSFileName(tagQRTSID_E kind, const CTime& time)
{
    if (kind != QRTSID_GAIN && kind != QRTSID_INR && kind != QRTSID_CONVERSION)
        return CString();
    return CString(KindOf(kind).fileNamePrefix) + addfile::TimeTextForName(GetTimeString(&time)) +
           ".bin";
}

CString WvQRTSData::GetTimeString(const CTime* time)
{
    return addfile::TimeText(time);
}

CString WvQRTSData::ConvertBCDTime(CString text)
{
    return addfile::TimeTextForName(text);
}

int WvQRTSData::MakeBCDCode(CString text, char out[8])
{
    return addfile::PackBcdTime(text, reinterpret_cast<uint8_t*>(out)) ? 1 : 0;
}

int WvQRTSData::MakeChecksum(const char* bytes, int length, uint32_t& sum)
{
    sum = addfile::Checksum(reinterpret_cast<const uint8_t*>(bytes),
                            length > 0 ? static_cast<size_t>(length) : 0);
    return 1;
}
