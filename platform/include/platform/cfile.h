// CFile, CStdioFile and CFileFind with MFC semantics over POSIX files.
// As in MFC, the throwing operations (the opening constructors, Read, Write,
// Seek, SetLength, Flush, Remove, Rename) throw a heap CFileException* that
// the catcher releases with Delete(); Open reports through its result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/cobject.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/wintypes.h"

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszArchiveName = nullptr);

    // Fills the exception from an errno value and the file concerned.
    void SetFromErrno(int errnoValue, const char* lpszFileName);
    static int ErrnoToException(int errnoValue);
    // Throws a heap exception for errnoValue and the file.
    [[noreturn]] static void ThrowErrno(int errnoValue, const char* lpszFileName = nullptr);

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;  // errno of the failed call, -1 when none
    CString m_strFileName;
};

struct CFileStatus
{
    CTime m_ctime;          // last status change (creation on Windows)
    CTime m_mtime;          // last modification
    CTime m_atime;          // last access
    ULONGLONG m_size = 0;   // bytes
    BYTE m_attribute = 0;   // CFile::Attribute flags
    char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute : BYTE
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };

    static constexpr int hFileNull = -1;

    CFile();
    // Wraps an open descriptor; only Close or Abort close it.
    explicit CFile(int hFile);
    // Opens or throws CFileException*.
    CFile(const char* lpszFileName, UINT nOpenFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // FALSE on failure, with the cause in *pError when given. The share flags
    // are accepted and not enforced (POSIX has no mandatory sharing modes).
    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual void Close();
    // Closes without throwing, for clean-up after a failure.
    virtual void Abort();

    // Reads up to nCount bytes; fewer (0 at the end) only at end of file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();

    virtual CString GetFileName() const;   // name with extension
    virtual CString GetFileTitle() const;  // name without extension
    virtual CString GetFilePath() const;   // as given to Open
    virtual void SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

    BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when the file does not exist or cannot be examined.
    static BOOL GetStatus(const char* lpszFileName, CFileStatus& rStatus);
    // Replaces an existing target atomically (Windows refused
    // to, which left stale outputs behind a failed rename).
    static void Rename(const char* lpszOldName, const char* lpszNewName);
    static void Remove(const char* lpszFileName);

    int m_hFile = hFileNull;

protected:
    CString m_strFileName;
    bool m_bCloseOnDelete = false;
};

// Buffered text or binary file. ReadString removes the line end ("\n" or
// "\r\n"); WriteString writes the text as it stands, so lines end in "\n".
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    // Wraps an open stream; only Close or Abort close it.
    explicit CStdioFile(FILE* pOpenStream);
    CStdioFile(const char* lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void Flush() override;

    // Next line without its line end; FALSE at end of file with nothing read.
    BOOL ReadString(CString& rString);
    // MFC form: at most nMax - 1 characters, the "\n" kept as MFC keeps it;
    // null at end of file.
    char* ReadString(char* lpsz, UINT nMax);
    void WriteString(const char* lpsz);

    FILE* m_pStream = nullptr;
};

// Directory search: FindFile takes a pattern with '*' and '?' in its last
// part, case-sensitive; as on Windows a trailing ".*" also
// matches names without an extension ("*.*" matches every name, "." and ".."
// included), and either '/' or '\' separates folders. The matches are
// delivered in name order; the root is made absolute, so GetFilePath is a
// full path. As in MFC, FindNextFile must be called before the first match is
// examined and returns FALSE once the match it moved to is the last.
class CFileFind : public CObject
{
public:
    CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    ~CFileFind() override;

    BOOL FindFile(const char* pstrName = nullptr, DWORD dwUnused = 0);
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const;
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& refTime) const;

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    BOOL IsReadOnly() const;
    BOOL IsHidden() const;  // a name starting with '.', other than "." and ".."

private:
    struct State;
    std::unique_ptr<State> m_state;
};
