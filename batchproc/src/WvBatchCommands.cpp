/*
 * Builds the argument lists for the divider, generator and workbench programs, and the names of
 * the files they are to write. Nothing is started here: each builder returns a program path, an
 * option and then values in a fixed order, which the caller hands on to be run. The output name
 * functions are separate from the builders, so a caller can look for existing files before it asks
 * for a command. Apart from the folder listing in ExportFiles, the functions work on their
 * parameters and constants alone and keep no state.
 */
#include "WvBatchProc/WvBatchCommands.h"

#include "WvUtil/WvUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace WvBatchCommands {

namespace {
struct ExportForm {
    const char* extension;
    const char* option;
};
// Indexed directly by export type, so the order here must follow the values of the export type
// constants. A missing entry would still compile and leave null pointers for OutputPath and Start.
constexpr ExportForm kExportForms[kExportTypeCount] = {
    {".txt", "-convert_text"},  {".bmp", "-convert_image"}, {".jpg", "-convert_image"},
    {".bin", "-convert_binary"}, {".img", "-convert_envi"},
};

// Puts a dash before a value, whatever it holds: "/w/a.he5" becomes "-/w/a.he5", and the all bands
// text "-1" becomes "--1".
std::string Value(const CString& value)
{
    return std::string("-") + value.GetString();
}

CString Trimmed(CString path)
{
    path.TrimRight();
    return path;
}

WvBatchChild::Args Start(const CString& folder, const char* program, const char* option)
{
    return {WvBatchChild::ProgramPath(folder, program), option};
}
}  // namespace

CString OutputPath(const CString& workPath, const CString& input, const char* suffix)
{
    CString path = workPath;
    // An empty work path gets no slash, as "/" before the name would point at the root folder; the
    // result is then a bare file name.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += "/";
    return path + WvUtil::ExtractFileName(input) + suffix;
}

CString ExportOutput(const CString& workPath, const CString& input, int exportType)
{
    return OutputPath(Trimmed(workPath), input, kExportForms[exportType].extension);
}

// Lists what an export to output may leave on disk, with output itself first whether it exists or
// not. ENVI adds a header name, also unchecked; JPG and BMP add the numbered files found beside
// it. For "/w/a.jpg" the stem is "a_", so "a_12.jpg" is listed while "a_x.jpg" and "a_.jpg" are
// not.
std::vector<CString> ExportFiles(const CString& output, int exportType)
{
    std::vector<CString> files{output};
    if (exportType == kEnvi)
        files.push_back(output + ".hdr");
    if (exportType != kJpg && exportType != kBmp)
        return files;
    namespace fs = std::filesystem;
    const fs::path path(output.str());
    const std::string stem = path.stem().string() + "_", extension = path.extension().string();
    std::error_code error;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // names found so far are returned.
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The strict length test leaves at least one character for the band number and keeps the
        // position in the compare below from wrapping under zero.
        if (name.size() <= stem.size() + extension.size() || name.rfind(stem, 0) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::string band = name.substr(stem.size(), name.size() - stem.size() - extension.size());
        if (std::all_of(band.begin(), band.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            files.push_back(it->path().string().c_str());
    }
    // A folder is listed in no fixed order; sorting from the second entry gives a stable result
    // and leaves output in front.
    std::sort(files.begin() + 1, files.end());
    return files;
}

// The name holds the point's time to the second, such as "OBS_20240501030000.txt", so points of
// the same time share one file.
CString ObserverOutput(const CString& workPath, const CTime& pointTime)
{
    return OutputPath(Trimmed(workPath), "OBS_" + pointTime.Format("%Y%m%d%H%M%S"), ".txt");
}

CString BandText(int mask)
{
    // Every band is "-1" to the converter, whatever the file's image count:
    // the 32 bit numbers of a full mask name images few files have.
    return mask == -1 ? CString("-1") : WvUtil::GetBitFlag(mask);
}

WvBatchChild::Args Divide(const CString& programFolder, const CString& input, const CString& output,
                          const CRect& area)
{
    WvBatchChild::Args args = Start(programFolder, kDivider, "-batchfile");
    CString rect;
    rect.Format("%d,%d,%d,%d", static_cast<int>(area.left), static_cast<int>(area.top),
                static_cast<int>(area.right), static_cast<int>(area.bottom));
    for (const CString& value : {input, output, rect})
        args.push_back(Value(value));
    return args;
}

// The list path is part of the option itself, after the equals sign, and so does not pass through
// Value.
WvBatchChild::Args DivideList(const CString& programFolder, const CString& list)
{
    return Start(programFolder, kDivider, ("-batchfile=" + list).GetString());
}

// Sections are numbered from 0 while LIST_COUNT holds their number: two areas give LIST_COUNT=2
// with BATCH_0 and BATCH_1. Each entry repeats the same input and has its own output and area.
std::string DivideListText(const CString& input, const std::vector<std::pair<CString, CRect>>& areas)
{
    CString text;
    text.Format("[BATCH_CONFIG]\nLIST_COUNT=%d\n", static_cast<int>(areas.size()));
    for (size_t i = 0; i < areas.size(); ++i) {
        const CRect& r = areas[i].second;
        CString entry;
        entry.Format("[BATCH_%d]\nOPENFILE=%s\nSAVEFILE=%s\nAREA=%d,%d,%d,%d\n", static_cast<int>(i),
                     input.GetString(), areas[i].first.GetString(), static_cast<int>(r.left),
                     static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
        text += entry;
    }
    return text.str();
}

WvBatchChild::Args L2(const CString& programFolder, const CString& input, const CString& workPath,
                      const CString& schedule)
{
    WvBatchChild::Args args = Start(programFolder, kGenerator, "-L2BAT");
    for (const CString& value : {input, workPath, schedule})
        args.push_back(Value(value));
    return args;
}

WvBatchChild::Args L3(const CString& programFolder, const CString& sst, const CString& par,
                      const CString& workPath, const CString& schedule,
                      std::span<const CString> level2Files)
{
    WvBatchChild::Args args = Start(programFolder, kGenerator, "-L3BAT");
    for (const CString& value : {sst, par, workPath, schedule})
        args.push_back(Value(value));
    // The level 2 files come last because their number varies; the four values before them keep
    // fixed positions.
    for (const CString& file : level2Files)
        args.push_back(Value(file));
    return args;
}

// exportType must be a valid index of kExportForms, as it is used without a check.
WvBatchChild::Args Export(const CString& programFolder, int exportType, const CString& input,
                          const CString& output, const CString& bands)
{
    WvBatchChild::Args args = Start(programFolder, kWorkbench, kExportForms[exportType].option);
    for (const CString& value : {input, output, bands})
        args.push_back(Value(value));
    if (exportType == kText)
        args.push_back("-,");
    return args;
}

WvBatchChild::Args Observer(const CString& programFolder, const CString& input,
                            const CString& output, const CString& bands, double lon, double lat,
                            int window)
{
    WvBatchChild::Args args = Start(programFolder, kWorkbench, "-convert_observation");
    CString point;
    // Longitude comes first, with six decimals: 126.5 and 37.25 give "126.500000,37.250000" before
    // Value adds its dash.
    point.Format("%f,%f", lon, lat);
    for (const CString& value : {input, output, bands, point, CString(window == 1 ? "3,3" : "1,1")})
        args.push_back(Value(value));
    return args;
}

}  // namespace WvBatchCommands
