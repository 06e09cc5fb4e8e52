/*
 * Tells a start that opens the window from an unattended conversion, and runs the latter.
 * ProcessCommandLine looks the first argument up in the switch table, checks the argument count
 * and parses bands, point and window, so that wrong usage ends with kExitUsage before the input is
 * opened. Only then is the input held, the output path checked and the file loaded into the frame,
 * whose method for the chosen conversion writes the output. Failures in that second half end with
 * kExitFailed.
 */
#include "CTALVApp.h"

#include "CMainFrame.h"
#include "TALVTrace.h"
#include "TALVVersion.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvUtil.h"
#include "platform/outputpath.h"
#include "platform/runinputs.h"

#include <strings.h>

namespace {

enum class Conversion { kText, kImage, kBinary, kEnvi, kObservation };

// The switches, with the argument counts they take (the program name
// counted).
struct Switch {
    const char* name;
    int minCount;
    int maxCount;
    Conversion conversion;
};
// "-convert_image" takes exactly 5: program, switch, input, output and bands. The minimum counts
// are what let ProcessCommandLine index args[2] to args[5] without a check of its own, so a lower
// minimum needs a look at those reads.
const Switch kSwitches[] = {
    {"-convert_text", 6, 6, Conversion::kText},
    {"-convert_image", 5, 5, Conversion::kImage},
    {"-convert_binary", 5, 5, Conversion::kBinary},
    {"-convert_envi", 5, 5, Conversion::kEnvi},
    {"-convert_observation", 6, 7, Conversion::kObservation},
};

// Ignores case, so "-Convert_Text" is found too. The result points into the static table, or is
// null for an unknown switch.
const Switch* FindSwitch(const std::string& text)
{
    for (const Switch& s : kSwitches)
        if (strcasecmp(text.c_str(), s.name) == 0)
            return &s;
    return nullptr;
}

// Later arguments are used from their second character on: the batch
// runner writes each behind a dash.
CString Value(const std::string& argument)
{
    // The first character is dropped whatever it is: "-0,1" gives "0,1", and a western longitude
    // needs two dashes, "--120.5,30" giving "-120.5,30". A lone dash or an empty argument gives an
    // empty string.
    return argument.size() > 1 ? CString(argument.substr(1).c_str()) : CString();
}

// Shows the message and hands status back, so a caller can refuse in one return statement. format
// must hold exactly one %s, which text fills.
int Fail(int status, const char* format, const char* text)
{
    TraceLogAndShow(format, text);
    return status;
}

}  // namespace

CTALVApp::CTALVApp()
{
    TraceLog("Application begin. %s %s %s", kTALVVersion, kTALVBits, kTALVEdition);
}

CTALVApp::~CTALVApp()
{
    TraceLog("Application end.");
}

const char* CTALVApp::Usage()
{
    return "usage: TALV [file.he5 ...]\n"
           "       TALV -convert_text -<input> -<output> -<bands> -<separator>\n"
           "       TALV -convert_image|-convert_binary|-convert_envi -<input> -<output> -<bands>\n"
           "       TALV -convert_observation -<input> -<output> -<bands> -<lon>,<lat> [-<width>,<height>]\n";
}

bool CTALVApp::IsInteractiveStart(const std::vector<std::string>& args)
{
    // Starts at 1 to pass over the program name. The test for an empty argument comes first, so
    // the first character is read only where there is one.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].empty() || args[i][0] == '-')
            return false;
    return true;
}

int CTALVApp::ProcessCommandLine(CMainFrame& frame, const std::vector<std::string>& args)
{
    const int count = static_cast<int>(args.size());
    CString line;
    line.Format("argc=%d", count);
    for (int i = 1; i < count; ++i)
        line.AppendFormat(", %s", args[static_cast<size_t>(i)].c_str());
    // The joined line goes in as an argument, not as the format, because a path or separator may
    // contain a percent sign.
    TraceLog("%s", line.GetString());

    const Switch* s = count > 1 ? FindSwitch(args[1]) : nullptr;
    if (!s)
        return Fail(kExitUsage, "Unknown switch %s", count > 1 ? args[1].c_str() : "");
    if (count < s->minCount || count > s->maxCount)
        return Fail(kExitUsage, "Wrong number of arguments for %s", s->name);

    const CString input = Value(args[2]), output = Value(args[3]);
    CArray<int> bands;
    WvUtil::ExtractIntArray(bands, Value(args[4]), ',');
    if (bands.GetSize() == 0)
        return Fail(kExitUsage, "No band given for %s", s->name);

    CArray<float> point;
    CArray<int> size;
    if (s->conversion == Conversion::kObservation) {
        WvUtil::ExtractFloatArray(point, Value(args[5]), ',');
        // Without a seventh argument the window is 3 by 3 pixels.
        WvUtil::ExtractIntArray(size, count == 7 ? Value(args[6]) : CString("3,3"), ',');
        if (point.GetSize() != 2 || size.GetSize() != 2)
            return Fail(kExitUsage, "Give the point as <lon>,<lat> and the window as <width>,<height> (%s)",
                        s->name);
        // ExtractObservation makes the same check, but its refusal would come after the file was
        // loaded and end as kExitFailed instead of kExitUsage.
        if (!IsObservationWindowValid(size[0], size[1]))
            return Fail(kExitUsage, "Window size out of range (%s)", count == 7 ? args[6].c_str() : "");
    }

    // Every step of the conversion reads the file taken here.
    const platform::RunInputs held({input.str()});
    // held is a local of the whole function, so it lasts until the conversion below has returned.
    if (!held.Refusal().empty())
        return Fail(kExitFailed, "%s", held.Refusal().c_str());
    // Refused before anything is read or written: a conversion into its
    // own input would replace the product. An existing other file is the
    // caller's to name and is replaced whole.
    if (const platform::OutputPathCheck check = platform::CheckOutputPath(output.str(), {input.str()});
        check.Refused())
        return Fail(kExitFailed, "%s", check.text.c_str());

    CStringArray files;
    files.Add(input);
    if (frame.AddDataFiles(files, 0) < 1)
        return Fail(kExitFailed, "Failed to open file. (file=%s)", input.GetString());
    WvUIDataHeader* header = frame.GetDataHeader(0);

    int written = 0;
    switch (s->conversion) {
    case Conversion::kText:
        written = frame.ConvertToAscii(header, output, bands, Value(args[5]), 1, 1);
        break;
    case Conversion::kImage:
        written = frame.ConvertToImage(header, output, bands, 1);
        break;
    case Conversion::kBinary:
        written = frame.ConvertToBinary(header, output, bands, 1);
        break;
    case Conversion::kEnvi:
        written = frame.ExportToOtherFormat(header, output, bands, 1);
        break;
    case Conversion::kObservation:
        // point and size are filled for this conversion alone; the check for two values each, made
        // above, is what allows these indexes.
        written = frame.ExtractObservation(header, output, bands, point[0], point[1], size[0], size[1]);
        break;
    }
    // The frame's methods report success as nonzero, the reverse of the exit status, where success
    // is 0.
    return written ? kExitDone : kExitFailed;
}
