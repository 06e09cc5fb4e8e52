#include "WvSlot/SlotPixelFile.h"

#include "WvUtil/WvLastError.h"

bool SlotPixelFile::Open(const CString& path)
{
    // A pipe or device would wait or never end; only a plain file has a
    // size the header can be checked against.
    m_file = platform::InputFile(path.str());
    if (!m_file.Open()) {
        WvUtil_SetLastError("slot pixel file %s", m_file.Message().c_str());
        return false;
    }
    return true;
}

bool SlotPixelFile::ReadAt(int64_t offset, void* out, int64_t bytes) const
{
    return bytes >= 0 && m_file.ReadAt(offset, out, static_cast<size_t>(bytes)) == 0;
}
