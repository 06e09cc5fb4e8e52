#include "WvParm/WvLogFile.h"

#include "ParmText.h"

#include "WvUtil/LogLine.h"

#include "platform/atomicfile.h"
#include "platform/cfile.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kLogStampFormat = "%Y-%m-%d %H:%M:%S";

// Readers of these files have always counted lines in reads of at most 259
// characters (a longer line counts as several), and skip counts kept by
// them rely on it.
constexpr size_t kCountedRead = 259;

bool EndsWithSeparator(const CString& path)
{
    return !path.IsEmpty() && (path.str().back() == '/' || path.str().back() == '\\');
}

// folder/name; an empty folder is the current one.
CString Join(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return CString("./") + name;
    return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

// Makes sure of one folder level: its parent must exist. A folder another
// program created meanwhile is as good as one created here.
bool EnsureFolder(const CString& folder)
{
    if (WvLogFile::FindPath(folder))
        return true;
    if (::mkdir(folder, 0777) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes sure of folder, folder/YYYY and folder/YYYY/MM, one level each, so
// a log folder whose parent is missing is not made up.
bool EnsureFolders(const CString& folder, CTime time)
{
    const CString top = Join(folder, "");
    const CString year = top + time.Format("%Y/");
    return EnsureFolder(top) && EnsureFolder(year) && EnsureFolder(year + time.Format("%m/"));
}

// A complete line of a log file: its text without the line end.
struct Line {
    std::string_view text;
    int counted;  // reads it takes when counted as the readers count
};

// The lines of the text that end in a line feed; the rest is a line still
// being written.
std::vector<Line> CompleteLines(std::string_view text)
{
    std::vector<Line> lines;
    for (size_t begin = 0;;) {
        const size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            break;
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The line feed is one more character of the last read.
        const int counted = static_cast<int>((line.size() + 1 + kCountedRead - 1) / kCountedRead);
        lines.push_back({line, counted});
        begin = end + 1;
    }
    return lines;
}

}  // namespace

// ---- construction and names ----

WvLogFile::WvLogFile() : m_strFilename(kDefaultPath) {}

WvLogFile::WvLogFile(CString path) : m_strFilename(path) {}

WvLogFile::WvLogFile(CString folder, int server, CTime time, int createFolders)
{
    SetFilename(folder, server, time, createFolders);
}

WvLogFile::~WvLogFile() { ClearLog(); }

int WvLogFile::SetFilename(CString folder, int server, CTime time, int createFolders)
{
    if (!CheckPath(folder, time, createFolders))
        return 0;
    CString name;
    name.Format("VEXA_S%2.2d_%s", server, time.Format("%Y%m%d.log").GetString());
    m_strFilename = Join(folder, name);
    return 1;
}

int WvLogFile::SetFilename(CString path)
{
    m_strFilename = path;
    return 1;
}

int WvLogFile::FindPath(CString prefix)
{
    CFileFind find;
    return find.FindFile(prefix + "*") ? 1 : 0;
}

int WvLogFile::CheckPath(CString& folder, CTime time, int createFolders)
{
    if (createFolders && !EnsureFolders(folder, time))
        return 0;
    folder = Join(folder, time.Format("%Y/%m"));
    return 1;
}

int WvLogFileMon::SetFilename(CString folder, CTime time, int)
{
    if (!EnsureFolders(folder, time))
        return 0;
    m_strFilename = Join(folder, time.Format("%Y/%m/VEXA_MON_%Y%m%d.log"));
    return 1;
}

WvLogFileMon::WvLogFileMon(CString folder, CTime time, int flag)
{
    SetFilename(folder, time, flag);
}

// ---- the list ----

int WvLogFile::ClearLog()
{
    while (!m_list.IsEmpty())
        delete m_list.RemoveHead();
    return 1;
}

int WvLogFile::AddLog(WvLogData* record)
{
    if (record == nullptr)
        return 0;
    m_list.AddTail(record);
    return 1;
}

int WvLogFile::AddLog(CString stamp, int machine, int group, int module, int code, CString text)
{
    return AddLog(new WvLogData(stamp, machine, group, module, code, text));
}

int WvLogFile::AddLog(CTime time, int machine, int group, int module, int code, CString text)
{
    return AddLog(new WvLogData(time, machine, group, module, code, text));
}

WvLogData* WvLogFile::GetLog(POSITION pos) { return pos != nullptr ? m_list.GetAt(pos) : nullptr; }

WvLogData* WvLogFile::GetLog(int index)
{
    if (index < 0)
        return nullptr;
    return GetLog(m_list.FindIndex(index));
}

// ---- appending ----

int WvLogFile::AppendLines(const CString& lines) const
{
    return talvlog::AppendLine(m_strFilename, lines.str()) ? 1 : 0;
}

int WvLogFile::WriteLog(CString stamp, int machine, int group, int module, int code, CString text)
{
    const WvLogData record(stamp, machine, group, module, code, text);
    return WriteLog(&record);
}

int WvLogFile::WriteLog(CString stamp, int machine, int group, int module, int code, CString text,
                        CString& line, int withStamp)
{
    const WvLogData record(stamp, machine, group, module, code, text);
    if (!WriteLog(&record))
        return 0;
    line = record.GetLog(withStamp);
    return 1;
}

int WvLogFile::WriteLog(CTime time, int machine, int group, int module, int code, CString text)
{
    const WvLogData record(time, machine, group, module, code, text);
    return WriteLog(&record);
}

int WvLogFile::WriteLog(const WvLogData* record)
{
    if (record == nullptr)
        return 0;
    return AppendLines(record->GetLog(1) + "\n");
}

int WvLogFile::WriteLog(int count, int remove)
{
    const int n = static_cast<int>(m_list.GetCount());
    if (count < 1 || count > n)
        count = n;
    // One append for all of them: the lines land together or not at all.
    CString lines;
    POSITION pos = m_list.GetHeadPosition();
    for (int i = 0; i < count; ++i)
        lines += m_list.GetNext(pos)->GetLog(1) + "\n";
    if (!AppendLines(lines))
        return 0;
    if (remove) {
        for (int i = 0; i < count; ++i)
            delete m_list.RemoveHead();
    }
    return 1;
}

// ---- reading ----

int WvLogFile::ReadLog(int skip)
{
    ClearLog();
    m_iReadLines = 0;
    std::string text;
    if (platform::ReadWholeFile(m_strFilename.str(), &text, platform::limits::kLogBytes) != 0)
        return 0;
    const std::vector<Line> lines = CompleteLines(text);

    int counted = 0;
    size_t i = 0;
    for (; i < lines.size() && counted + lines[i].counted <= skip; ++i)
        counted += lines[i].counted;
    auto readLine = [this](std::string_view line) {
        auto record = std::make_unique<WvLogData>();
        if (record->ParseLog(CString(line)))
            m_list.AddTail(record.release());
    };
    if (counted < skip) {
        if (i == lines.size()) {
            m_iReadLines = counted;
            return 0;
        }
        // The skip ends within a long line: its rest reads as a line.
        readLine(lines[i].text.substr(static_cast<size_t>(skip - counted) * kCountedRead));
        counted += lines[i++].counted;
    }
    for (; i < lines.size(); ++i) {
        readLine(lines[i].text);
        counted += lines[i].counted;
    }
    m_iReadLines = counted;
    return m_list.IsEmpty() ? 0 : 1;
}

int WvLogFile::GetLogLineInFile() const
{
    std::string text;
    if (platform::ReadWholeFile(m_strFilename.str(), &text, platform::limits::kLogBytes) != 0)
        return 0;
    int counted = 0;
    for (const Line& line : CompleteLines(text))
        counted += line.counted;
    return counted;
}

// ---- time stamps ----

int WvLogFile::GetTimeFromCsTime(CString stamp, int& year, int& month, int& day, int& hour,
                                 int& minute, int& second)
{
    int* const fields[] = {&year, &month, &day, &hour, &minute, &second};
    for (int* f : fields)
        *f = -1;
    int found = 0;
    for (int start = 0; found < 6;) {
        const CString token = stamp.Tokenize(" :-", start);
        if (start < 0)
            break;
        *fields[found++] = wvparm::ParseInt(token.str());
    }
    return found == 6 ? 1 : 0;
}

CTime WvLogFile::CsTimeToCTime(CString stamp)
{
    int y, mo, d, h, mi, s;
    if (!GetTimeFromCsTime(stamp, y, mo, d, h, mi, s))
        return CTime(static_cast<int64_t>(-1));
    return CTime(y, mo, d, h, mi, s);
}

CString WvLogFile::CTimeToCsTime(CTime time) { return time.Format(kLogStampFormat); }
