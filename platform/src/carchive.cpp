/*
 * Moves scalar values between memory and a CFile in a fixed little-endian layout, and supplies a
 * CFile that keeps its bytes in a vector. Stored values pass through put() to Write(), loaded ones
 * come back through Read() to take(), and floating-point values travel as their bit patterns. The
 * direction is fixed at construction, and a call against it throws. Exceptions are thrown as
 * pointers, so handlers must catch CArchiveException*.
 */
#include "platform/carchive.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by m_cause: the order must follow the cause values, and each %s marks where the file
// name goes.
constexpr std::array<const char*, 8> kArchiveCauseTexts{
    "No error occurred.",
    "An unknown error occurred while accessing %s.",
    "An attempt was made to write to %s while it was being loaded.",
    "An attempt was made to access %s past its end.",
    "An attempt was made to read from %s while it was being stored.",
    "%s has an invalid format.",
    "An unexpected object was encountered while reading %s.",
    "An object in %s has an invalid schema.",
};

}  // namespace

// ---- CArchiveException ----

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // A cause outside 0 to 7 takes the generic text instead of indexing past the table.
    size_t cause = (m_cause >= 0 && static_cast<size_t>(m_cause) < kArchiveCauseTexts.size())
                       ? static_cast<size_t>(m_cause)
                       : static_cast<size_t>(genericException);
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text(kArchiveCauseTexts[cause]);
    // Replaced as text, not used as a format, so a percent sign in a file name prints unchanged.
    text.Replace("%s", name);
    std::snprintf(lpszError, nMaxError, "%s", text.GetString());
    return TRUE;
}

// ---- CArchive ----

CArchive::CArchive(CFile* pFile, UINT nMode) : m_file(pFile), m_loading((nMode & load) != 0) {}

void CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!m_loading)
        throw new CArchiveException(CArchiveException::writeOnly, m_file->GetFilePath());
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // One read may deliver less than asked, so it repeats until nMax bytes are in. On an early
    // end, the bytes already read stay in lpBuf.
    while (done < nMax) {
        UINT n = m_file->Read(out + done, nMax - done);
        if (n == 0)
            throw new CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
        done += n;
    }
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (m_loading)
        throw new CArchiveException(CArchiveException::readOnly, m_file->GetFilePath());
    m_file->Write(lpBuf, nMax);
}

// Lowest byte first whatever the host's order: 0x1234 with size 2 writes 0x34, then 0x12. size
// must not exceed 8.
CArchive& CArchive::put(uint64_t bits, UINT size)
{
    BYTE bytes[8];
    for (UINT i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
    Write(bytes, size);
    return *this;
}

// Bits above size bytes come back zero, not sign-extended.
uint64_t CArchive::take(UINT size)
{
    BYTE bytes[8];
    Read(bytes, size);
    uint64_t bits = 0;
    for (UINT i = 0; i < size; ++i)
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return bits;
}

CArchive& CArchive::operator<<(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return put(bits, 4);
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return put(bits, 8);
}

CArchive& CArchive::operator>>(float& v)
{
    auto bits = static_cast<uint32_t>(take(4));
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    uint64_t bits = take(8);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// ---- CMemFile ----

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(const BYTE* lpBuffer, UINT nBufferSize) : m_data(lpBuffer, lpBuffer + nBufferSize) {}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Seek() may leave the position past the end, where a plain subtraction would wrap around.
    size_t left = m_position < m_data.size() ? m_data.size() - m_position : 0;
    size_t n = std::min<size_t>(nCount, left);
    if (n > 0)
        std::memcpy(lpBuf, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

// Overwrites in place and grows only as needed. With 4 bytes held and the position at 6, writing 2
// gives 8 bytes, bytes 4 and 5 being zero.
void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_position + nCount > m_data.size())
        m_data.resize(m_position + nCount);
    if (nCount > 0)
        std::memcpy(m_data.data() + m_position, lpBuf, nCount);
    m_position += nCount;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // Any nFrom other than begin or current counts from the end.
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_position)
                                                          : static_cast<LONGLONG>(m_data.size());
    if (base + lOff < 0)
        CFileException::ThrowErrno(EINVAL, GetFilePath());
    m_position = static_cast<size_t>(base + lOff);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    m_data.resize(static_cast<size_t>(dwNewLen));
    // Shrinking pulls the position back to the new end; growing leaves it alone.
    m_position = std::min(m_position, m_data.size());
}

// The contents are discarded, so a later Read() returns 0.
void CMemFile::Close()
{
    m_data.clear();
    m_position = 0;
}
