// Raw array files of the dust retrieval (its tables, and arrays kept for
// inspection): the elements of one float array as little-endian IEEE-754 32-bit
// values, first index fastest, no header. The size must be exactly the
// element count x 4; the reader knows the dimensions.
//
// Every failure is told through WvDustLog and left as the last error,
// both naming the file; the functions return 1 on success, else 0.
#pragma once

#include "WvProc/WvArrayIDL.h"

#include <platform/cstring.h>

// Reads the file into the valid array, whose element count the file size
// must match; nothing is read from a file of another size.
int ArrayReadBin(WvArrayIDL<float>* array, CString path);
// Checks the file's size against the dimensions first, then creates the
// array and reads it, so a wrong file never costs an allocation.
int ArrayCreateReadBin(WvArrayIDL<float>* array, int rank, const int* dims, CString path);
// Writes the valid array as the whole file (or leaves the file as it was).
int ArrayWriteBin(const WvArrayIDL<float>* array, CString path);
// Text dump for diagnostics: "%f," per element, a line break before every
// element whose flat index is a non-zero multiple of the line length (d0
// for a 2-D array, else 100), no line break at the end.
int ArrayWriteASC(const WvArrayIDL<float>* array, CString path);
