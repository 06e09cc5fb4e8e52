// A diagnostic text file written whole or not at all: printed into a staged
// file beside the target, put in place by Close.
#pragma once

#include "platform/afx.h"
#include "platform/atomicfile.h"

#include <cstdio>

class LvcDumpFile {
public:
    explicit LvcDumpFile(const CString& path);
    ~LvcDumpFile();
    LvcDumpFile(const LvcDumpFile&) = delete;
    LvcDumpFile& operator=(const LvcDumpFile&) = delete;

    bool IsOpen() const { return m_File != nullptr; }
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 1 when every line reached the file and it is in place; else 0 with a
    // log line, the target untouched.
    int Close();

private:
    CString m_Path;
    platform::StagedFile m_Staged;
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
};
