// A diagnostic text file of the library (the L0C, slot and table dumps)
// written whole or not at all: printed into a staged file beside the target,
// put in place by Close.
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
    // One text line of count values, each followed by a comma: "%d," of the
    // samples, "%g," of the values or "%d," of their integer parts. Formats
    // into a fixed buffer: a slot's millions of values allocate nothing.
    void PrintLine(const WORD* values, int count);
    void PrintLine(const float* values, int count, bool asInteger);
    // 1 when every line reached the staged file, which is then ready to be
    // put in place (by Close, or with others of a set through Staged());
    // else 0 with a log line.
    int Finish();
    platform::StagedFile& Staged() { return m_Staged; }
    // 1 when every line reached the file and it is in place; else 0 with a
    // log line, the target untouched.
    int Close();

private:
    template <typename Format>
    void Line(int count, Format format);

    CString m_Path;
    platform::StagedFile m_Staged;
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
};
