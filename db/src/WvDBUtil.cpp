/*
 * Converts database values into the members of row objects, and also offers a small table of data
 * types and a recursive file search. The ConvertValueDBtoEntity overloads switch on the kind
 * stored in the variant; a result of 0 means that member was left as it was, which lets FillRow
 * keep defaults. The number overloads share ConvertNumber and pass in their own rules for
 * fractions and text.
 */
#include "WvDB/WvDBUtil.h"

#include "WvDBText.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// An entry is addressed by its position in the table. The type alone does not identify it: L2 and
// L3 both have 5 and differ in comp.
struct DataType {
    const char* name;
    int type;
    int comp;
};

const DataType kDataTypes[] = {
    {"All", 0, 0}, {"L0", 1, 1}, {"L0C", 2, 1}, {"L1A", 3, 1},
    {"L1B", 4, 1}, {"L2", 5, 1}, {"L3", 5, 2},
};
// Taken from the array, so the range checks below follow when an entry is added.
constexpr int kDataTypeCount = static_cast<int>(std::size(kDataTypes));

// The narrow text of a text value; false for any other kind.
bool TextOf(const CDBVariant& value, CString& text)
{
    switch (value.m_dwType) {
    case DBVT_STRING:
    case DBVT_ASTRING:
        text = value.m_strVal;
        return true;
    case DBVT_WSTRING:
        text = CString(wvdb::Utf16ToUtf8(value.m_wstrVal));
        return true;
    default:
        return false;
    }
}

// Numbers from the numeric kinds; text is parsed by the caller's rule.
template <class T, class FromDouble, class FromText>
int ConvertNumber(const CDBVariant& value, T& member, FromDouble fromDouble, FromText fromText,
                  bool rawBytesConvert)
{
    // Filled only in the default branch, for the text kinds.
    CString text;
    switch (value.m_dwType) {
    case DBVT_NULL:
        return 0;
    case DBVT_BOOL:
        member = static_cast<T>(value.m_boolVal);
        return 1;
    case DBVT_UCHAR:
        member = static_cast<T>(value.m_chVal);
        return 1;
    case DBVT_SHORT:
        member = static_cast<T>(value.m_iVal);
        return 1;
    case DBVT_LONG:
        member = static_cast<T>(value.m_lVal);
        return 1;
    case DBVT_SINGLE:
        member = fromDouble(value.m_fltVal);
        return 1;
    case DBVT_DOUBLE:
        member = fromDouble(value.m_dblVal);
        return 1;
    case DBVT_DATE:
        return 0;
    case DBVT_BINARY:
        // Raw bytes never change member; the flag only decides the result, 1 for the whole-number
        // members and 0 for double and float.
        return rawBytesConvert ? 1 : 0;
    default:
        if (TextOf(value, text)) {
            member = fromText(text.GetString());
            return 1;
        }
        // A kind not handled above also reports 1, with member unchanged.
        return 1;
    }
}

// A double cut toward zero into a 32-bit integer of the member's kind; values
// beyond its range are clamped rather than undefined.
template <class I>
I TruncateTo(double v)
{
    // Only NaN differs from itself. It must be caught first, because it would fail both range
    // tests and reach the cast, which is undefined for it.
    if (!(v == v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    // The comparison includes equality because the largest int64_t rounds up to 2^63 as a double,
    // which no longer fits. For int32_t, 3e9 gives 2147483647 and -2.7 gives -2.
    if (v >= static_cast<double>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

}  // namespace

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, CTime& member)
{
    if (value.m_dwType != DBVT_DATE)
        return 0;
    const TIMESTAMP_STRUCT& d = value.m_date;
    const CTime time(d.year, d.month, d.day, d.hour, d.minute, d.second);
    // -1 is taken as a date the calendar could not convert, and member keeps its value.
    if (time.GetTime() == -1)
        return 0;
    member = time;
    return 1;
}

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, unsigned long& member)
{
    // The member holds an unsigned 32-bit number: negative values wrap into
    // its range.
    uint32_t v = static_cast<uint32_t>(member);
    // Doubles pass through int64_t so that the wrap is defined: -1.0 becomes 4294967295, and
    // 3000000000.0 arrives whole.
    const int ok = ConvertNumber<uint32_t>(
        value, v, [](double d) { return static_cast<uint32_t>(TruncateTo<int64_t>(d)); },
        [](const char* t) { return static_cast<uint32_t>(std::strtoul(t, nullptr, 10)); }, true);
    if (ok)
        member = v;
    return ok;
}

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, int& member)
{
    // Text is read up to the first character that does not fit: "12.7" gives 12, and text without
    // a number gives 0, still with result 1.
    return ConvertNumber<int>(
        value, member, [](double d) { return TruncateTo<int32_t>(d); },
        [](const char* t) { return static_cast<int>(std::strtol(t, nullptr, 10)); }, true);
}

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, double& member)
{
    // Decimal and numeric columns come this way as text, since ReadColumn has no number kind for
    // them.
    return ConvertNumber<double>(
        value, member, [](double d) { return d; },
        [](const char* t) { return std::strtod(t, nullptr); }, false);
}

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, float& member)
{
    return ConvertNumber<float>(
        value, member, [](double d) { return static_cast<float>(d); },
        [](const char* t) { return static_cast<float>(std::strtod(t, nullptr)); }, false);
}

int WvDBUtil::ConvertValueDBtoEntity(const CDBVariant& value, CString& member)
{
    switch (value.m_dwType) {
    case DBVT_NULL:
    case DBVT_BINARY:
        return 0;
    case DBVT_BOOL:
        member.Format("%d", static_cast<int>(value.m_boolVal));
        return 1;
    case DBVT_LONG:
        member.Format("%d", static_cast<int>(value.m_lVal));
        return 1;
    case DBVT_SHORT:
        member.Format("%d", static_cast<int>(value.m_iVal));
        return 1;
    case DBVT_UCHAR:
        // The byte is taken as a character code, so 65 gives "A", not "65".
        member.Format("%c", value.m_chVal);
        return 1;
    case DBVT_SINGLE:
        // %f writes six decimals: 1.5 becomes "1.500000".
        member.Format("%f", static_cast<double>(value.m_fltVal));
        return 1;
    case DBVT_DOUBLE:
        member.Format("%f", value.m_dblVal);
        return 1;
    case DBVT_DATE: {
        const TIMESTAMP_STRUCT& d = value.m_date;
        // Short parts are padded with blanks, not zeros: 5 March 2024 begins "2024- 3- 5".
        member.Format("%4d-%2d-%2d %2d:%2d:%2d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second);
        return 1;
    }
    default:
        TextOf(value, member);
        return 1;
    }
}

// Gives an SQL expression, not a value to bind. The strftime pattern and the Oracle mask must stay
// in step.
CString WvDBUtil::ConvertCTimeToOracleDate(CTime time)
{
    CString text;
    text.Format("to_date('%s','YYYY-MM-DD HH24:MI:SS')",
                time.Format("%Y-%m-%d %H:%M:%S").GetString());
    return text;
}

int WvDBUtil::GetVEXADataTypeCount()
{
    return kDataTypeCount;
}

CString WvDBUtil::GetVEXADataTypeName(int index)
{
    return index >= 0 && index < kDataTypeCount ? CString(kDataTypes[index].name) : CString();
}

// An index out of range gives 0, which is also the type of the first entry, so the result alone
// does not tell them apart.
int WvDBUtil::GetVEXADataType(int index)
{
    return index >= 0 && index < kDataTypeCount ? kDataTypes[index].type : 0;
}

int WvDBUtil::GetVEXADataTypeComp(int index)
{
    return index >= 0 && index < kDataTypeCount ? kDataTypes[index].comp : 0;
}

// Appends to both arrays without clearing them, so paths and times match by index across the
// recursion. The result is 1 even when the folder cannot be opened.
int WvDBUtil::SearchFile(CString folder, CStringArray& paths, CArray<CTime>& times)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A directory_iterator over the folder itself follows a link given as the
    // folder; entries below are links only to what they are.
    for (fs::directory_iterator it(folder.str(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code statEc;
        // Links are skipped, which keeps the recursion from running in circles through a linked
        // folder.
        if (entry.is_symlink(statEc))
            continue;
        const std::string path = entry.path().string();
        if (entry.is_directory(statEc)) {
            SearchFile(CString(path), paths, times);
            continue;
        }
        // The mark may stand anywhere in the name, and case matters.
        if (entry.path().filename().string().find("VEXA_S") == std::string::npos)
            continue;
        struct stat st {};
        // A file that vanished since it was listed is left out of both arrays, so they stay
        // equally long.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        paths.Add(CString(path));
        times.Add(CTime(static_cast<int64_t>(st.st_mtime)));
    }
    return 1;
}
