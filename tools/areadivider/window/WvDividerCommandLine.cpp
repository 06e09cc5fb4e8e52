/*
 * Turns the program's arguments into a command that says what to run, touching no file on the way.
 * The first argument picks the form, and each batch form has its own parser, which sets the form
 * before it checks anything. A faulty batch line therefore still counts as batch and carries its
 * reason in error, while a line that matches no form comes back as Interactive.
 */
#include "WvDividerCommandLine.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char kBatchSwitch[] = "-batchfile";
// sizeof also counts the terminating zero, hence the minus 1: the switch is 10 characters long.
constexpr size_t kBatchSwitchLength = sizeof kBatchSwitch - 1;

bool SameSwitch(const std::string& arg, const char* name) { return strcasecmp(arg.c_str(), name) == 0; }

// The value after its leading character.
std::string Value(const std::string& arg) { return arg.empty() ? arg : arg.substr(1); }

// Comma-separated decimal integers; false at the first piece that is none
// (a typing slip must not turn into a different area or band).
bool ParseIntegers(const std::string& text, std::vector<int>& out)
{
    out.clear();
    size_t start = 0;
    // The test includes start == size so that a trailing comma is seen: "1,2," ends in an empty
    // piece and is refused, as is an empty text.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so an old value
        // would spoil a good number.
        errno = 0;
        const long value = std::strtol(piece.c_str(), &stop, 10);
        // The end pointer catches trailing characters such as "12x"; the int limits matter where
        // long is wider, for example with 3000000000.
        if (piece.empty() || *stop != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
            return false;
        out.push_back(static_cast<int>(value));
        // After the last piece end equals the text's size, so start goes one past it and the loop
        // stops.
        start = end + 1;
    }
    return true;
}

void ParseList(const std::vector<std::string>& args, WvDividerCommand& command)
{
    command.form = WvDividerCommand::BatchList;
    if (args.size() != 2) {
        command.error = "-batchfile=<list file> takes no further arguments";
        return;
    }
    // The extra 1 skips the '=' that the caller has already found at that position, so
    // "-batchfile=a.ini" leaves "a.ini".
    command.path = args[1].substr(kBatchSwitchLength + 1).c_str();
    if (command.path.IsEmpty())
        command.error = "-batchfile= names no list file";
}

void ParseEntry(const std::vector<std::string>& args, WvDividerCommand& command)
{
    command.form = WvDividerCommand::BatchEntry;
    // Five arguments are the program, the switch, input, output and area; a sixth carries the
    // bands.
    if (args.size() != 5 && args.size() != 6) {
        command.error = "usage: -batchfile -<input file> -<output file> -<left,top,right,bottom> [-<band,...>]";
        return;
    }
    WvParmBatch& entry = command.entry;
    // Just the first character goes: "-/data/in.he5" becomes "/data/in.he5".
    entry.m_strOpenFile = Value(args[2]).c_str();
    entry.m_strSaveFile = Value(args[3]).c_str();
    const std::string area = Value(args[4]);
    if (entry.m_strOpenFile.IsEmpty() || entry.m_strSaveFile.IsEmpty() || area.empty()) {
        command.error = "-batchfile: empty input file, output file or area";
        return;
    }
    std::vector<int> values;
    if (!ParseIntegers(area, values) || values.size() != 4) {
        command.error.Format("-batchfile: the area \"%s\" is not four integers left,top,right,bottom", area.c_str());
        return;
    }
    entry.m_nLeft = values[0];
    entry.m_nTop = values[1];
    entry.m_nRight = values[2];
    entry.m_nBottom = values[3];
    // Without a sixth argument the entry's bands stay empty, which means every band; "--1" loses
    // one dash and gives the single band -1, which means the same.
    if (args.size() == 6) {
        const std::string bands = Value(args[5]);
        // ParseIntegers clears its output first, so the four corners still in values cannot end up
        // among the bands.
        if (!ParseIntegers(bands, values)) {
            command.error.Format("-batchfile: the bands \"%s\" are not integers b1,b2,...", bands.c_str());
            return;
        }
        for (int band : values)
            entry.m_arBands.Add(band);
    }
}

}  // namespace

WvDividerCommand ParseDividerCommandLine(const std::vector<std::string>& args)
{
    WvDividerCommand command;
    if (args.size() < 2)
        return command;
    const std::string& first = args[1];
    // Only the first 10 characters are compared here; the next one decides. '=' means a list, the
    // end of the argument means one entry, and anything else, such as "-batchfiles", stays
    // Interactive.
    if (strncasecmp(first.c_str(), kBatchSwitch, kBatchSwitchLength) == 0) {
        if (first.size() > kBatchSwitchLength && first[kBatchSwitchLength] == '=')
            ParseList(args, command);
        else if (first.size() == kBatchSwitchLength)
            ParseEntry(args, command);
        return command;
    }
    // This switch has to match as a whole and be followed by exactly one value; otherwise the form
    // remains Interactive.
    if (args.size() == 3 && SameSwitch(first, "-autorun")) {
        command.form = WvDividerCommand::AutoRun;
        command.path = Value(args[2]).c_str();
    }
    return command;
}
