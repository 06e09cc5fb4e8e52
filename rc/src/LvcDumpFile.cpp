/*
 * Formats text into a stdio stream laid over a staged file. A failed write is only remembered in
 * m_Failed, and without a stream printing does nothing, so callers may print without checking.
 * Finish turns both cases into one result, and Close commits the staged file only when that result
 * is good.
 */
#include "LvcDumpFile.h"

#include "WvRC/WvRC.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <unistd.h>

namespace {

// "%d" of the integer part, saturated at the ends of int (0 for a non-number).
int IntegerPart(float v)
{
    if (std::isnan(v))
        return 0;
    // 2147483648 is exact as a float while INT_MAX is not, and casting a value beyond int would be
    // undefined. In range the fraction is dropped: -2.7 gives -2.
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

LvcDumpFile::LvcDumpFile(const CString& path) : m_Path(path), m_Staged(path.GetString())
{
    if (m_Staged.Error() == 0) {
        // The stream gets a duplicate descriptor, so fclose in Finish leaves the staged file's own
        // one open for the commit.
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

template <typename Format>
void LvcDumpFile::Line(int count, Format format)
{
    if (!m_File)
        return;
    // Room for the longest value ("-1.17549e-38" or an int), its comma and
    // the line feed.
    constexpr int kValueMax = 24;
    char chunk[8192];
    char* at = chunk;
    for (int i = 0; i < count; ++i) {
        // At least 25 bytes are free when a value is formatted: 23 for its text, one for the comma
        // and one for the line feed after the loop.
        if (chunk + sizeof chunk - at <= kValueMax) {
            m_Failed |= std::fwrite(chunk, 1, static_cast<size_t>(at - chunk), m_File) != static_cast<size_t>(at - chunk);
            at = chunk;
        }
        at = format(i, at, at + kValueMax - 1);
        *at++ = ',';
    }
    *at++ = '\n';
    m_Failed |= std::fwrite(chunk, 1, static_cast<size_t>(at - chunk), m_File) != static_cast<size_t>(at - chunk);
}

void LvcDumpFile::PrintLine(const WORD* values, int count)
{
    Line(count, [values](int i, char* first, char* last) { return std::to_chars(first, last, values[i]).ptr; });
}

void LvcDumpFile::PrintLine(const float* values, int count, bool asInteger)
{
    if (asInteger) {
        Line(count, [values](int i, char* first, char* last) {
            return std::to_chars(first, last, IntegerPart(values[i])).ptr;
        });
    } else {
        // to_chars with the general format and precision 6 is printf's "%g".
        Line(count, [values](int i, char* first, char* last) {
            return std::to_chars(first, last, values[i], std::chars_format::general, 6).ptr;
        });
    }
}

int LvcDumpFile::Finish()
{
    bool ok = m_File && !m_Failed;
    if (m_File) {
        // fclose stands first so that it runs even after a failed print; it flushes the last
        // buffered text, so a full disk may show only here.
        ok = std::fclose(m_File) == 0 && ok;
        m_File = nullptr;
    }
    if (!ok) {
        WvRCPrintLog("Failed to write dump file. [file=%s]", m_Path.GetString());
        return 0;
    }
    return 1;
}

int LvcDumpFile::Close()
{
    if (!Finish())
        return 0;
    if (m_Staged.Commit() != 0) {
        WvRCPrintLog("Failed to write dump file. [file=%s]", m_Path.GetString());
        return 0;
    }
    return 1;
}
