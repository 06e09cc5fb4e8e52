// The key table of a parameter record. A record lists its keys once, in
// file order, in its DeclareKeys:
//
//   void WvDataParmKD::DeclareKeys(WvParmKeys& k)
//   {
//       k.Section("KD490");
//       k.FloatArray("MUELLER_COEFFS", m_fMueller, {0.016f, 0.15645f, 1.03f, -1.5401f});
//       k.FloatArray("MOREL_COEFFS", m_fMorel, {0.0166f, 0.07242f, 0.68955f});
//   }
//
// and the same lines serve three modes: Defaults sets every member to its
// default (InitKeyString), Read reads every key with the member's current
// value as default (ReadParameters), Write writes every key
// (WriteParameters). Reads and writes go through the typed operations of
// WvDataParm, so the record's write-defaults flag applies.
//
// After a failed write, or a Required key that came back empty, the table
// stops: later declarations do nothing and GetResult() is 0.
//
// In Read and Write mode the table gathers its file writes and puts them into
// the file at once, at Finish() or at the latest when it ends, so a record of
// hundreds of keys costs one file write and readers never see half of it.
//
// Export and Import exchange the values as texts with a field list instead
// of a file, so a property page is built from the same declaration: Export
// appends one field per single value and per numbered array element (a
// colour is three), Import parses the text of every field it finds back into
// its member. One-key arrays, string arrays and structs have no field.
#pragma once

#include "platform/cstring.h"
#include "platform/profile.h"
#include "platform/ctime.h"
#include "platform/wintypes.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class WvDataParm;

class WvParmKeys {
public:
    enum Mode { Defaults, Read, Write, Export, Import };
    // What a field's text must parse as.
    enum Kind { TextKind, IntKind, FloatKind, DoubleKind };
    struct Field {
        CString section, key;
        Kind kind;
        CString text;
    };
    using Fields = std::vector<Field>;
    enum Flag : unsigned {
        None = 0,
        // A missing or empty key is written back whatever the record's
        // write-defaults flag.
        Force = 1,
        // A missing or empty key (not written back) fails the read.
        Required = 2,
    };

    WvParmKeys(WvDataParm& record, Mode mode);
    // Export appends to fields, Import reads them.
    WvParmKeys(WvDataParm& record, Mode mode, Fields* fields);
    ~WvParmKeys();
    WvParmKeys(const WvParmKeys&) = delete;
    WvParmKeys& operator=(const WvParmKeys&) = delete;

    Mode GetMode() const { return m_mode; }
    // 1 while every write succeeded and every required key was found.
    int GetResult() const { return m_result; }
    // Puts the gathered writes into the file; GetResult() afterwards, 0 also
    // when the file could not be written.
    int Finish();

    // The section of the keys declared after it.
    void Section(const CString& name) { m_section = name; }
    const CString& GetSection() const { return m_section; }

    // ---- single values ----
    void Int(const CString& key, int& value, int def, unsigned flags = None);
    void Float(const CString& key, float& value, float def, unsigned flags = None);
    void Double(const CString& key, double& value, double def, unsigned flags = None);
    void String(const CString& key, CString& value, const char* def, unsigned flags = None);
    // A colour 0x00BBGGRR as three keys <key>_1.._3 holding red, green, blue.
    void Color(const CString& key, COLORREF& value, COLORREF def, unsigned flags = None);
    // A local time "%Y-%m-%d %H:%M:%S"; a text that is no valid time leaves
    // the value as it was.
    void Time(const CString& key, CTime& value, CTime def, unsigned flags = None);

    // A secret: the file holds the platform's protected text form (an empty
    // value stays empty); a plain value of an older file is taken as it
    // stands and protected at the next write. No built-in default.
    void Password(const CString& key, CString& value, unsigned flags = None);

    // A value with a text form of its own: toText gives the current text,
    // fromText parses a text read (or the default text) into the value.
    void Text(const CString& key, const std::function<CString()>& toText,
              const std::function<void(const CString&)>& fromText, const char* defText,
              unsigned flags = None);

    // ---- numbered arrays: keys <key>_<firstIndex> .. ----
    void IntArray(const CString& key, int* values, int count, const int* defs,
                  unsigned flags = None, int firstIndex = 1);
    void FloatArray(const CString& key, float* values, int count, const float* defs,
                    unsigned flags = None, int firstIndex = 1);
    // Defaults beyond the list given are 0.
    template <std::size_t N>
    void IntArray(const CString& key, int (&values)[N], std::initializer_list<int> defs,
                  unsigned flags = None, int firstIndex = 1)
    {
        int d[N] = {};
        Fill(d, N, defs);
        IntArray(key, values, static_cast<int>(N), d, flags, firstIndex);
    }
    template <std::size_t N>
    void FloatArray(const CString& key, float (&values)[N], std::initializer_list<float> defs,
                    unsigned flags = None, int firstIndex = 1)
    {
        float d[N] = {};
        Fill(d, N, defs);
        FloatArray(key, values, static_cast<int>(N), d, flags, firstIndex);
    }
    // Elements that live in separate members, as the corners of an area.
    void IntArray(const CString& key, std::initializer_list<int*> values,
                  std::initializer_list<int> defs, unsigned flags = None, int firstIndex = 1);
    void FloatArray(const CString& key, std::initializer_list<float*> values,
                    std::initializer_list<float> defs, unsigned flags = None,
                    int firstIndex = 1);

    // ---- arrays in one key, "a,b,c"; a shorter text changes the leading
    // elements only ----
    void IntOneArray(const CString& key, int* values, int count, const int* defs);
    void FloatOneArray(const CString& key, float* values, int count, const float* defs);
    template <std::size_t N>
    void FloatOneArray(const CString& key, float (&values)[N], std::initializer_list<float> defs)
    {
        float d[N] = {};
        Fill(d, N, defs);
        FloatOneArray(key, values, static_cast<int>(N), d);
    }
    template <std::size_t N>
    void IntOneArray(const CString& key, int (&values)[N], std::initializer_list<int> defs)
    {
        int d[N] = {};
        Fill(d, N, defs);
        IntOneArray(key, values, static_cast<int>(N), d);
    }

    // Items joined by the separator in one key; a read replaces the items.
    void StringArray(const CString& key, CStringArray& items, char separator, const char* def);

    // Bytes in the private-profile structure encoding (hex and a checksum);
    // a missing or damaged value keeps the current bytes. def may be null.
    void Struct(const CString& key, void* data, unsigned size, const void* def);

private:
    // The body every text-valued key goes through.
    void Entry(const CString& key, Kind kind, const std::function<CString()>& toText,
               const std::function<void(const CString&)>& fromText, const char* defText,
               unsigned flags);
    // One body for the int and float forms of the array keys.
    template <class T>
    void NumberArray(const CString& key, T* values, int count, const T* defs, unsigned flags,
                     int firstIndex);
    template <class T>
    void MemberArray(const CString& key, std::initializer_list<T*> members,
                     std::initializer_list<T> defs, unsigned flags, int firstIndex);
    template <class T>
    void NumberOneArray(const CString& key, T* values, int count, const T* defs);

    template <class T>
    static void Fill(T* out, std::size_t n, std::initializer_list<T> defs)
    {
        std::size_t i = 0;
        for (T v : defs) {
            if (i == n)
                break;
            out[i++] = v;
        }
    }

    bool Active() const { return m_result != 0; }
    int ForceArg(unsigned flags) const { return (flags & Force) ? 1 : 0; }
    void Check(int ok)
    {
        if (!ok)
            m_result = 0;
    }

    WvDataParm& m_record;
    Mode m_mode;
    CString m_section;
    int m_result = 1;
    std::optional<platform::ProfileBatch> m_batch;
    Fields* m_fields = nullptr;
};
