// The generator's command line: which of its forms the arguments make.
// The switch is compared without regard to case; every later argument is
// a path, and a leading "-" written before it is dropped.
#pragma once

#include <string>
#include <vector>

struct WvL2GeneratorCommand {
    enum Form { NONE, AUTORUN, L2BAT, L2, L3BAT, L3, HELP };
    Form form = NONE;
    std::vector<std::string> values;  // the arguments after the switch, "-" dropped

    // The unattended forms: no dialog, no message box, an exit status.
    bool IsUnattended() const { return form == L2BAT || form == L2 || form == L3BAT || form == L3; }
};

// argv[0] is the program. Any command line that is not one of the forms
// (wrong count, unknown switch) gives NONE: the plain window.
WvL2GeneratorCommand ParseGeneratorCommandLine(const std::vector<std::string>& argv);

// Whether the switch names one of the forms, whatever the count: an
// unattended caller that got the count wrong is refused, not given a window.
bool IsGeneratorSwitch(const std::string& argument);

// The forms, for --help.
const char* GeneratorUsage();
