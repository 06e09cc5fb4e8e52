// Integer lists and typed 2-D arrays as text files.
#include "WvUtil/WvUtil.h"

#include "BinaryFile.h"
#include "NumberText.h"

#include "platform/atomicfile.h"
#include "platform/messagebox.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace {

// ---- element codecs of the typed text files ----

template <class T>
T Load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

template <class T>
void AppendInteger(const unsigned char* p, std::string& out)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, Load<T>(p)).ptr;
    out.append(text, end);
}

// Integers keep the low bits of what was read, so both the unsigned text
// and the two's-complement text of a value read back to it.
template <class T>
void ParseInteger(const char* token, unsigned char* p)
{
    constexpr bool isUnsigned64 = sizeof(T) == 8 && std::is_unsigned_v<T>;
    const unsigned long long bits = isUnsigned64 ? std::strtoull(token, nullptr, 10)
                                                 : static_cast<unsigned long long>(
                                                       std::strtoll(token, nullptr, 10));
    Store(p, static_cast<T>(bits));
}

void AppendFloat(const unsigned char* p, std::string& out)
{
    out += numbertext::FloatFixed(Load<float>(p)).str();
}

void ParseFloat(const char* token, unsigned char* p)
{
    Store(p, static_cast<float>(std::atof(token)));
}

void AppendDouble(const unsigned char* p, std::string& out)
{
    out += numbertext::Double(Load<double>(p)).str();
}

void ParseDouble(const char* token, unsigned char* p)
{
    Store(p, std::atof(token));
}

void AppendDumpFloat(const unsigned char* p, std::string& out)
{
    out += numbertext::Float(Load<float>(p)).str();
}

struct ElementCodec {
    size_t size;
    void (*append)(const unsigned char* p, std::string& out);
    void (*parse)(const char* token, unsigned char* p);
};

// Indexed by tagTALV_VARTYPE_E; row 0 is no type.
constexpr ElementCodec kCodecs[] = {
    {0, nullptr, nullptr},
    {1, AppendInteger<int8_t>, ParseInteger<int8_t>},
    {1, AppendInteger<uint8_t>, ParseInteger<uint8_t>},
    {2, AppendInteger<int16_t>, ParseInteger<int16_t>},
    {2, AppendInteger<uint16_t>, ParseInteger<uint16_t>},
    {4, AppendInteger<int32_t>, ParseInteger<int32_t>},
    {4, AppendInteger<uint32_t>, ParseInteger<uint32_t>},
    {8, AppendInteger<int64_t>, ParseInteger<int64_t>},
    {8, AppendInteger<uint64_t>, ParseInteger<uint64_t>},
    {4, AppendFloat, ParseFloat},
    {8, AppendDouble, ParseDouble},
};

const ElementCodec* CodecOf(tagTALV_VARTYPE_E type)
{
    const int index = static_cast<int>(type);
    return index >= 1 && index < static_cast<int>(std::size(kCodecs)) ? &kCodecs[index] : nullptr;
}

void ReportFileError(int error, const CString& file)
{
    CFileException ex;
    ex.SetFromErrno(error, file);
    ex.ReportError();
}

// Rows of size.cx elements, the delimiter between them, "\n" after each row.
int ExportRows(const CString& file, const unsigned char* data, const ElementCodec& codec,
               CSize size, const CString& delimiter)
{
    std::string text;
    for (LONG row = 0; row < size.cy; ++row) {
        for (LONG col = 0; col < size.cx; ++col) {
            const size_t index = static_cast<size_t>(row) * static_cast<size_t>(size.cx) +
                                 static_cast<size_t>(col);
            codec.append(data + index * codec.size, text);
            if (col + 1 < size.cx)
                text += delimiter.str();
        }
        if (size.cx > 0)
            text += '\n';
    }
    const int error = platform::WriteFileAtomically(file.str(), text);
    if (error != 0) {
        WvUtil_SetLastError("Unable to export data. [file:%s]", static_cast<const char*>(file));
        // The system's own words: "disk full" alone hides a quota or a size limit.
        platform::MessageBox("Unable to export data\n" + platform::WriteFailureText(file.str(), error), {},
                             MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

}  // namespace

int WvUtil::Dump(CString file, const float* values, CSize size, CString delimiter)
{
    if (!values) {
        WvUtil_SetLastError("Unable to export data. [file:%s]", static_cast<const char*>(file));
        return 0;
    }
    const ElementCodec dumpCodec{sizeof(float), AppendDumpFloat, nullptr};
    return ExportRows(file, reinterpret_cast<const unsigned char*>(values), dumpCodec, size,
                      delimiter);
}

int WvUtil::Export(CString file, const void* data, tagTALV_VARTYPE_E type, CSize size,
                   CString delimiter)
{
    const ElementCodec* codec = CodecOf(type);
    if (!codec || !data) {
        WvUtil_SetLastError("Unable to export data. [file:%s]", static_cast<const char*>(file));
        return 0;
    }
    return ExportRows(file, static_cast<const unsigned char*>(data), *codec, size, delimiter);
}

int WvUtil::Import(CString file, void* data, tagTALV_VARTYPE_E type, int count,
                   CString delimiter)
{
    const ElementCodec* codec = CodecOf(type);
    if (!codec || !data) {
        WvUtil_SetLastError("Unable to import data. [file:%s]", static_cast<const char*>(file));
        return 0;
    }
    CString why;
    binaryfile::UniqueFile f = binaryfile::OpenFile(file, &why);
    if (!f) {
        // What is no regular file is named as such; the rest as the system says.
        if (errno == EINVAL)
            WvUtil::AfxMessageBox("%s", why.GetString());
        else
            ReportFileError(errno, file);
        return 0;
    }

    // Tokens end at the delimiter characters and at line ends; runs of
    // separators count as one.
    const std::string separators = delimiter.str() + "\r\n";
    unsigned char* out = static_cast<unsigned char*>(data);
    long long index = 0;
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, f.get()) >= 0) {
        char* state = nullptr;
        for (char* token = strtok_r(line, separators.c_str(), &state); token;
             token = strtok_r(nullptr, separators.c_str(), &state)) {
            if (index < count)
                codec->parse(token, out + static_cast<size_t>(index) * codec->size);
            ++index;
        }
    }
    std::free(line);
    if (std::ferror(f.get())) {
        WvUtil_SetLastError("Unable to import data. [file:%s]", static_cast<const char*>(file));
        return 0;
    }
    return 1;
}

int WvUtil::Export(CString file, const CArray<int>& values)
{
    std::string text = "count=" + std::to_string(values.GetSize()) + "\n";
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        text += std::to_string(values[i]) + "\n";
    if (platform::WriteFileAtomically(file.str(), text) != 0) {
        WvUtil_SetLastError("Could not open file [file:%s]", static_cast<const char*>(file));
        return 0;
    }
    return 1;
}

int WvUtil::Import(CString file, CArray<int>& values)
{
    const platform::InputFile held(file.str());
    std::string text;
    if (const int rc = held.Open() ? held.ReadAll(&text, platform::limits::kTableBytes) : held.Error(); rc != 0) {
        // A missing file says no more; anything else adds why (a pipe, a folder, its size).
        const std::string why =
            rc == ENOENT ? std::string() : " " + held.ReadFailure(rc, platform::limits::kTableBytes);
        WvUtil_SetLastError("Could not open file [file:%s]%s", static_cast<const char*>(file), why.c_str());
        return 0;
    }
    // Without the count line the list is empty; reading stops at the end of
    // the file or at the first text that is not an int.
    const char* p = text.c_str();
    char* end = nullptr;
    long long count = 0;
    if (std::strncmp(p, "count=", 6) == 0) {
        count = std::strtoll(p + 6, &end, 10);
        p = end;
    }
    for (long long i = 0; i < count; ++i) {
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            break;
        values.Add(static_cast<int>(v));
        p = end;
    }
    return 1;
}
