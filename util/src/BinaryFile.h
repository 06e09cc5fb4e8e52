// Whole-file reads and writes, and owned C file handles, for the library's
// own file formats.
#pragma once

#include "platform/afx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace binaryfile {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

inline UniqueFile OpenFile(const CString& path, const char* mode)
{
    return UniqueFile(std::fopen(path, mode));
}

// Replaces the file with the bytes, whole or not at all: 0, or the errno
// value of the failure (EINVAL for an empty path).
int WriteWhole(const CString& path, const void* data, size_t n);

enum class ReadResult { ok, cannotOpen, noMemory };

// Reads the whole file; length receives its size even when it does not fit
// in memory. A read error counts as cannotOpen.
ReadResult ReadWhole(const CString& path, std::vector<uint8_t>& out, uint64_t& length);

}  // namespace binaryfile
