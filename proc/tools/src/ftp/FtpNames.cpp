/*
 * Decides whether a name from outside can serve as one part of a local path, and turns the text of
 * an FTP folder listing into entries. ParseFtpListing cuts the reply into lines and tries each as
 * a Unix line, then as a DOS line. Both parsers walk the line with NextField, which moves a
 * position forward, and take what is left as the name. Names come out unchecked, so a caller has
 * to pass them through IsPlainName before joining them to a path.
 */
#include "FtpNames.h"

#include <cctype>

namespace wvproc {

namespace {

// The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 names, do not compare as
// negative and count as control characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated field of line from *pos; empty at the end.
std::string_view NextField(std::string_view line, std::size_t* pos)
{
    std::size_t start = *pos;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    *pos = end;
    return line.substr(start, end - start);
}

// The rest of line after the one blank run that follows *pos.
std::string_view Rest(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    return line.substr(pos);
}

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// "-rw-r--r--  1 owner group  1234 Jan 01 12:00 name": a type letter, nine
// permission characters (an ACL mark may follow), then eight fields before
// the name.
bool ParseUnixLine(std::string_view line, FtpListEntry* entry)
{
    std::size_t pos = 0;
    const std::string_view mode = NextField(line, &pos);
    // Only a lower bound on the length, since an ACL mark makes the field 11 characters; it also
    // makes mode[0] valid.
    if (mode.size() < 10 || std::string_view("-dlbcps").find(mode[0]) == std::string_view::npos)
        return false;
    const std::string_view links = NextField(line, &pos);
    if (!AllDigits(links))
        return false;
    NextField(line, &pos);  // owner
    NextField(line, &pos);  // group
    if (!AllDigits(NextField(line, &pos)))
        return false;
    const std::string_view month = NextField(line, &pos);
    const std::string_view day = NextField(line, &pos);
    const std::string_view timeOrYear = NextField(line, &pos);
    if (month.size() != 3 || !AllDigits(day) || timeOrYear.empty())
        return false;
    // The name is the rest of the line and not one more field, so "my file.txt" keeps its blank.
    std::string_view name = Rest(line, pos);
    if (name.empty())
        return false;
    if (mode[0] == 'l') {
        const std::size_t arrow = name.find(" -> ");
        if (arrow != std::string_view::npos)
            name = name.substr(0, arrow);
    }
    entry->name.assign(name);
    entry->folder = mode[0] == 'd';
    return true;
}

// "12-31-20  10:00AM       <DIR>          name" or the same with a size.
bool ParseDosLine(std::string_view line, FtpListEntry* entry)
{
    std::size_t pos = 0;
    const std::string_view date = NextField(line, &pos);
    // The length test comes first because it makes the indexes 2 and 5 valid. A four-digit year,
    // as in "12-31-2020", passes too.
    if (date.size() < 8 || date[2] != '-' || date[5] != '-')
        return false;
    const std::string_view time = NextField(line, &pos);
    if (time.size() < 5 || time[2] != ':')
        return false;
    const std::string_view sizeOrDir = NextField(line, &pos);
    const bool folder = sizeOrDir == "<DIR>";
    if (!folder && !AllDigits(sizeOrDir))
        return false;
    const std::string_view name = Rest(line, pos);
    if (name.empty())
        return false;
    entry->name.assign(name);
    entry->folder = folder;
    return true;
}

}  // namespace

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || IsControl(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool HasNoControl(std::string_view text)
{
    for (char c : text) {
        if (IsControl(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::vector<FtpListEntry> ParseFtpListing(std::string_view text, std::vector<std::string>* unreadable)
{
    std::vector<FtpListEntry> entries;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Without a final '\n' end is npos, and substr then takes all that is left, so an
        // unterminated last line is read as well.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("total "))
            continue;
        FtpListEntry entry;
        // Each parser writes to entry only after its last check, so a failed Unix attempt leaves
        // nothing behind for the DOS one.
        if (ParseUnixLine(line, &entry) || ParseDosLine(line, &entry))
            entries.push_back(std::move(entry));
        else if (unreadable != nullptr)
            unreadable->emplace_back(line);
    }
    return entries;
}

}  // namespace wvproc
