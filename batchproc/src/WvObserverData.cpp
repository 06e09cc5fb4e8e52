/*
 * Turns a text file of observations into records and finds which scan files belong to each of
 * them. ReadObservationFile loads the text and hands it to ParseObservations, which drops lines
 * that do not parse; WvBatchMatchObservations then attaches to each record the files whose scan
 * began in its hour. A separate helper indexes a folder's files by the day in their names.
 */
#include "WvBatchProc/WvObserverData.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"
#include "platform/inputfile.h"

#include <cmath>
#include <cstdio>
#include <string>

CString WvBatchObserverPoint::GetTimeText() const
{
    return time.Format("%Y%m%d%H%M%S");
}

// Compares calendar hours, not distance in time: 03:00 and 03:59 match, while 03:59 and 04:01 do
// not.
int WvBatchObserverPoint::IsSameHour(const CTime& other) const
{
    return time.GetYear() == other.GetYear() && time.GetMonth() == other.GetMonth() &&
           time.GetDay() == other.GetDay() && time.GetHour() == other.GetHour();
}

namespace {

// One line, NUL-terminated and without its end of line.
bool ParseLine(const std::string& line, WvObserverData& record)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    float lat = 0, lon = 0;
    // Latitude comes before longitude. "2011 4 1 3 5 30.5 122.25", separated by tabs, reads as
    // 2011-04-01 03:05 at lat 30.5, lon 122.25. A heading converts fewer than seven fields and is
    // dropped; text after the seventh, such as a carriage return, is ignored.
    if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%f\t%f", &year, &month, &day, &hour, &minute, &lat, &lon) != 7)
        return false;
    if (!WvUtil::IsValidTime(year, month, day, hour, minute, 0))
        return false;
    // %f also accepts "nan", and a NaN would pass both range comparisons, hence the isfinite
    // tests. Longitudes up to 360 allow either the -180 to 180 or the 0 to 360 convention.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 360)
        return false;
    record = WvObserverData{};
    record.time = CTime(year, month, day, hour, minute, 0);
    record.lat = lat;
    record.lon = lon;
    return true;
}

}  // namespace

void ParseObservations(std::string_view text, std::vector<WvObserverData>& records)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // A last line without a newline empties the text here; npos + 1 would wrap to 0 and the
        // loop would never end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A NUL inside a line would cut what sscanf sees short of the line.
        if (line.find('\0') != std::string::npos)
            continue;
        WvObserverData record;
        if (ParseLine(line, record))
            records.push_back(std::move(record));
    }
}

// Returns 1 exactly when the message stays empty, and overwrites *message on success as well.
// Records are appended, so pass an empty vector if "no information" is to refer to this file.
int ReadObservationFile(const CString& path, std::vector<WvObserverData>& records, CString* message)
{
    CString text;
    if (path.IsEmpty()) {
        text = "Observation file is empty.";
    } else {
        const platform::InputFile file(path.str());
        std::string content;
        if (!file.Open()) {
            text.Format("Could not open file [file:%s] %s", path.GetString(), file.Reason().c_str());
        } else if (const int rc = file.ReadAll(&content, platform::limits::kLogBytes); rc != 0) {
            text.Format("Could not open file [file:%s] %s", path.GetString(),
                        file.ReadFailure(rc, platform::limits::kLogBytes).c_str());
        } else {
            ParseObservations(content, records);
            if (records.empty())
                text = "There is no observational information.";
        }
    }
    if (message != nullptr)
        *message = text;
    return text.IsEmpty() ? 1 : 0;
}

int WvBatchBuildDayIndex(const CString& folder, const char* prefix, std::map<CString, CString>& index)
{
    CStringArray paths, names;
    CString pattern;
    pattern.Format("%s/%s*.*", folder.GetString(), prefix);
    WvUtil::FindFile(pattern, &paths, &names);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const CString name = WvUtil::ExtractFileName(paths[i]);
        // The date is taken from characters 4 to 11, so SST_20110401.he5 is filed under
        // "20110401". When two files share a day, the one found later replaces the other, and the
        // result counts days rather than files.
        index[name.Mid(4, 8)] = paths[i];
    }
    return static_cast<int>(index.size());
}

std::vector<int> WvBatchMatchObservations(std::vector<WvObserverData>& records, const std::vector<CString>& paths)
{
    // Files from an earlier match are dropped first, or a second call would list them twice.
    for (WvObserverData& record : records)
        record.files.clear();
    std::vector<int> matched;
    for (const CString& path : paths) {
        CTime first, centre, last;
        if (path.IsEmpty() || !WvObjectHDFMeta::GetScanTime(path, &first, &centre, &last)) {
            // One entry per path, in the order of the paths: -1 for an empty path or unreadable
            // scan time, 0 for no record in the hour, 1 for at least one.
            matched.push_back(-1);
            continue;
        }
        int any = 0;
        for (WvObserverData& record : records) {
            // The start of the scan decides: one running from 03:58 to 04:06 matches records of
            // hour 3 only.
            if (record.IsSameHour(first)) {
                record.files.push_back(path);
                any = 1;
            }
        }
        matched.push_back(any);
    }
    return matched;
}
