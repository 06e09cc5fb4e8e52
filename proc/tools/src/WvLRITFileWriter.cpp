/*
 * Wraps an image file in an LRIT header and a trailing checksum and writes the result as a new
 * file. The constructor builds the target path and fills the header apart from the total length,
 * which depends on the image. Write reads the image, sets that length, joins the parts and stores
 * them in one atomic step; on failure it returns 0 and records the reason as the last error.
 */
#include "WvProc/WvLRITFileWriter.h"

#include "WvUtil/WvLRITData.h"
#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace {

void PutBE32(uint8_t* p, uint32_t v)
{
    // Highest byte first, whatever the machine's own order: 288 is stored as 0, 0, 1, 32.
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void PutText(uint8_t* p, const char* text, size_t width)
{
    // Longer text is cut at the width; shorter text leaves the rest of the field as it was, and no
    // terminator is written.
    const size_t n = std::min(width, std::strlen(text));
    std::memcpy(p, text, n);
}

}  // namespace

WvLRITFileWriter::WvLRITFileWriter(CString lritFolder, CString imagePath, CTime time, int /*index*/, int channel)
    : m_strImagePath(imagePath)
{
    // Only the low 8 bits count, so channel 258 is treated as 2.
    const unsigned char code = static_cast<unsigned char>(channel & 0xFF);
    m_strPath = lritFolder + "/" + WvLRITData::MakeLRITFileName(code, time, 0);
    PutText(m_header, "ARDE    ", 8);
    PutText(m_header + 8, "VEXA", 8);
    CString digits;
    digits.Format("%02d", static_cast<int>(code));
    PutText(m_header + 16, digits, 2);
    PutText(m_header + 18, "00", 2);
    PutText(m_header + 20, "00", 2);
    PutBE32(m_header + 22, 288);
    // The 16 digits always pack; the length word is set by Write.
    WvLRITData::MakeBCDCode(WvLRITData::GetTimeString(&time), reinterpret_cast<char*>(m_header + 30));
}

int WvLRITFileWriter::Write()
{
    std::string image;
    std::string why;
    if (platform::ReadWholeFile(m_strImagePath.str(), &image, platform::limits::kImageBytes, &why) != 0) {
        WvUtil_SetLastError("Cannot read the image: %s", why.c_str());
        return 0;
    }
    // The length word and the checksum's int length both bound the image.
    if (image.size() > static_cast<size_t>(std::numeric_limits<int>::max()) - kHeaderSize) {
        WvUtil_SetLastError("The image %s is too large for an LRIT file", m_strImagePath.GetString());
        return 0;
    }
    PutBE32(m_header + 26, static_cast<uint32_t>(image.size() + kHeaderSize));
    std::string file;
    file.reserve(image.size() + kHeaderSize);
    file.append(reinterpret_cast<const char*>(m_header), kHeaderBytes);
    file.append(image);
    // Runs after the length word is set and before the checksum is appended, so it covers the
    // final header and the image but not itself.
    WvLRITData::MakeChecksum(file.data(), static_cast<int>(file.size()), m_nCheck);
    uint8_t check[4];
    PutBE32(check, m_nCheck);
    file.append(reinterpret_cast<const char*>(check), sizeof check);
    if (const int error = platform::WriteFileAtomically(m_strPath.str(), file); error != 0) {
        WvUtil_SetLastError("Cannot write the LRIT file %s: %s", m_strPath.GetString(),
                            platform::WriteFailureReason(m_strPath.str(), error).c_str());
        return 0;
    }
    return 1;
}
