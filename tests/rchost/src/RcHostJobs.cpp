/*
 * Turns command-line strings into library jobs. A maker constructs its job for the owner, passes
 * the strings to Create by position and returns the job, or null when Create gave 0. The makers
 * index their arguments unchecked, so the caller must first hold the count against the row's
 * limits, as main does.
 */
#include "RcHostJobs.h"

#include "WvRC/WvProcL0toL1A.h"
#include "WvRC/WvProcRCAging.h"
#include "WvRC/WvProcRCGain.h"

#include <cstdlib>

namespace {

CString Arg(const std::vector<std::string>& args, size_t i) { return CString(args[i].c_str()); }

// The optional last argument: 1 writes the diagnostic dumps.
int Dump(const std::vector<std::string>& args, size_t i) { return i < args.size() ? std::atoi(args[i].c_str()) : 0; }

// Owns the job while deciding, so a refused one is destroyed here.
template <typename Job>
std::unique_ptr<WvProcRC> Created(std::unique_ptr<Job> job, int created)
{
    return created ? std::move(job) : nullptr;
}

std::unique_ptr<WvProcRC> MakeGain(WvWorkStatOwner* owner, const std::vector<std::string>& a)
{
    auto job = std::make_unique<WvProcRCGain>(owner);
    // Create needs its own statement: as an argument beside std::move(job), it could run after job
    // was emptied. With six arguments, Dump(a, 6) gives 0.
    const int created = job->Create(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), Dump(a, 6));
    return Created(std::move(job), created);
}

std::unique_ptr<WvProcRC> MakeAging(WvWorkStatOwner* owner, const std::vector<std::string>& a)
{
    auto job = std::make_unique<WvProcRCAging>(owner);
    const int created = job->Create(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), Arg(a, 6),
                                    Arg(a, 7), Arg(a, 8), Dump(a, 9));
    return Created(std::move(job), created);
}

std::unique_ptr<WvProcRC> MakeConversion(WvWorkStatOwner* owner, const std::vector<std::string>& a)
{
    auto job = std::make_unique<WvProcL0toL1A>(owner);
    const int created = job->Create(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Dump(a, 4));
    return Created(std::move(job), created);
}

}  // namespace

const std::vector<RcHostJob>& RcHostJobs()
{
    // Built on the first call and kept until exit, so main can hold a pointer to a row. The
    // minimum counts the strings its maker always reads: convert reads a[0] to a[3], hence 4, and
    // 5 with the dump flag.
    static const std::vector<RcHostJob> jobs = {
        {"convert", "L0_FOLDER GAIN_FILE CONV_FILE OUTPUT_FOLDER [DUMP]", 4, 5, MakeConversion},
        {"gain", "SOLAR_L0C_1 SOLAR_L0C_2 SOLAR_TM_1 SOLAR_TM_2 AGING_FILE OUTPUT [DUMP]", 6, 7, MakeGain},
        {"aging",
         "SOLAR_L0C_1 SOLAR_L0C_2 DAMD_L0C_1 DAMD_L0C_2 SOLAR_TM_1 SOLAR_TM_2 DAMD_TM_1 DAMD_TM_2 OUTPUT [DUMP]", 9,
         10, MakeAging},
    };
    return jobs;
}
