// A scratch file of raw elements of T (the system uses float), for work
// that does not fit in memory at once: opened on a file that
// WvUtil::MakeTempFile made (an unguessable name in a folder of the
// caller's), read and written by element position, and removed when the
// object goes when it was opened so.
#pragma once

#include "platform/afx.h"
#include "platform/cfile.h"
#include "platform/tempfile.h"

#include <cstdio>

template <class T>
class WvMemFile {
public:
    WvMemFile() = default;
    WvMemFile(const WvMemFile&) = delete;
    WvMemFile& operator=(const WvMemFile&) = delete;
    // Closes the file, and removes it when it was opened with removeOnClose;
    // a file that cannot be removed is left, as nobody is left to tell.
    ~WvMemFile()
    {
        Close();
        if (m_bRemove && !m_strPath.IsEmpty()) {
            try {
                CFile::Remove(m_strPath);
            } catch (CFileException* e) {
                e->Delete();
            }
        }
    }

    // Opens path with an fopen mode ("wb+"); an open file is closed first.
    // 0 for an empty path or mode, and with the error text when the file
    // cannot be opened (only a scratch file of this user's is).
    int Open(CString path, CString mode, int removeOnClose)
    {
        if (path.IsEmpty() || mode.IsEmpty())
            return 0;
        Close();
        m_pStream = platform::OpenTempStream(path.str(), mode.GetString());
        // A file that did not open is not this object's to remove.
        m_bRemove = m_pStream != nullptr ? removeOnClose : 0;
        m_strPath = path;
        if (m_pStream == nullptr) {
            m_strError.Format("file open error. [file=%s]", path.GetString());
            return 0;
        }
        return 1;
    }
    // count elements at element position (-1: where the last transfer
    // ended); the number transferred, 0 without a file or buffer.
    int Read(T* buffer, int position, int count)
    {
        if (!Ready(buffer, position, count))
            return 0;
        return static_cast<int>(std::fread(buffer, sizeof(T), static_cast<size_t>(count), m_pStream));
    }
    int Write(const T* data, int position, int count)
    {
        if (!Ready(data, position, count))
            return 0;
        return static_cast<int>(std::fwrite(data, sizeof(T), static_cast<size_t>(count), m_pStream));
    }
    // To element position from the start: 0 when there, -1 without a file,
    // another value with the error text when the seek failed.
    int Seek(int position)
    {
        if (m_pStream == nullptr)
            return -1;
        const int result = std::fseek(m_pStream, static_cast<long>(position) * static_cast<long>(sizeof(T)), SEEK_SET);
        if (result != 0)
            m_strError.Format("file seek error. [file=%s]", m_strPath.GetString());
        return result;
    }
    void Close()
    {
        if (m_pStream != nullptr)
            std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    CString GetLastError() const { return m_strError; }

private:
    bool Ready(const void* buffer, int position, int count)
    {
        return m_pStream != nullptr && buffer != nullptr && count > 0 && (position == -1 || Seek(position) == 0);
    }

    FILE* m_pStream = nullptr;
    int m_bRemove = 0;
    CString m_strPath;
    CString m_strError;
};
