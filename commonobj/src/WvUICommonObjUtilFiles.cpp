// Product file-name fields, temporary names, file search and removal.
#include "WvCommonObj/WvUICommonObjUtil.h"

#include "WvUtil/WvLastError.h"
#include "platform/atomicfile.h"


#include <cerrno>
#include <vector>

namespace {

// Empty fields are dropped, so "A__B.x" gives A, B, x. The extension counts as a field, which
// matters to callers that test the number of fields.
std::vector<CString> SplitFields(const CString& name)
{
    std::vector<CString> fields;
    CString field;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c == '_' || c == '.' || c == '-') {
            if (!field.IsEmpty())
                fields.push_back(field);
            field.Empty();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so the loop leaves it to be stored here.
    if (!field.IsEmpty())
        fields.push_back(field);
    return fields;
}

// The leading decimal digits of text[from, from + length); 0 when none.
int Piece(const CString& text, int from, int length)
{
    int value = 0;
    // Stops at the end of the text as well as the piece, so a short text is allowed and its absent
    // pieces read as 0.
    for (int i = from; i < from + length && i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// YYYYMMDDhhmmss as local time; CTime(0) when it makes no valid time.
CTime TimeFromText(const CString& text)
{
    const int year = Piece(text, 0, 4), month = Piece(text, 4, 2), day = Piece(text, 6, 2);
    const int hour = Piece(text, 8, 2), minute = Piece(text, 10, 2), second = Piece(text, 12, 2);
    // A missing month or day reads as 0 and is refused, while a missing hour, minute or second
    // passes as 0: "20071018" means midnight.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return CTime(0);
    const CTime t(year, month, day, hour, minute, second);
    // A negative count, as for a date before 1970, is also turned into CTime(0).
    return t.GetTime() < 0 ? CTime(0) : t;
}

}  // namespace

int WvUICommonObjUtil::CheckFilename(CString name, CString& message)
{
    message.Empty();
    if (SplitFields(name).size() >= 4)
        return 1;
    message = "Check VEXA File name format[ARDE_VEXA_L2A_GA_20071018050000.he5]";
    return 0;
}

// ARDE_VEXA_L2A_GA_20071018050000.he5 gives level L2A, area GA and the time 05:00:00 on 18 October
// 2007. Four fields are enough for success, so a return of 1 does not promise a time; check time
// against CTime(0).
int WvUICommonObjUtil::FilterFilename(CString name, CString& level, CString& area, CString& timeText, CTime& time)
{
    const std::vector<CString> fields = SplitFields(name);
    if (fields.size() > 2)
        level = fields[2];
    if (fields.size() > 3)
        area = fields[3];
    if (fields.size() > 4)
        timeText = fields[4];
    time = TimeFromText(timeText);
    return fields.size() >= 4 ? 1 : 0;
}

// For names whose date and time are separate fields: the sixth and seventh are joined, so 20071018
// and 050000 become 20071018050000 before parsing. Six fields are enough for a return of 1.
int WvUICommonObjUtil::FilterFilename(CString name, CString& timeText, CTime& time)
{
    const std::vector<CString> fields = SplitFields(name);
    timeText.Empty();
    if (fields.size() > 5)
        timeText += fields[5];
    if (fields.size() > 6)
        timeText += fields[6];
    time = TimeFromText(timeText);
    return fields.size() >= 6 ? 1 : 0;
}

// On success the file already exists, empty, and the caller has to fill or remove it. An empty
// result means failure, with the reason left in the last error. From n = 0, base "a" and extension
// "tif" try a.tif, then a[1].tif, a[2].tif and so on.
CString WvUICommonObjUtil::GetTempFilename(CString folder, CString base, CString extension, int n)
{
    // Far more names than a folder of temporary files ever holds; the bound
    // only keeps a folder we may not write to from looping forever.
    constexpr int kTries = 100000;
    CString prefix = folder;
    // An empty folder stays empty, which keeps the name relative; adding a slash would point it at
    // the root.
    if (!prefix.IsEmpty() && prefix.Right(1) != "/" && prefix.Right(1) != "\\")
        prefix += '/';
    for (int i = 0; i < kTries; ++i) {
        const int k = n + i;
        CString name;
        if (k > 0)
            name.Format("%s%s[%d].%s", prefix.GetString(), base.GetString(), k, extension.GetString());
        else
            name.Format("%s%s.%s", prefix.GetString(), base.GetString(), extension.GetString());
        // Claimed by an empty file, a product file like any other: the umask
        // gives its mode, and a name taken meanwhile is never replaced.
        const int rc = platform::WriteFileAtomically(name.str(), "", {.replace = false});
        if (rc == 0)
            return name;
        // Only a name already taken is worth another number. Other errors, such as a missing
        // folder, end the search at once.
        if (rc != EEXIST) {
            WvUtil_SetLastError("cannot create %s: %s", name.GetString(), platform::WriteFailureReason(name.str(), rc).c_str());
            return CString();
        }
    }
    WvUtil_SetLastError("no free temporary name for %s in %s", base.GetString(), folder.GetString());
    return CString();
}

// The mode selects title, file name or full path. A negative maximum means no limit, and 0 finds
// nothing. Earlier contents of found are discarded.
int WvUICommonObjUtil::SearchFile(CString pattern, int mode, CArray<CString, const CString&>& found, int maximum)
{
    found.RemoveAll();
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    int seen = 0;
    while (more) {
        // FindNextFile must run before the first entry can be read. Its result tells whether more
        // entries follow, so the current one is still handled when it returns 0.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        // Tested after the dot entries are skipped, so "." and ".." do not use up the maximum.
        if (maximum >= 0 && seen >= maximum)
            break;
        ++seen;
        switch (mode) {
        case 0: found.Add(finder.GetFileTitle()); break;
        case 1: found.Add(finder.GetFileName()); break;
        case 2: found.Add(finder.GetFilePath()); break;
        default: break;
        }
    }
    return found.IsEmpty() ? 0 : 1;
}

int WvUICommonObjUtil::RemoveFile(CString path)
{
    ::unlink(path);
    return 1;
}
