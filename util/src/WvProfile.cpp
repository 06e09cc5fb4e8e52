#include "WvUtil/WvProfile.h"

#include "NumberText.h"

#include "WvUtil/WvLastError.h"
#include "platform/inputfile.h"
#include "platform/profile.h"

#include <cerrno>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kMissingInt = -12345;
constexpr const char* kMissingText = "_null_";
constexpr DWORD kTextBufferSize = 32768;

CString GetText(const CString& section, const CString& key, const char* defaultText,
                const CString& path)
{
    std::vector<char> buffer(kTextBufferSize, '\0');
    GetPrivateProfileString(section, key, defaultText, buffer.data(), kTextBufferSize, path);
    return CString(buffer.data());
}

CString Join(const CStringArray& values)
{
    CString text;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        if (i > 0)
            text += ",";
        text += values[i];
    }
    return text;
}

template <class T, class Format>
int WriteNumbers(WvProfile& profile, const CString& section, const CString& key,
                 const CArray<T>& values, Format format)
{
    if (values.GetSize() == 0)
        return 0;
    CStringArray texts;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        texts.Add(format(values[i]));
    return profile.WriteStringArray(section, key, texts);
}

template <class T, class Convert>
int ReadNumbers(WvProfile& profile, const CString& section, const CString& key,
                const CString& defaultText, CArray<T>& values, Convert convert)
{
    CStringArray texts;
    if (!profile.ReadStringArray(section, key, defaultText, texts))
        return 0;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        values.Add(convert(texts[i]));
    return 1;
}

}  // namespace

WvProfile::WvProfile() : m_writeDefault(0) {}

WvProfile::~WvProfile() = default;

int WvProfile::Create(CString path, int writeDefault)
{
    if (path.IsEmpty())
        return 0;
    // A pipe or a device would be neither read nor written; refused at once.
    if (const platform::InputFile file(path.str()); file.Error() == EINVAL || file.Error() == EISDIR) {
        WvUtil_SetLastError("%s", file.Message().c_str());
        return 0;
    }
    m_path = path;
    m_writeDefault = writeDefault;
    return 1;
}

CString WvProfile::GetProfileName() const
{
    return m_path;
}

bool WvProfile::ReadText(const CString& section, const CString& key, const CString& defaultText,
                         CString& text)
{
    // An unbound profile reads like a missing file and writes nothing.
    if (m_path.IsEmpty()) {
        text = defaultText;
        return false;
    }
    text = GetText(section, key, kMissingText, m_path);
    if (text != kMissingText)
        return true;
    // A written default is read back as the file now holds it.
    if (m_writeDefault && WriteString(section, key, defaultText))
        text = GetText(section, key, defaultText, m_path);
    else
        text = defaultText;
    return false;
}

int WvProfile::ReadInt(CString section, CString key, int defaultValue, int& value)
{
    if (m_path.IsEmpty())
        return 0;
    value = static_cast<int>(GetPrivateProfileInt(section, key, kMissingInt, m_path));
    if (value != kMissingInt)
        return 1;
    if (m_writeDefault && WriteInt(section, key, defaultValue))
        value = static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, m_path));
    else
        value = defaultValue;
    return 0;
}

int WvProfile::ReadDouble(CString section, CString key, double defaultValue, double& value)
{
    CString text;
    const bool present = ReadText(section, key, numbertext::Double(defaultValue), text);
    value = std::atof(text);
    return present ? 1 : 0;
}

int WvProfile::ReadString(CString section, CString key, CString defaultText, CString& value)
{
    return ReadText(section, key, defaultText, value) ? 1 : 0;
}

int WvProfile::ReadStringArray(CString section, CString key, CString defaultText,
                               CStringArray& values)
{
    CString text;
    ReadText(section, key, defaultText, text);
    if (text.IsEmpty())
        return 0;
    // Every comma separates two fields, so empty fields are kept.
    int start = 0;
    for (int comma; (comma = text.Find(',', start)) >= 0; start = comma + 1)
        values.Add(text.Mid(start, comma - start));
    values.Add(text.Mid(start));
    return 1;
}

int WvProfile::ReadIntArray(CString section, CString key, CString defaultText,
                            CArray<int>& values)
{
    return ReadNumbers(*this, section, key, defaultText, values,
                       [](const CString& t) { return std::atoi(t); });
}

int WvProfile::ReadFloatArray(CString section, CString key, CString defaultText,
                              CArray<float>& values)
{
    return ReadNumbers(*this, section, key, defaultText, values,
                       [](const CString& t) { return static_cast<float>(std::atof(t)); });
}

int WvProfile::ReadDoubleArray(CString section, CString key, CString defaultText,
                               CArray<double>& values)
{
    return ReadNumbers(*this, section, key, defaultText, values,
                       [](const CString& t) { return std::atof(t); });
}

int WvProfile::ReadBinary(CString section, CString key, unsigned char** data,
                          unsigned int* length)
{
    *data = nullptr;
    *length = 0;
    CString text;
    ReadString(section, key, CString(), text);
    const unsigned int n = static_cast<unsigned int>(text.GetLength()) / 2;
    if (n == 0 || text == kMissingText)
        return 0;
    const char* letters = text;
    unsigned char* bytes = new unsigned char[n];
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned low = static_cast<unsigned char>(letters[2 * i]) - 'A';
        const unsigned high = static_cast<unsigned char>(letters[2 * i + 1]) - 'A';
        bytes[i] = static_cast<unsigned char>(low + 16 * high);
    }
    *data = bytes;
    *length = n;
    return 1;
}

int WvProfile::WriteText(const CString& section, const CString& key, const CString& text)
{
    if (m_path.IsEmpty())
        return 0;
    return WritePrivateProfileString(section, key, text, m_path);
}

int WvProfile::WriteInt(CString section, CString key, int value)
{
    CString text;
    text.Format("%d", value);
    return WriteText(section, key, text);
}

int WvProfile::WriteDouble(CString section, CString key, double value)
{
    return WriteText(section, key, numbertext::Double(value));
}

int WvProfile::WriteString(CString section, CString key, CString value)
{
    return WriteText(section, key, value);
}

int WvProfile::WriteStringArray(CString section, CString key, const CStringArray& values)
{
    return WriteText(section, key, Join(values));
}

int WvProfile::WriteIntArray(CString section, CString key, const CArray<int>& values)
{
    return WriteNumbers(*this, section, key, values, [](int v) {
        CString text;
        text.Format("%d", v);
        return text;
    });
}

int WvProfile::WriteFloatArray(CString section, CString key, const CArray<float>& values)
{
    return WriteNumbers(*this, section, key, values, numbertext::Float);
}

int WvProfile::WriteDoubleArray(CString section, CString key, const CArray<double>& values)
{
    return WriteNumbers(*this, section, key, values, numbertext::Double);
}

int WvProfile::WriteBinary(const char* section, const char* key, const unsigned char* data,
                           unsigned int length)
{
    CString text;
    for (unsigned int i = 0; i < length; ++i) {
        const char pair[3] = {static_cast<char>('A' + (data[i] & 0x0F)),
                              static_cast<char>('A' + (data[i] >> 4)), '\0'};
        text += pair;
    }
    return WriteText(section, key, text);
}
