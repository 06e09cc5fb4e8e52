// The jobs the test host can start: one row per job, its name on the
// command line, its arguments and how to build it. A new job is one row.
#pragma once

#include "WvRC/WvProcRC.h"

#include <memory>
#include <string>
#include <vector>

struct RcHostJob {
    const char* name;
    const char* usage;  // the job's arguments, as the usage text lists them
    size_t minArgs;
    size_t maxArgs;
    // The job with its arguments given to its Create; null when Create refused them.
    std::unique_ptr<WvProcRC> (*make)(WvWorkStatOwner* owner, const std::vector<std::string>& args);
};

const std::vector<RcHostJob>& RcHostJobs();
