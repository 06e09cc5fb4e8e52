#include "LvcDumpFile.h"

#include "WvRC/WvRC.h"

#include <cstdarg>
#include <unistd.h>

LvcDumpFile::LvcDumpFile(const CString& path) : m_Path(path), m_Staged(path.GetString())
{
    if (m_Staged.Error() == 0) {
        const int fd = dup(m_Staged.Descriptor());
        if (fd >= 0 && !(m_File = fdopen(fd, "w")))
            close(fd);
    }
}

LvcDumpFile::~LvcDumpFile()
{
    if (m_File)
        std::fclose(m_File);
}

void LvcDumpFile::Print(const char* format, ...)
{
    if (!m_File)
        return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(m_File, format, args) < 0)
        m_Failed = true;
    va_end(args);
}

int LvcDumpFile::Close()
{
    bool ok = m_File && !m_Failed;
    if (m_File) {
        ok = std::fclose(m_File) == 0 && ok;
        m_File = nullptr;
    }
    if (!ok || m_Staged.Commit() != 0) {
        WvRCPrintLog("Failed to write dump file. [file=%s]", m_Path.GetString());
        return 0;
    }
    return 1;
}
