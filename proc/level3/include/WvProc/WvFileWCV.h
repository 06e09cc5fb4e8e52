// Water-current-vector files: numbered frames, each naming its two source
// scenes and listing its vectors, in a text form (0) or a little-endian
// binary form (1).
//
// Text:   "FRAME_NUMBER = <frames>", then per frame "FRAME_NUMBER = <k>",
//         "LINE_COUNT = <n>", "SECTION1 = <name>", "SECTION2 = <name>" and
//         n lines of seven "%e" numbers.
// Binary: int32 frames, then per frame int32 k, int32 n, two 100-byte
//         zero-padded names and n times seven float32.
// The seven numbers: origin lon, lat, target lon, lat, azimuth, velocity,
// correlation.
//
// A file being written appears whole at Close, and not at all when a write
// failed or the object goes without Close.
#pragma once

#include "WvProc/WvDataWCV.h"

#include "platform/afx.h"

#include <cstdio>
#include <memory>

namespace platform {
class StagedFile;
}

class WvFileWCV {
public:
    using VectorList = CTypedPtrList<CPtrList, WvDataWCV*>;
    enum { kText = 0, kBinary = 1 };

    WvFileWCV();
    ~WvFileWCV();
    WvFileWCV(const WvFileWCV&) = delete;
    WvFileWCV& operator=(const WvFileWCV&) = delete;

    // Starts a file of frameCount frames and writes its header. 1 or 0.
    int Create(CString path, int frameCount, int form);
    // Opens a file for reading; nothing is read yet. 1 or 0.
    int Open(CString path, int form);
    // Writes frame 1 .. frame count; the list is not changed. 1 or 0.
    int Write(int frame, VectorList* vectors, CString section1, CString section2);
    // Reads the frame numbered `frame` (sequential 0) or the next one
    // (sequential != 0, binary form; its number goes to `frame`), appending
    // a new record per vector that the caller owns. A failure closes the file.
    int Read(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential);
    // Closes the file; a file being written is put in place, 0 when it
    // could not be or a write before failed. The destructor closes a file
    // being read and drops one being written.
    int Close();

    CString GetFileName() const { return m_strPath; }
    int GetLineCount() const { return m_nLineCount; }
    CString GetSection1Name() const { return m_strSection1; }
    CString GetSection2Name() const { return m_strSection2; }
    float GetMinVelocity() const { return m_fMinVelocity; }
    float GetMaxVelocity() const { return m_fMaxVelocity; }

protected:
    int WriteASC(int frame, VectorList* vectors, CString section1, CString section2);
    int WriteBIN(int frame, VectorList* vectors, CString section1, CString section2);
    int ReadASC(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential);
    int ReadBIN(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential);

private:
    int ReadFrame(VectorList* vectors, const CString& section1, const CString& section2, int count);
    void Keep(int count, const CString& section1, const CString& section2, const VectorList* vectors,
              POSITION first);

    FILE* m_pFile = nullptr;
    std::unique_ptr<platform::StagedFile> m_pStaged;  // while writing
    bool m_bWriteFailed = false;
    CString m_strPath;
    int m_nForm = kText;
    int m_nFrameCount = 0;
    int m_nLineCount = 0;
    CString m_strSection1;
    CString m_strSection2;
    float m_fMinVelocity = 0.0f;
    float m_fMaxVelocity = 0.0f;
};
