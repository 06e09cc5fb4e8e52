// The check every writer makes on an output path a user (or a caller on a
// command line) gave, before it writes anything: never one of the files it
// reads, nor a file open in the program, also through every name it derives
// from the output; never into a folder that is not there; and one question
// before existing files are replaced.
#pragma once

#include <string>
#include <vector>

namespace platform {

// True when a and b name one file however each is written: the same device
// and inode when both exist (so "./", "../", symbolic and hard links all
// match); when neither exists, the same name in one folder (its device and
// inode); else the same absolute path once "." and ".." are resolved and
// the links of its existing folders, and a link at its end, followed.
bool IsSameFile(const std::string& a, const std::string& b);

struct OutputPathCheck {
    enum Kind {
        kFree,       // nothing there yet: write
        kExists,     // a file of that name: ask before replacing it
        kIsInput,    // the output is inputs[input]: refuse
        kNoFolder,   // its folder is missing or no folder: refuse
        kIsFolder,   // the path names a folder: refuse
        kIsOpen,     // a file open in the program: refuse
        kSameOutput, // two outputs of the run are one file: refuse
        kNotRegular, // a device, FIFO or socket (or a link to one): refuse
    };
    Kind kind = kFree;
    int input = -1;
    // What to tell the user: a line for each set of files a stopped run
    // left that the check settled, then the refusal's reason, or for
    // kExists the replace question naming every file that would be
    // replaced; for kFree only those lines (empty without any).
    std::string text;
    // For kExists: the files that would be replaced, the output first.
    std::vector<std::string> existing;

    bool Refused() const { return kind != kFree && kind != kExists; }
};

// Everything one write makes, and what it must leave alone.
struct OutputSet {
    std::string output;                // the name given, its extension included
    std::vector<std::string> derived;  // other files made from it: a header, a file per band
    std::vector<std::string> inputs;   // the files the writer reads
    std::vector<std::string> open;     // files open in the program
};

// Checks the outputs (the output and the derived names) with each other,
// then each of them in that order: the first refusal wins; else kExists
// when any of them is there, else kFree.
OutputPathCheck CheckOutputs(const OutputSet& set);

// Checks output against the files the writer reads, in their order.
OutputPathCheck CheckOutputPath(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace platform
