// A data file of one slot (pixel or auxiliary file), opened for reading at
// 64-bit offsets. The one reader of slot data files: the viewer's slot
// classes and the radiometric correction both read through it, so both see
// the same refusal of what is not a regular file and the same size.
#pragma once

#include "platform/afx.h"
#include "platform/inputfile.h"

#include <cstdint>

class SlotPixelFile
{
public:
    // Opens a regular file; false (the reason in the last error) otherwise.
    bool Open(const CString& path);
    // Why Open failed, the path named: "<path> is not a regular file".
    std::string Message() const { return m_file.Message(); }
    int64_t Size() const { return m_file.Size(); }
    // Reads exactly bytes bytes at offset; false when the file ends first.
    bool ReadAt(int64_t offset, void* out, int64_t bytes) const;

private:
    platform::InputFile m_file;
};
