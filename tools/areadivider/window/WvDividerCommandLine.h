// The area divider's command line, read without side effects:
//
//   -batchfile=<list file>                                   run a batch list
//   -autorun -<product file>                                 open a file
//   -batchfile -<product> -<output> -<l,t,r,b> [-<b1,b2,...>] divide one area
//
// Every value argument carries one leading character ("-" from the callers)
// that is dropped unseen. Switches are matched without regard to case; paths
// keep their case.
#pragma once

#include "WvDataParmBatch.h"

#include <string>
#include <vector>

struct WvDividerCommand {
    enum Form { Interactive, AutoRun, BatchList, BatchEntry };

    bool IsBatch() const { return form == BatchList || form == BatchEntry; }

    Form form = Interactive;
    // The file of -autorun, the list of -batchfile=.
    CString path;
    // The one entry of the -batchfile form.
    WvParmBatch entry;
    // Why a batch command line cannot run; empty when it can.
    CString error;
};

// args as main gets them, the program first.
WvDividerCommand ParseDividerCommandLine(const std::vector<std::string>& args);
