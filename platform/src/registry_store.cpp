/*
 * Holds a hive as a tree of keys and values and converts it to text and back. FormatHive walks the
 * tree, parents before children, and writes a line with the full path for each key, then its time
 * and values. ParseHive reads line by line, and ParseLine keeps a current key to which the
 * following time and value lines belong. Both directions share the type tags and escapes, so a
 * change to one side needs the matching change to the other. Subkeys are kept sorted without
 * regard to case for binary search, while values keep the order of adding.
 */
#include "registry_store.h"

#include "profile_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace platform::detail {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kUnixEpochSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
// The bracket reaches the start of the year 10000, and one tick less is the last time whose year
// still has four digits.
constexpr std::int64_t kLatestTicks = (253'402'300'800 + kUnixEpochSeconds) * kTicksPerSecond - 1;  // 9999-12-31T23:59:59.9999999Z

// These are the Windows type codes. A type not listed here is still kept, as its number in the hex
// form: type 5 is written as hex(5).
constexpr DWORD kString = 1;
constexpr DWORD kExpandString = 2;
constexpr DWORD kBinary = 3;
constexpr DWORD kNumber = 4;
constexpr DWORD kLink = 6;
constexpr DWORD kMultiString = 7;
constexpr DWORD kNumber64 = 11;

struct TextType {
    const char* tag;
    DWORD type;
};
// AppendValue and ParseData both use this table, so a text type added here is written and read
// alike.
constexpr TextType kTextTypes[] = {
    {"sz", kString}, {"expand_sz", kExpandString}, {"multi_sz", kMultiString}, {"link", kLink}};

// Folds ASCII letters alone and ignores the locale, so the sort order is the same in every
// process. Bytes from 0x80 up stay as they are.
unsigned char Fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// The order in which subKeys are sorted. Lookups combine it with EqualsNoCase, so the two must
// agree on which names are equal.
bool LessNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

// Finds the first key whose name is not less than the given one, which is also the place to insert
// it. The keys must be sorted; adding one without going through AddSubKey could hide others from
// the search.
auto LowerBound(const std::vector<std::unique_ptr<RegKey>>& keys, std::string_view name)
{
    return std::lower_bound(keys.begin(), keys.end(), name,
                            [](const std::unique_ptr<RegKey>& key, std::string_view n) { return LessNoCase(key->name, n); });
}

constexpr char kHex[] = "0123456789abcdef";

// Escaping keeps a name or text on a single line, as ParseHive would take a raw line break for the
// end of the value. The zero escape is one digit long, so a zero byte followed by the character 1
// is written \01 and reads back as those two bytes.
void AppendQuoted(const BYTE* bytes, std::size_t size, std::string* out)
{
    *out += '"';
    for (std::size_t i = 0; i < size; ++i) {
        const BYTE b = bytes[i];
        switch (b) {
        case '\\': *out += "\\\\"; break;
        case '"': *out += "\\\""; break;
        case 0: *out += "\\0"; break;
        case '\n': *out += "\\n"; break;
        case '\r': *out += "\\r"; break;
        case '\t': *out += "\\t"; break;
        default:
            // Other control bytes become two hex digits, such as \x1b for 0x1B. Bytes from 0x80 up
            // are written raw, so UTF-8 text stays readable.
            if (b < 0x20 || b == 0x7F) {
                *out += "\\x";
                *out += kHex[b >> 4];
                *out += kHex[b & 0xF];
            } else {
                *out += static_cast<char>(b);
            }
        }
    }
    *out += '"';
}

// Writes the last byte first, turning little-endian data into a normal number: 01 00 00 00 becomes
// 00000001. The loop tests the index before lowering it, so the unsigned count ends properly at
// zero.
void AppendNumber(const std::vector<BYTE>& data, std::string* out)
{
    for (std::size_t i = data.size(); i-- > 0;) {
        *out += kHex[data[i] >> 4];
        *out += kHex[data[i] & 0xF];
    }
}

void AppendValue(const RegValue& value, std::string* out)
{
    AppendQuoted(reinterpret_cast<const BYTE*>(value.name.data()), value.name.size(), out);
    *out += '=';
    for (const TextType& text : kTextTypes) {
        if (value.type == text.type) {
            *out += text.tag;
            *out += ':';
            AppendQuoted(value.data.data(), value.data.size(), out);
            *out += '\n';
            return;
        }
    }
    // The number forms need exactly 4 or 8 bytes. A number of another size, say 3 bytes of type 4,
    // falls through to hex(4) and keeps its bytes.
    if ((value.type == kNumber && value.data.size() == 4) || (value.type == kNumber64 && value.data.size() == 8)) {
        *out += value.type == kNumber ? "dword:" : "qword:";
        AppendNumber(value.data, out);
    } else {
        *out += value.type == kBinary ? std::string("hex:") : "hex(" + std::to_string(value.type) + "):";
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0)
                *out += ',';
            *out += kHex[value.data[i] >> 4];
            *out += kHex[value.data[i] & 0xF];
        }
    }
    *out += '\n';
}

// Splits ticks into whole seconds, moved to the 1970 epoch for gmtime_r, and a rest written as
// seven digits. 116444736000000005 gives 1970-01-01T00:00:00.0000005Z. The ticks must lie between
// 0 and kLatestTicks for the text to read back.
std::string FormatTime(std::int64_t ticks)
{
    const std::time_t seconds = static_cast<std::time_t>(ticks / kTicksPerSecond - kUnixEpochSeconds);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[96];  // room for any int fields, to keep the formatter honest
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<long long>(ticks % kTicksPerSecond));
    return text;
}

bool ParseTime(std::string_view text, std::int64_t* ticks)
{
    std::tm utc {};
    long long fraction = 0;
    char zone = 0;
    const std::string copy(text);
    // All eight fields must be read, the last being the Z. The fraction is taken as a count of
    // ticks, matching the seven digits FormatTime writes. The copy supplies the closing zero
    // sscanf needs.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7lld%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &fraction, &zone) != 8
        || zone != 'Z') {
        return false;
    }
    // timegm would quietly carry fields that are out of range into the next unit, so they are
    // refused first. Second 60 is let through as a leap second.
    if (fraction < 0 || utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour < 0
        || utc.tm_hour > 23 || utc.tm_min < 0 || utc.tm_min > 59 || utc.tm_sec < 0 || utc.tm_sec > 60) {
        return false;
    }
    // tm counts years from 1900 and months from zero.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // A time outside what a file time and the four-digit year can hold is
    // clamped to the nearest end, so it is written back in a form that
    // reads again.
    const std::int64_t seconds = static_cast<std::int64_t>(timegm(&utc)) + kUnixEpochSeconds;
    // The year field has at most four characters, so the product stays below about 2.7e18, well
    // inside 64 bits, and the clamp sees a true value.
    const std::int64_t value = seconds * kTicksPerSecond + fraction;
    *ticks = value < 0 ? 0 : (value > kLatestTicks ? kLatestTicks : value);
    return true;
}

void FormatKey(const RegKey& key, const std::string& path, std::string* out)
{
    *out += "\n[" + path + "]\n";
    // Zero stands for no recorded time and writes no line.
    if (key.lastWrite != 0)
        *out += "@modified=" + FormatTime(key.lastWrite) + "\n";
    for (const RegValue& value : key.values)
        AppendValue(value, out);
    // The root's path is empty, so its children start without a backslash; ParseLine would refuse
    // the empty part that a leading one makes. A key without values still gets its own line and so
    // is not lost.
    for (const auto& sub : key.subKeys)
        FormatKey(*sub, path.empty() ? sub->name : path + "\\" + sub->name, out);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at the start of *in and moves past it.
bool TakeQuoted(std::string_view* in, std::vector<BYTE>* bytes)
{
    // On success *in starts just after the closing quote, and the caller judges what follows. On
    // failure *in is not moved, but bytes may already hold part of the text.
    if (in->empty() || in->front() != '"')
        return false;
    for (std::size_t i = 1; i < in->size(); ++i) {
        const char c = (*in)[i];
        if (c == '"') {
            in->remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            bytes->push_back(static_cast<BYTE>(c));
            continue;
        }
        if (++i >= in->size())
            return false;
        switch ((*in)[i]) {
        case '\\': bytes->push_back('\\'); break;
        case '"': bytes->push_back('"'); break;
        case '0': bytes->push_back(0); break;
        case 'n': bytes->push_back('\n'); break;
        case 'r': bytes->push_back('\r'); break;
        case 't': bytes->push_back('\t'); break;
        case 'x': {
            // Here i stands on the x, so both digits must lie within the text. Skipping two leaves
            // i on the second digit, and the loop moves on from there.
            if (i + 2 >= in->size())
                return false;
            const int high = HexDigit((*in)[i + 1]);
            const int low = HexDigit((*in)[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes->push_back(static_cast<BYTE>(high << 4 | low));
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// Reads pairs of digits with a comma between them: "0a,ff" gives two bytes and "0aff" is refused.
// An empty text is valid and means no data, as AppendValue writes it.
bool ParseHexBytes(std::string_view text, std::vector<BYTE>* bytes)
{
    while (!text.empty()) {
        if (text.size() < 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0)
            return false;
        bytes->push_back(static_cast<BYTE>(HexDigit(text[0]) << 4 | HexDigit(text[1])));
        text.remove_prefix(2);
        if (!text.empty()) {
            if (text.front() != ',')
                return false;
            text.remove_prefix(1);
        }
    }
    return true;
}

// The reverse of AppendNumber: the first pair goes into the last byte, so 00000001 gives 01 00 00
// 00. The digit count must match exactly; short numbers are not padded.
bool ParseNumber(std::string_view text, std::size_t size, std::vector<BYTE>* bytes)
{
    if (text.size() != 2 * size)
        return false;
    bytes->assign(size, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        (*bytes)[size - 1 - i] = static_cast<BYTE>(high << 4 | low);
    }
    return true;
}

bool ParseData(std::string_view text, RegValue* value)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view tag = text.substr(0, colon);
    std::string_view data = text.substr(colon + 1);
    for (const TextType& type : kTextTypes) {
        if (tag == type.tag) {
            value->type = type.type;
            // Anything after the closing quote makes the line invalid.
            return TakeQuoted(&data, &value->data) && data.empty();
        }
    }
    if (tag == "dword" || tag == "qword") {
        value->type = tag == "dword" ? kNumber : kNumber64;
        return ParseNumber(data, tag == "dword" ? 4 : 8, &value->data);
    }
    if (tag == "hex") {
        value->type = kBinary;
        return ParseHexBytes(data, &value->data);
    }
    // For hex(11) the tag has 7 characters, and the 2 from position 4 are the number. The minimum
    // size ensures that at least one character stands between the brackets.
    if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')') {
        const std::string_view number = tag.substr(4, tag.size() - 5);
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value->type);
        // The number must use up all the characters and fit the type field; otherwise the line is
        // refused.
        return error == std::errc() && end == number.data() + number.size() && ParseHexBytes(data, &value->data);
    }
    return false;
}

// Handles one line and returns false if it fits no known form. Value lines before the first key
// line go to the root, and a value named twice in a key keeps the later data.
bool ParseLine(std::string_view line, RegKey* root, RegKey** current)
{
    if (line.empty() || line.front() == ';')
        return true;
    if (line.front() == '[') {
        if (line.back() != ']')
            return false;
        // Paths start from the root, not from the current key, and missing parents are created on
        // the way. "[]" is the root itself, and a key listed twice is continued instead of
        // replaced.
        RegKey* key = root;
        std::string_view path = line.substr(1, line.size() - 2);
        while (!path.empty()) {
            const std::size_t slash = path.find('\\');
            const std::string_view part = path.substr(0, slash);
            // No call can make a name with a zero byte, nor find it again.
            if (part.empty() || part.find('\0') != std::string_view::npos)
                return false;
            key = key->AddSubKey(part);
            path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        }
        *current = key;
        return true;
    }
    constexpr std::string_view kModified = "@modified=";
    // Value names start with a quote, so a value called @modified cannot be taken for this line.
    if (line.substr(0, kModified.size()) == kModified)
        return ParseTime(line.substr(kModified.size()), &(*current)->lastWrite);
    std::vector<BYTE> name;
    if (!TakeQuoted(&line, &name) || line.empty() || line.front() != '=' ||
        std::find(name.begin(), name.end(), BYTE {0}) != name.end())
        return false;
    RegValue value;
    if (!ParseData(line.substr(1), &value))
        return false;
    (*current)->SetValue(std::string(name.begin(), name.end()), value.type, std::move(value.data));
    return true;
}

}  // namespace

RegKey* RegKey::FindSubKey(std::string_view name) const
{
    const auto it = LowerBound(subKeys, name);
    // The search may stop at the next greater name or at the end, so the match must be confirmed.
    return it != subKeys.end() && EqualsNoCase((*it)->name, name) ? it->get() : nullptr;
}

// Returns the key of that name, adding it if needed. A name that differs just in case finds the
// existing key, which keeps its spelling.
RegKey* RegKey::AddSubKey(std::string_view name, bool* created)
{
    const auto it = LowerBound(subKeys, name);
    const bool found = it != subKeys.end() && EqualsNoCase((*it)->name, name);
    if (created != nullptr)
        *created = !found;
    if (found)
        return it->get();
    auto key = std::make_unique<RegKey>();
    key->name = std::string(name);
    // Inserting at the found place keeps the list sorted. The keys are held by pointer, so
    // addresses of other keys stay valid when the list grows.
    return subKeys.insert(it, std::move(key))->get();
}

// Destroys the key with everything below it, so pointers into that part must not be used
// afterwards.
bool RegKey::RemoveSubKey(std::string_view name)
{
    const auto it = LowerBound(subKeys, name);
    if (it == subKeys.end() || !EqualsNoCase((*it)->name, name))
        return false;
    subKeys.erase(it);
    return true;
}

// Searches in sequence because values are not sorted. The pointer lasts until the key's values are
// next changed.
const RegValue* RegKey::FindValue(std::string_view name) const
{
    for (const RegValue& value : values) {
        if (EqualsNoCase(value.name, name))
            return &value;
    }
    return nullptr;
}

// Returns whether anything changed, which RegSetValueEx uses to avoid rewriting the file. An
// existing value keeps its place and the spelling of its name.
bool RegKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    for (RegValue& value : values) {
        if (EqualsNoCase(value.name, name)) {
            if (value.type == type && value.data == data)
                return false;
            value.type = type;
            value.data = std::move(data);
            return true;
        }
    }
    values.push_back(RegValue {std::string(name), type, std::move(data)});
    return true;
}

bool RegKey::RemoveValue(std::string_view name)
{
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const RegValue& value) { return EqualsNoCase(value.name, name); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

std::int64_t FileTimeNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // A tick is 100 nanoseconds, so the remainder is cut off: 250 nanoseconds add 2 ticks.
    return (static_cast<std::int64_t>(now.tv_sec) + kUnixEpochSeconds) * kTicksPerSecond + now.tv_nsec / 100;
}

std::string FormatHive(const RegKey& root)
{
    // The line starts with a semicolon, which ParseLine skips, so it does not come back as data.
    std::string text = "; TALV registry hive: one [key] line, then its values. Written by the platform layer.\n";
    FormatKey(root, {}, &text);
    return text;
}

// Stops at the first bad line and stores its number, counted from 1. The root then holds the lines
// before it, so the caller must discard the tree; badLine is not set on success.
bool ParseHive(std::string_view text, RegKey* root, std::size_t* badLine)
{
    RegKey* current = root;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Accepts files saved with Windows line ends. A carriage return inside a value is written
        // as an escape and is not affected.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!ParseLine(line, root, &current)) {
            *badLine = number;
            return false;
        }
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return true;
}

}  // namespace platform::detail
