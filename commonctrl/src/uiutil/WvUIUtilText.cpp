/*
 * Splits paths, reads a time from a file name, formats numbers and does small sums on samples,
 * points and pixel indices. The functions keep no state between calls. Paths are split at '/'
 * only, and the two extension functions first cut the name off with FilterFilename.
 * GetFormatString takes its number of decimals from CheckSignificantFigure.
 */
#include "WvCommonCtrl/WvUIUtil.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>

int WvUIUtil::IsFileExist(CString path)
{
    struct stat status;
    // A directory counts as existing too, and a path that can't be examined counts as missing.
    return stat(path.GetString(), &status) == 0;
}

int WvUIUtil::FilterFolderandFilename(CString path, CString* folder, CString* fileName)
{
    const int slash = path.ReverseFind('/');
    // Without a slash the outputs stay untouched. Either pointer may be null if that part is not
    // wanted.
    if (slash < 0)
        return 0;
    if (folder)
        *folder = path.Left(slash);
    if (fileName)
        *fileName = path.Mid(slash + 1);
    return 1;
}

CString WvUIUtil::FilterFoldername(CString path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Left(slash);
}

CString WvUIUtil::FilterFilename(CString path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString WvUIUtil::FilterFilenameWithOutExt(CString path)
{
    const CString name = FilterFilename(path);
    // The dot is sought in the name alone, so "v1.2/readme" gives "readme"; "a.tar.gz" loses only
    // ".gz".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString WvUIUtil::FilterFileExt(CString path)
{
    const CString name = FilterFilename(path);
    const int dot = name.ReverseFind('.');
    // A name without a dot comes back whole, not as an empty extension.
    return dot < 0 ? name : name.Mid(dot + 1);
}

int WvUIUtil::SearchFile(CString pattern, int mode, CArray<CString, const CString&>& found, int maximum)
{
    return WvUICommonObjUtil::SearchFile(pattern, mode, found, maximum);
}

std::optional<CTime> WvUIUtil::FilterFileTime(CString name)
{
    // A field of the name as a number; -1 when it holds anything but digits.
    auto field = [&name](int first, int count) {
        if (first + count > name.GetLength())
            return -1;
        int value = 0;
        for (int i = first; i < first + count; ++i) {
            const char c = name.GetAt(i);
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The positions are fixed: "ABCD_20240131_0930" gives 2024-01-31 09:30, and the character at
    // 13 is not looked at. A field of -1 fails the range test below, so bad digits or a short name
    // give no time.
    const int year = field(5, 4), month = field(9, 2), day = field(11, 2);
    const int hour = field(14, 2), minute = field(16, 2);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return std::nullopt;
    const CTime time(year, month, day, hour, minute, 0, -1);
    if (time.GetTime() == -1)
        return std::nullopt;
    return time;
}

int WvUIUtil::CheckSignificantFigure(double value)
{
    const double digits = std::log10(value);
    // The logarithm is cut to a whole number: 1234.5 gives 3. Zero and negative values have no
    // finite logarithm and give 0.
    return std::isfinite(digits) ? static_cast<int>(digits) : 0;
}

CString WvUIUtil::GetFormatString(double value)
{
    const int decimals = CheckSignificantFigure(value);
    CString text;
    // 1234.5 is written with three decimals as "1234.500"; values below 10 take the six decimals
    // of "%f".
    if (decimals <= 0) {
        text.Format("%f", value);
    } else {
        text.Format("%.*f", decimals, value);
    }
    return text;
}

CString WvUIUtil::ByteToSizeFormat(DWORD bytes)
{
    static const char* const kUnits[] = {" B", " KB", " MB", " GB"};
    double value = bytes;
    int unit = 0;
    // Stepping up at 1000 but dividing by 1024 keeps at most three digits before the point: 999
    // gives "999.00 B" and 1000 gives "0.98 KB". The unit limit stops at the last table entry.
    while (value >= 1000.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    CString text;
    text.Format("%.2f%s", value, kUnits[unit]);
    return text;
}

int WvUIUtil::GetStdev(const float* values, int count, float fillValue, float& mean, float& deviation)
{
    double sum = 0.0;
    int valid = 0;
    for (int i = 0; i < count; ++i) {
        // The comparison is exact, so fillValue must be the very value stored in the gaps.
        if (values[i] != fillValue) {
            sum += values[i];
            ++valid;
        }
    }
    // With no valid sample, mean and deviation keep their old values.
    if (valid == 0)
        return 0;
    const float average = static_cast<float>(sum / valid);
    double squares = 0.0;
    for (int i = 0; i < count; ++i) {
        if (values[i] != fillValue) {
            const double d = values[i] - average;
            squares += d * d;
        }
    }
    mean = average;
    // Divides by the number of valid samples, not one less: 1 and 3 give mean 2 and deviation 1.
    deviation = static_cast<float>(std::sqrt(squares / valid));
    return 1;
}

CRect WvUIUtil::SetRect(const CArray<CPoint, const CPoint&>& points)
{
    // The first point sets all four sides, so the array must not be empty.
    CRect rect(points[0].x, points[0].y, points[0].x, points[0].y);
    for (INT_PTR i = 1; i < points.GetSize(); ++i)
        SetRect(rect, points[i]);
    return rect;
}

CRect WvUIUtil::ReverseDataBetweenArea(int, int, CRect rect)
{
    return SetRect(rect);
}

void WvUIUtil::ConvertPoint2Int(int width, int& x, int& y, int& index, int toIndex)
{
    // Pixels are numbered row by row: with width 10, x 3 and y 2 give 23, and 23 gives back 3 and
    // 2. This holds only for x from 0 to width - 1, and width must not be 0.
    if (toIndex) {
        index = width * y + x;
    } else {
        x = index % width;
        y = (index - x) / width;
    }
}
