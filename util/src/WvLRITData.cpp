#include "WvUtil/WvLRITData.h"

#include "AddFileFormat.h"
#include "BinaryFile.h"
#include "WvUtil/WvLastError.h"

#include <cstring>

namespace {

constexpr uint32_t kLritFormatCode = 288;

CString TwoDigits(unsigned char value)
{
    CString text;
    text.Format("%02d", static_cast<int>(value));
    return text;
}

CString LritFileName(const CString& type, const CString& timeText, const CString& second)
{
    CString name;
    name.Format("VEXA_%s_LRIT_%s_%s.add", static_cast<const char*>(type),
                static_cast<const char*>(addfile::TimeTextForName(timeText)),
                static_cast<const char*>(second));
    return name;
}

}  // namespace

WvLRITData::WvLRITData()
    : m_satelliteId("ARDE    "),
      m_sensorId("VEXA"),
      m_typeCode("00"),
      m_secondCode("00"),
      m_thirdCode("00"),
      m_formatCode(kLritFormatCode),
      m_timeText(GetTimeString(nullptr)),
      m_checksum(0)
{
}

WvLRITData::~WvLRITData() = default;

int WvLRITData::WriteLRIT(CString path, const void* data, unsigned long n, unsigned char type,
                          const CTime& time)
{
    m_typeCode = TwoDigits(type);
    m_timeText = GetTimeString(&time);
    if (path.IsEmpty())
        path = MakeLRITFileName();
    if (!MakeBuffer(data, n))
        return 0;
    if (const int error = binaryfile::WriteWhole(path, m_buffer.data(), m_buffer.size()); error != 0) {
        WvUtil_SetLastError("file could not be opened. [file:%s] %s", static_cast<const char*>(path),
                            std::strerror(error));
        return 0;
    }
    return 1;
}

int WvLRITData::WriteLRIT(CString path, CString inputPath, unsigned char type, const CTime& time)
{
    std::vector<uint8_t> block;
    if (!addfile::ReadDataBlock(inputPath, block))
        return 0;
    return WriteLRIT(path, block.data(), block.size(), type, time);
}

int WvLRITData::MakeBuffer(const void* data, unsigned long n)
{
    if (!data || n == 0 || m_typeCode.GetLength() != 2 || m_secondCode.GetLength() != 2 ||
        m_thirdCode.GetLength() != 2)
        return 0;

    const addfile::Header header{
        {{0, 8, &m_satelliteId},
         {8, 8, &m_sensorId},
         {16, 2, &m_typeCode},
         {18, 2, &m_secondCode},
         {20, 2, &m_thirdCode}},
        m_formatCode,
        {{30, &m_timeText}}};
    std::vector<uint8_t> image;
    switch (addfile::Build(header, data, n, image, m_checksum)) {
    case addfile::BuildResult::ok:
        m_buffer.swap(image);
        return 1;
    case addfile::BuildResult::noMemory:
    case addfile::BuildResult::tooLong:
        addfile::ReportNoMemory(n);
        return 0;
    case addfile::BuildResult::badTime:
        break;
    }
    return 0;
}

void WvLRITData::DestroyBuffer()
{
    std::vector<uint8_t>().swap(m_buffer);
}

CString WvLRITData::MakeLRITFileName() const
{
    return LritFileName(m_typeCode, m_timeText, m_secondCode);
}

CString WvLRITData::MakeLRITFileName(unsigned char type, const CTime& time, unsigned char second)
{
    return LritFileName(TwoDigits(type), GetTimeString(&time), TwoDigits(second));
}

CString WvLRITData::GetTimeString(const CTime* time)
{
    return addfile::TimeText(time);
}

CString WvLRITData::ConvertBCDTime(CString text)
{
    return addfile::TimeTextForName(text);
}

int WvLRITData::MakeBCDCode(CString text, char out[8])
{
    return addfile::PackBcdTime(text, reinterpret_cast<uint8_t*>(out)) ? 1 : 0;
}

int WvLRITData::MakeChecksum(const char* bytes, int length, uint32_t& sum)
{
    sum = addfile::Checksum(reinterpret_cast<const uint8_t*>(bytes),
                            length > 0 ? static_cast<size_t>(length) : 0);
    return 1;
}
