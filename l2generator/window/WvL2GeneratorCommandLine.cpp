/*
 * Sorts the program's arguments into one of the forms of kForms and hands back its paths.
 * ParseGeneratorCommandLine needs both the switch and the count to fit a row, while
 * IsGeneratorSwitch looks at the switch alone, so the two together tell a wrong count from an
 * unknown switch.
 */
#include "WvL2GeneratorCommandLine.h"

#include <strings.h>

namespace {

struct FormRow {
    const char* name;
    WvL2GeneratorCommand::Form form;
    size_t minCount, maxCount;  // argument count including the program
};

// The counts include the program and the switch: 14 is those two, SST, PAR, output folder,
// schedule or environment file, and eight level-2A files. -L2BAT has a range because its schedule
// may be left out.
constexpr FormRow kForms[] = {
    {"-autorun", WvL2GeneratorCommand::AUTORUN, 3, 3},
    {"-L2BAT", WvL2GeneratorCommand::L2BAT, 4, 5},
    {"-L2", WvL2GeneratorCommand::L2, 5, 5},
    {"-L3BAT", WvL2GeneratorCommand::L3BAT, 14, 14},
    {"-L3", WvL2GeneratorCommand::L3, 14, 14},
};

// The leading "-" of a path argument, only when it is there: "/abs/x.he5"
// stays whole.
std::string DropDash(const std::string& argument)
{
    // Drops one dash at most: "-/data/x.he5" becomes "/data/x.he5", "--x" becomes "-x" and a lone
    // "-" becomes empty.
    return argument.empty() || argument[0] != '-' ? argument : argument.substr(1);
}

}  // namespace

bool IsGeneratorSwitch(const std::string& argument)
{
    for (const FormRow& row : kForms)
        if (strcasecmp(argument.c_str(), row.name) == 0)
            return true;
    return false;
}

WvL2GeneratorCommand ParseGeneratorCommandLine(const std::vector<std::string>& argv)
{
    WvL2GeneratorCommand command;
    // Help is matched with regard to case, and only as the sole argument.
    if (argv.size() == 2 && (argv[1] == "--help" || argv[1] == "-h")) {
        command.form = WvL2GeneratorCommand::HELP;
        return command;
    }
    if (argv.size() < 2)
        return command;
    for (const FormRow& row : kForms) {
        // The whole name has to match, so -L2 and -L2BAT are not taken for each other, whatever
        // the order of the rows.
        if (strcasecmp(argv[1].c_str(), row.name) != 0 || argv.size() < row.minCount || argv.size() > row.maxCount)
            continue;
        command.form = row.form;
        for (size_t i = 2; i < argv.size(); ++i)
            command.values.push_back(DropDash(argv[i]));
        return command;
    }
    return command;
}

const char* GeneratorUsage()
{
    return "usage: WvL2Generator [switch arguments]\n"
           "  (none)                                   open the window\n"
           "  -autorun -L1B                            open the level-2 wizard on a level-1B file\n"
           "  -L2BAT -L1B -OUTDIR [-SCHEDULE]          level-2 run of the schedule, then exit\n"
           "  -L2 -L1B -OUTDIR -ENVFILE                level-2 run of the steps the environment file enables\n"
           "  -L3BAT -SST -PAR -OUTDIR -DAILYSCHEDULE -L2A x 8   level-3 run, then exit\n"
           "  -L3 -SST -PAR -OUTDIR -ENVFILE -L2A x 8  level-3 run of the enabled steps\n"
           "A path may be written with a leading '-' (\"-/data/x.he5\"), which is dropped;\n"
           "switches ignore case.\n"
           "The unattended forms exit 0 when the run succeeded and its products are in the\n"
           "output folder, 1 when it was refused or failed (nothing of it is kept), and 2\n"
           "when the command line is wrong.\n";
}
