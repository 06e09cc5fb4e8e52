/*
 * Turns a log record into one line of TAB-separated fields and back. GetLog builds the line and
 * WriteLog adds the newline; ReadLog takes one finished line from the file and hands it to
 * ParseLog. The time is held as stamp text and converted through WvLogFile when asked for. Monitor
 * entries are a second format packed into m_strText alone, written by SetMon and taken apart by
 * GetMon.
 */
#include "WvParm/WvLogFile.h"

#include "ParmText.h"

#include "WvUtil/LogLine.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* kMonTimeFormat = "%Y%m%d%H%M%S";

void AppendEscaped(std::string& line, const CString& text)
{
    talvlog::AppendEscaped(line, text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

WvLogData::WvLogData(CString stamp, int machine, int group, int module, int code, CString text)
    : m_strTimeStamp(stamp),
      m_iMachine(machine),
      m_iGroup(group),
      m_iModule(module),
      m_iCode(code),
      m_strText(text)
{
}

WvLogData::WvLogData(CTime time, int machine, int group, int module, int code, CString text)
    : WvLogData(WvLogFile::CTimeToCsTime(time), machine, group, module, code, text)
{
}

int WvLogData::SetLog(const WvLogData& other)
{
    *this = other;
    return 1;
}

int WvLogData::SetLog(CTime time, int machine, int group, int module, int code, CString text)
{
    *this = WvLogData(time, machine, group, module, code, text);
    return 1;
}

void WvLogData::SetTimeStamp(CTime time) { m_strTimeStamp = WvLogFile::CTimeToCsTime(time); }

CTime WvLogData::GetTime() const { return WvLogFile::CsTimeToCTime(m_strTimeStamp); }

// Each number brings its own leading TAB, so without the stamp the line starts with a TAB. The
// stamp field is then empty but still there, and ParseLog finds the other fields in their places.
CString WvLogData::GetLog(int withStamp) const
{
    std::string line;
    if (withStamp)
        AppendEscaped(line, m_strTimeStamp);
    for (int value : {m_iMachine, m_iGroup, m_iModule, m_iCode}) {
        line += '\t';
        line += std::to_string(value);
    }
    line += '\t';
    AppendEscaped(line, m_strText);
    return CString(std::move(line));
}

int WvLogData::WriteLog(FILE* file) const
{
    if (file == nullptr)
        return 0;
    const CString line = GetLog(1) + "\n";
    // The line goes out with its newline in one call, and a short write counts as failure.
    return std::fwrite(line.GetString(), 1, static_cast<size_t>(line.GetLength()), file) ==
                   static_cast<size_t>(line.GetLength())
               ? 1
               : 0;
}

int WvLogData::ReadLog(FILE* file)
{
    if (file == nullptr)
        return 0;
    // Remembered so that an unfinished line can be read again from its start.
    const long start = std::ftell(file);
    char* buffer = nullptr;
    size_t capacity = 0;
    const ssize_t n = getline(&buffer, &capacity, file);
    std::string line = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    // getline allocates the buffer, which has to be freed even when it reads nothing; the line was
    // copied out just before.
    std::free(buffer);
    if (n <= 0)
        return 0;
    if (line.back() != '\n') {
        // Still being written: leave it for the read that finds it whole.
        if (start >= 0)
            std::fseek(file, start, SEEK_SET);
        return 0;
    }
    line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return ParseLog(CString(std::move(line)));
}

int WvLogData::ParseLog(const CString& line)
{
    // Fields are split at single TABs, so an empty field keeps its place;
    // the text is the rest of the line.
    std::string_view rest(line.GetString(), static_cast<size_t>(line.GetLength()));
    int* const numbers[] = {&m_iMachine, &m_iGroup, &m_iModule, &m_iCode};
    // Five TABs are required, one after the stamp and one after each number. "S\t1\t2\t3\t4\tA\tB"
    // gives machine 1, group 2, module 3, code 4 and the text "A\tB". If a TAB is missing, the
    // fields before it have already been replaced.
    for (int field = 0; field < 5; ++field) {
        const size_t tab = rest.find('\t');
        if (tab == std::string_view::npos)
            return 0;
        const std::string_view token = rest.substr(0, tab);
        if (field == 0)
            m_strTimeStamp = CString(token);
        else
            *numbers[field - 1] = wvparm::ParseInt(token);
        rest.remove_prefix(tab + 1);
    }
    m_strText = CString(rest);
    return 1;
}

// ---- monitor entries ----

void WvLogData::SetMon(unsigned int id, CTime time, CString text)
{
    m_strText.Format("%d>%s>%s", static_cast<int>(id), time.Format(kMonTimeFormat).GetString(),
                     text.GetString());
}

// Expects id, 14 time digits and text, parted by '>': "7>20000102030405>ready" gives id 7, year
// 2000, month 1, day 2, 03:04:05 and "ready". On failure id may already be changed, while time and
// text are not.
int WvLogData::GetMon(unsigned int& id, CTime& time, CString& text) const
{
    const std::string& s = m_strText.str();
    const size_t p1 = s.find('>');
    if (p1 == std::string::npos || p1 == 0)
        return 0;
    CString head(std::string_view(s).substr(0, p1));
    head.Trim(" >");
    id = static_cast<unsigned int>(wvparm::ParseInt(head.str()));

    const size_t p2 = s.find('>', p1 + 1);
    if (p2 == std::string::npos)
        return 0;
    size_t t = p1 + 1;
    while (t < s.size() && (s[t] == ' ' || s[t] == '>'))
        ++t;
    const std::string_view digits = std::string_view(s).substr(t, 14);
    if (digits.size() != 14)
        return 0;
    // The cast is needed because isdigit is undefined for negative char values.
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    const auto number = [&](size_t at, size_t n) { return wvparm::ParseInt(digits.substr(at, n)); };
    time = CTime(number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2),
                 number(12, 2));
    // Starts at the second '>' and lets Trim remove it, which also strips blanks and '>' from the
    // end of the text.
    CString tail(std::string_view(s).substr(p2));
    tail.Trim(" >");
    text = tail;
    return 1;
}
