// A program's writers driven one at a time for the writers' table, which
// runs each as a child process (programs share class names, so no one test
// program can hold them all):
//   <driver> <writer> <input> <second> <output>
// The program's windows run on the offscreen platform; the writer is given
// input and second as the program's open files where it has any, and output
// as the path a user types or chooses. Every message box's text goes to
// standard output followed by a line "--"; a question is declined (No, or
// Cancel where offered), or agreed to (Yes) with TALV_TEST_AGREE=1.
//   <driver> --serve
// runs a writer per request on standard input, each in a child of the
// driver as it stands loaded (a table of runs pays for one program start):
// a request is NUL-ended fields, <writer> <input> <second> <output>, the
// files for the run's standard output and error, the run's environment
// (NAME=value each), then an empty field; the replies are a line of the
// run's process id (the leader of its own process group) as it starts and
// a line of its exit status as a shell gives it as it ends. End of input
// ends the driver.
#pragma once

#include "platform/messagebox.h"

#include <functional>
#include <map>
#include <string>

namespace talvtest {

struct WriterPaths {
    std::string input;
    std::string second;
    std::string output;
};

using WriterRun = std::function<void(const WriterPaths&)>;
using WriterRuns = std::map<std::string, WriterRun>;

// How the table answers a box of the given type: a question declined (No,
// or Cancel where offered) or agreed to (Yes); any other box OK.
inline int TableAnswer(UINT type, bool agree)
{
    if (agree && (type & MB_TYPEMASK) != MB_OK)
        return IDYES;
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

// Whether this driver's questions are agreed to (TALV_TEST_AGREE=1).
bool Agreeing();

// A fault of the driver itself (a window that did not come up, a writer
// that ran when it should have been refused): a line "driver: what", which
// fails the table's row.
void DriverFault(const std::string& what);

// Runs the writer named by the command line, or serves runs (--serve); 0
// once it ran, 2 for a bad command line.
int WriterDriverMain(int argc, char** argv, const WriterRuns& runs);

}  // namespace talvtest
