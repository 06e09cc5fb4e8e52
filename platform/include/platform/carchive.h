// CArchive and CMemFile: the binary stream that CObject::Serialize writes
// to and reads from. Every value goes out little-endian with its own fixed
// width and no padding, whatever the machine, so an archive written here
// reads the same everywhere. A short read throws a heap CArchiveException*
// (endOfFile) that the catcher releases with Delete(), as in MFC.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cfile.h"

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// Writes through to the file at once (Flush and Close have nothing left to
// do but are kept for the callers' MFC shape). The file stays the caller's.
class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1
    };

    CArchive(CFile* pFile, UINT nMode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_loading; }
    BOOL IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }
    void Flush() {}
    void Close() {}

    // Whole or a throw: Read fails with endOfFile when fewer bytes are left,
    // a storing archive refuses Read (writeOnly) and a loading one Write
    // (readOnly).
    void Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    CArchive& operator<<(uint8_t v) { return put(v, 1); }
    CArchive& operator<<(int16_t v) { return put(static_cast<uint16_t>(v), 2); }
    CArchive& operator<<(uint16_t v) { return put(v, 2); }
    CArchive& operator<<(int32_t v) { return put(static_cast<uint32_t>(v), 4); }
    CArchive& operator<<(uint32_t v) { return put(v, 4); }
    CArchive& operator<<(int64_t v) { return put(static_cast<uint64_t>(v), 8); }
    CArchive& operator<<(uint64_t v) { return put(v, 8); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);

    CArchive& operator>>(uint8_t& v) { return get(v); }
    CArchive& operator>>(int16_t& v) { return get(v); }
    CArchive& operator>>(uint16_t& v) { return get(v); }
    CArchive& operator>>(int32_t& v) { return get(v); }
    CArchive& operator>>(uint32_t& v) { return get(v); }
    CArchive& operator>>(int64_t& v) { return get(v); }
    CArchive& operator>>(uint64_t& v) { return get(v); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);

private:
    CArchive& put(uint64_t bits, UINT size);
    uint64_t take(UINT size);
    template <class T>
    CArchive& get(T& v)
    {
        v = static_cast<T>(take(sizeof(T)));
        return *this;
    }

    CFile* m_file;
    bool m_loading;
};

// A file in memory: grows on write, reads back what was written or the
// bytes it was made from (copied, so the caller's buffer stays its own).
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    CMemFile() = default;
    CMemFile(const BYTE* lpBuffer, UINT nBufferSize);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    // The whole content.
    const std::vector<BYTE>& GetData() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    size_t m_position = 0;
};
