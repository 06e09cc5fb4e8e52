/*
 * Reads timed sun positions from a text file and finds the pair of records around a given time.
 * Create empties the list and fills it through Load, which appends; GetSuitablePos then searches
 * it and relies on the records being in ascending time order.
 */
#include "WvRC/WvSolarPosFile.h"

#include "WvRC/WvRC.h"

#include "platform/inputfile.h"

#include <cerrno>
#include <cstdio>
#include <string>

WvSolarPosItem::WvSolarPosItem() : m_Time(CTime::GetCurrentTime()) {}

CString WvSolarPosItem::Text() const
{
    char text[160];
    std::snprintf(text, sizeof text, "%lld, %04d-%02d-%02d %02d:%02d:%02d : %g, %g, %g",
                  static_cast<long long>(m_Time.GetTime()), m_Time.GetYear(), m_Time.GetMonth(), m_Time.GetDay(),
                  m_Time.GetHour(), m_Time.GetMinute(), m_Time.GetSecond(), m_X, m_Y, m_Z);
    return CString(text);
}

int WvSolarPosFile::Create(CString path)
{
    m_Records.RemoveAll();
    return Load(path, m_Records);
}

int WvSolarPosFile::Load(CString path, CArray<WvSolarPosItem, WvSolarPosItem>& records)
{
    const platform::InputFile held(path.str());
    const platform::InputStream file = platform::OpenStream(held);
    if (!file) {
        // A missing file says no more; anything else adds why (a pipe, a folder).
        const std::string why = held.Error() == ENOENT ? std::string() : " " + held.Message();
        WvRCPrintLog("Solar position file could not be opened. [file:%s]%s", path.GetString(), why.c_str());
        return 0;
    }
    char word[100];
    // The time is read in double precision: a float keeps 1e9 s only to a
    // minute or two, which would merge records that are close together.
    double seconds = 0;
    float x = 0, y = 0, z = 0;
    for (;;) {
        // A line of another form yields fewer than five fields, and reading resumes at the word
        // that did not fit. Stray text is thus skipped word by word until the next record; only
        // the end of input breaks the loop.
        const int got = std::fscanf(file.get(), "%99s %lf %f %f %f", word, &seconds, &x, &y, &z);
        if (got < 1)
            break;
        if (got != 5 || CString(word) != "SUN")
            continue;
        // A time outside the clock's range is no instant: skip the record.
        if (!(seconds >= 0.0 && seconds < 4.0e9))
            continue;
        const CTime raw(static_cast<int64_t>(seconds));
        if (raw.GetTime() < 0)
            continue;
        WvSolarPosItem item;
        item.m_Tag = "SUN";
        // The file's count starts 30 years later than CTime's, so the year is moved: a raw
        // 1980-08-20 becomes 2010-08-20.
        item.m_Time = CTime(raw.GetYear() + 30, raw.GetMonth(), raw.GetDay(), raw.GetHour(), raw.GetMinute(),
                            raw.GetSecond());
        item.m_X = x;
        item.m_Y = y;
        item.m_Z = z;
        records.Add(item);
        WvRCPrintLog("SUN pos(%d) : %s", static_cast<int>(records.GetSize()), item.Text().GetString());
    }
    // A readable file without a usable record still succeeds; GetSuitablePos reports the empty
    // list.
    return 1;
}

int WvSolarPosFile::GetSuitablePos(CTime t, WvSolarPosItem& first, WvSolarPosItem& second) const
{
    const INT_PTR n = m_Records.GetSize();
    if (n == 0)
        return 0;
    // Outside the covered span both outputs get the same end record, so interpolation holds that
    // value instead of extrapolating.
    if (n == 1 || t < m_Records[0].m_Time) {
        first = second = m_Records[0];
        return 1;
    }
    if (t > m_Records[n - 1].m_Time) {
        first = second = m_Records[n - 1];
        return 1;
    }
    for (INT_PTR i = 0; i < n; ++i) {
        // The first record not earlier than t closes the pair. With records at 100, 200 and 300, t
        // = 250 gives 200 and 300, and t = 200 gives 100 and 200.
        if (t <= m_Records[i].m_Time) {
            first = m_Records[i > 0 ? i - 1 : 0];
            second = m_Records[i];
            return 1;
        }
    }
    return 0;
}
