// Whole-file reads and writes, and owned C file handles, for the library's
// own file formats.
#pragma once

#include "platform/afx.h"
#include "platform/inputfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace binaryfile {

using UniqueFile = platform::InputStream;

// A stream over the regular file at path, opened without waiting; null
// with errno set, and the reason ("<path> is not a regular file", ...) in
// *why when given.
UniqueFile OpenFile(const CString& path, CString* why = nullptr);

// Replaces the file with the bytes, whole or not at all: 0, or the errno
// value of the failure (EINVAL for an empty path).
int WriteWhole(const CString& path, const void* data, size_t n);

enum class ReadResult { ok, cannotOpen, noMemory };

// Reads the whole file; length receives its size even when it does not fit
// in memory. A read error counts as cannotOpen.
ReadResult ReadWhole(const CString& path, std::vector<uint8_t>& out, uint64_t& length);

}  // namespace binaryfile
