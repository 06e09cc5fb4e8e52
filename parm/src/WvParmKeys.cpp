#include "WvParm/WvParmKeys.h"

#include "WvParm/WvDataParm.h"

#include "ParmText.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"

#include <cstring>
#include <type_traits>
#include <vector>

WvParmKeys::WvParmKeys(WvDataParm& record, Mode mode) : m_record(record), m_mode(mode)
{
    const CString path = record.GetPathname();
    if (mode != Defaults && !path.IsEmpty())
        m_batch.emplace(path.GetString());
}

WvParmKeys::WvParmKeys(WvDataParm& record, Mode mode, Fields* fields)
    : m_record(record), m_mode(mode), m_fields(fields)
{
}

WvParmKeys::~WvParmKeys()
{
    Finish();
}

int WvParmKeys::Finish()
{
    if (!m_batch)
        return m_result;
    if (const int rc = m_batch->Commit(); rc != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(m_record.GetPathname().str(), rc).c_str());
        m_result = 0;
    }
    m_batch.reset();
    return m_result;
}

void WvParmKeys::Int(const CString& key, int& value, int def, unsigned flags)
{
    Entry(
        key, IntKind, [&] { return WvDataParm::IntToString(value); },
        [&](const CString& t) { WvDataParm::StrValueToInt(t, value); },
        WvDataParm::IntToString(def), flags);
}

void WvParmKeys::Float(const CString& key, float& value, float def, unsigned flags)
{
    Entry(
        key, FloatKind, [&] { return WvDataParm::FloatToString(value); },
        [&](const CString& t) { WvDataParm::StrValueToFloat(t, value); },
        WvDataParm::FloatToString(def), flags);
}

void WvParmKeys::Double(const CString& key, double& value, double def, unsigned flags)
{
    Entry(
        key, DoubleKind, [&] { return WvDataParm::DoubleToString(value); },
        [&](const CString& t) { WvDataParm::StrValueToDouble(t, value); },
        WvDataParm::DoubleToString(def), flags);
}

void WvParmKeys::String(const CString& key, CString& value, const char* def, unsigned flags)
{
    Text(
        key, [&] { return value; }, [&](const CString& t) { value = t; }, def, flags);
}

void WvParmKeys::Time(const CString& key, CTime& value, CTime def, unsigned flags)
{
    Text(
        key, [&] { return WvDataParm::WriteTimeToString(value); },
        [&](const CString& t) {
            CString text(t);
            WvDataParm::GetTimeFromString(text, value);
        },
        WvDataParm::WriteTimeToString(def), flags);
}

void WvParmKeys::Text(const CString& key, const std::function<CString()>& toText,
                      const std::function<void(const CString&)>& fromText, const char* defText,
                      unsigned flags)
{
    Entry(key, TextKind, toText, fromText, defText, flags);
}

void WvParmKeys::Entry(const CString& key, Kind kind, const std::function<CString()>& toText,
                       const std::function<void(const CString&)>& fromText, const char* defText,
                       unsigned flags)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Export:
        if (m_fields)
            m_fields->push_back({m_section, key, kind, toText()});
        break;
    case Import:
        if (m_fields)
            for (const Field& f : *m_fields)
                if (f.section == m_section && f.key == key)
                    fromText(f.text);
        break;
    case Defaults:
        fromText(CString(defText));
        break;
    case Read: {
        CString text;
        if (m_record.ReadParameterString(m_section, key, toText(), text, ForceArg(flags)) > 0)
            fromText(text);
        else if (flags & Required)
            m_result = 0;
        break;
    }
    case Write:
        Check(m_record.WriteParameterString(m_section, key, toText()));
        break;
    }
}

void WvParmKeys::Color(const CString& key, COLORREF& value, COLORREF def, unsigned flags)
{
    int rgb[3] = {GetRValue(value), GetGValue(value), GetBValue(value)};
    const int d[3] = {GetRValue(def), GetGValue(def), GetBValue(def)};
    IntArray(key, rgb, 3, d, flags);
    value = RGB(rgb[0], rgb[1], rgb[2]);
}

template <class T>
void WvParmKeys::NumberArray(const CString& key, T* values, int count, const T* defs,
                             unsigned flags, int firstIndex)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Defaults:
        std::memcpy(values, defs, sizeof(T) * static_cast<std::size_t>(count));
        break;
    case Read:
    case Export:
    case Import:
        // Each element is a single key, so Required is checked per element.
        for (int i = 0; i < count && Active(); ++i) {
            const CString element = WvDataParm::GetSectionString(key, i + firstIndex);
            if constexpr (std::is_same_v<T, int>)
                Int(element, values[i], defs[i], flags);
            else
                Float(element, values[i], defs[i], flags);
        }
        break;
    case Write:
        Check(m_record.WriteParameterArray(m_section, key, count, values, firstIndex));
        break;
    }
}

void WvParmKeys::IntArray(const CString& key, int* values, int count, const int* defs,
                          unsigned flags, int firstIndex)
{
    NumberArray(key, values, count, defs, flags, firstIndex);
}

void WvParmKeys::FloatArray(const CString& key, float* values, int count, const float* defs,
                            unsigned flags, int firstIndex)
{
    NumberArray(key, values, count, defs, flags, firstIndex);
}

// Gathers scattered members into one array for the array codecs and
// scatters the result back; defaults beyond the list given are 0.
template <class T>
void WvParmKeys::MemberArray(const CString& key, std::initializer_list<T*> members,
                             std::initializer_list<T> defs, unsigned flags, int firstIndex)
{
    std::vector<T> values;
    for (T* p : members)
        values.push_back(*p);
    std::vector<T> d(defs);
    d.resize(values.size(), T(0));
    NumberArray(key, values.data(), static_cast<int>(values.size()), d.data(), flags,
                firstIndex);
    std::size_t i = 0;
    for (T* p : members)
        *p = values[i++];
}

void WvParmKeys::IntArray(const CString& key, std::initializer_list<int*> values,
                          std::initializer_list<int> defs, unsigned flags, int firstIndex)
{
    MemberArray(key, values, defs, flags, firstIndex);
}

void WvParmKeys::FloatArray(const CString& key, std::initializer_list<float*> values,
                            std::initializer_list<float> defs, unsigned flags, int firstIndex)
{
    MemberArray(key, values, defs, flags, firstIndex);
}

template <class T>
void WvParmKeys::NumberOneArray(const CString& key, T* values, int count, const T* defs)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Export:
    case Import:
        break;  // no field for this kind
    case Defaults:
        std::memcpy(values, defs, sizeof(T) * static_cast<std::size_t>(count));
        break;
    case Read:
        if constexpr (std::is_same_v<T, int>)
            m_record.ReadParameterOneArray(m_section, key, count, values, nullptr, 1);
        else
            m_record.ReadParameterOneArray(m_section, key, count, values);
        break;
    case Write:
        Check(m_record.WriteParameterOneArray(m_section, key, count, values));
        break;
    }
}

void WvParmKeys::IntOneArray(const CString& key, int* values, int count, const int* defs)
{
    NumberOneArray(key, values, count, defs);
}

void WvParmKeys::FloatOneArray(const CString& key, float* values, int count, const float* defs)
{
    NumberOneArray(key, values, count, defs);
}

void WvParmKeys::StringArray(const CString& key, CStringArray& items, char separator,
                             const char* def)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Export:
    case Import:
        break;  // no field for this kind
    case Defaults:
        items.RemoveAll();
        if (def != nullptr && *def != '\0')
            for (const CString& field : wvparm::SplitFields(CString(def), separator))
                items.Add(field);
        break;
    case Read: {
        CString current;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            if (i > 0)
                current += separator;
            current += items[i];
        }
        CStringArray read;
        if (m_record.ReadStringArray(m_section, key, current, read, separator))
            items.Copy(read);
        break;
    }
    case Write:
        Check(m_record.WriteStringArray(m_section, key, items, separator));
        break;
    }
}

void WvParmKeys::Struct(const CString& key, void* data, unsigned size, const void* def)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Export:
    case Import:
        break;  // no field for this kind
    case Defaults:
        if (def != nullptr)
            std::memcpy(data, def, size);
        break;
    case Read: {
        // Read into a copy: a damaged value must not leave half the bytes.
        std::vector<unsigned char> bytes(size);
        if (m_record.ReadParameterStruct(m_section, key, bytes.data(), size))
            std::memcpy(data, bytes.data(), size);
        break;
    }
    case Write:
        Check(m_record.WriteParameterStruct(m_section, key, data, size));
        break;
    }
}
