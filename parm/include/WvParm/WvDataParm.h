// The parameter record base: one object stands for one INI file. It keeps
// the path, the FILE_INFO header, the COLOR_INFO image settings and the
// write-defaults flag, and offers the typed reads and writes and the value
// codecs every record uses.
//
// A derived record declares its keys once, in DeclareKeys (see WvParmKeys.h):
// section, key, kind, member and default on one line. The base turns that
// declaration into InitKeyString (defaults), ReadParameters and
// WriteParameters. A record calls InitKeyString from its own constructors.
#pragma once

#include "WvParm/WvParmKeys.h"

#include "platform/cobject.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/wintypes.h"

class WvDataParm : public CObject {
    DECLARE_DYNAMIC(WvDataParm)
public:
    WvDataParm(CString path, int writeDefault);
    explicit WvDataParm(int writeDefault = 1);
    WvDataParm(const WvDataParm&) = delete;
    ~WvDataParm() override;

    // Missing file: writes every default and returns 1. Otherwise reads the
    // header (0 when that fails), then every declared key; 0 when a required
    // key is missing.
    virtual int ReadParameters();
    // The header, then every declared key; 0 at the first failed write.
    virtual int WriteParameters();
    // Sets every declared key to its default; returns 1.
    virtual int InitKeyString();
    virtual int ReadVersion();
    virtual int WriteVersion();
    // The declared keys as texts, in declaration order, and back (see
    // WvParmKeys: Export and Import); no file is touched.
    WvParmKeys::Fields ExportFields();
    void ImportFields(const WvParmKeys::Fields& fields);
    // Copies the header, the colour settings, both flags and the path.
    virtual void operator=(const WvDataParm& other);

    template <class T>
    bool IsKindOf() const { return dynamic_cast<const T*>(this) != nullptr; }
    using CObject::IsKindOf;

    // ---- construction and identity ----
    int InitFileString();
    void InitColorString();
    int SetPathname(CString path);
    CString GetPathname() const { return m_strPathname; }
    // Takes the path only when the file there opens for reading.
    int SetPathnameAndCheck(CString path);
    int IsFile() const { return m_bIsFile; }
    int IsWriteDefault() const { return m_bWriteDefault; }

    // ---- header and colour values ----
    CString GetTitle() const { return m_strTitle; }
    int SetTitle(CString title);
    float GetVersion() const { return m_fVersion; }
    int SetVersion(float version);
    CTime GetVersionTime() const { return m_tmVersion; }
    int SetVersionTime(CTime time);
    CString GetAuthor() const { return m_strAuthor; }
    int SetAuthor(CString author);
    CString GetDescription() const { return m_strDescription; }
    int SetDescription(CString description);
    CString GetImageFormat() const { return m_strImageFormat; }
    int SetImageFormat(CString format);
    int SetJpgQuality(int quality);
    // raw != 0: the stored quality. Otherwise the image writer's JPEG save
    // flag for it (0 when the format is not JPG), with its name.
    int GetJpgQuality(int raw, CString* name) const;

    int ReadColorInfo();
    int WriteColorInfo();

    // ---- typed reads: a missing or empty key yields the current value,
    // written back when the record writes defaults or force is 1 ----
    int ReadParameter(CString section, CString key, int& value, int force = 0);
    int ReadParameter(CString section, CString key, float& value, int force = 0);
    int ReadParameter(CString section, CString key, double& value, int force = 0);
    int ReadParameter(CString section, CString key, CString& value, int force = 0);
    // Length of the text read, or of the default when it was written back.
    unsigned ReadParameterString(CString section, CString key, CString defaultText, CString& out,
                                 int force = 0);
    unsigned ReadParameterInt(CString section, CString key, int defaultValue, int force = 0);

    // ---- typed writes: 1 when the write succeeded ----
    int WriteParameter(CString section, CString key, int value);
    int WriteParameter(CString section, CString key, float value);
    int WriteParameter(CString section, CString key, double value);
    int WriteParameter(CString section, CString key, CString value);
    int WriteParameter(CString section, CString key, const char* value);
    int WriteParameterString(CString section, CString key, CString value);

    // ---- arrays: one key per element, "<key>_<n>" from firstIndex ----
    int ReadParameterArray(CString section, CString key, int count, int* values, int force = 0,
                           int firstIndex = 1);
    int ReadParameterArray(CString section, CString key, int count, float* values, int force = 0,
                           int firstIndex = 1);
    int WriteParameterArray(CString section, CString key, int count, const int* values,
                            int firstIndex = 1);
    int WriteParameterArray(CString section, CString key, int count, const float* values,
                            int firstIndex = 1);

    // ---- arrays in one key, comma-separated ----
    int WriteParameterOneArray(CString section, CString key, int count, const int* values);
    int WriteParameterOneArray(CString section, CString key, int count, const float* values);
    int ReadParameterOneArray(CString section, CString key, int count, float* values);
    int ReadParameterOneArray(CString section, CString key, int count, int* values,
                              int* readCount, int currentAsDefault);

    // ---- string arrays in one key ----
    int WriteStringArray(CString section, CString key, const CStringArray& items, char separator);
    // Appends every field of the text (empty fields kept); 1 when one was added.
    int ReadStringArray(CString section, CString key, CString defaultText, CStringArray& items,
                        char separator);

    // ---- raw access: structure encoding, whole sections ----
    // The bytes are stored as they lie in memory: pass a byte buffer or a
    // structure without padding.
    int ReadParameterStruct(CString section, CString key, void* data, unsigned size);
    int WriteParameterStruct(CString section, CString key, const void* data, unsigned size);
    // The section's "key=value" lines as a double-null list; characters copied.
    DWORD ReadParameterSection(CString section, char* buffer, DWORD size);
    // Replaces the section by the lines of the text (separated by line breaks).
    int WriteParameterSection(CString section, CString text);
    DWORD ReadParameterSectionNames(char* buffer, DWORD size);

    // ---- value codecs ----
    static CString IntToString(int value);
    static CString Int2ToString(int a, int b);
    static CString Int3ToString(int a, int b, int c);
    // "%f" when that reads back to the same value, else the shortest text
    // that does: 1e-7 is written 1e-07, never 0.000000.
    static CString FloatToString(float value);
    static CString Float2ToString(float a, float b);
    static CString DoubleToString(double value);
    // 0 and outputs untouched when the text has too few comma fields.
    static int StrValueToInt(CString text, int& value);
    static int StrValueToInt2(CString text, int& a, int& b);
    static int StrValueToInt3(CString text, int& a, int& b, int& c);
    static int StrValueToFloat(CString text, float& value);
    static int StrValueToFloat2(CString text, float& a, float& b);
    static int StrValueToDouble(CString text, double& value);

    // "%s_%d" of the name and n.
    static CString GetSectionString(CString name, int n);

    // "%Y-%m-%d %H:%M:%S" in local time.
    static CString WriteTimeToString(CTime time);
    // Six numbers separated by blanks, '.', '/', '-', ':' or line breaks,
    // forming a valid local time; otherwise 0 and the time untouched.
    static int GetTimeFromString(CString& text, CTime& time);

protected:
    // The record's keys; the base has none.
    virtual void DeclareKeys(WvParmKeys& keys);
    // Runs the key declaration in one mode; the result of WvParmKeys.
    int ApplyKeys(WvParmKeys::Mode mode);
    // Writes the whole record with its current values; on success the
    // record has a file from then on, so later reads keep edits made by
    // others. A failure is logged and left in the last-error text.
    int CreateWithDefaults();
    // Reading for a record without FILE_INFO: a missing file is made with
    // the defaults; a key that cannot be read keeps its default.
    int ReadKeysWithoutHeader();
    // The FILE_INFO keys.
    void DeclareHeader(WvParmKeys& keys);

    CString m_strTitle;
    float m_fVersion = 1.0f;
    CTime m_tmVersion;
    CString m_strAuthor;
    CString m_strDescription;
    int m_bIsFile = 1;
    CString m_strFileSection;
    CString m_strKeyTitle;
    CString m_strKeyVersion;
    CString m_strKeyVersionTime;
    CString m_strKeyAuthor;
    CString m_strKeyDescription;
    CString m_strPathname;
    CString m_strColorSection;
    CString m_strKeyImageFormat;
    CString m_strImageFormat;
    int m_bWriteDefault = 1;
    CString m_strKeyJpgQuality;
    int m_iJpgQuality = 0;

private:
    // The key's text; 0 when the file, section or key is missing or empty.
    DWORD ReadProfileText(const CString& section, const CString& key, CString& out) const;
};

// Formats the text printf-style and logs "WvParm(<pid>)::<text>" to the
// daily log.
void WvParmLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
