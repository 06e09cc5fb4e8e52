/*
 * Holds what the calibration jobs share: RunJob announces the start and then calls the job's
 * GenerateRC, and MayWrite checks a job's output paths against its inputs.
 */
#include "WvRC/WvProcRC.h"

#include "WvRC/WvRC.h"
#include "platform/outputpath.h"

IMPLEMENT_DYNAMIC(WvProcRC, WvProcessNotices)

namespace {

// Percentages are printed as "%f" (six decimals).
constexpr WvNoticeRules kRCRules = {
    "WvProcRC", 6, RESULT_IMAGE_CALCULATE_ERROR, false, "Success, Products Generated", "Failed, None Products Generated",
};

}  // namespace

WvProcRC::WvProcRC(WvWorkStatOwner* owner) : WvProcessNotices(owner, kRCRules) {}

WvProcRC::~WvProcRC() { DestroyForDeletion(); }

int WvProcRC::RunJob()
{
    SendProgressStart();
    return GenerateRC();
}

// Returns true when the outputs may be written, and logs why otherwise. A refusal by the path
// check holds whatever replaces says; files that already exist are an obstacle only when replaces
// is false.
bool WvProcRC::MayWrite(const CString& output, const std::vector<CString>& derived,
                        const std::vector<CString>& inputs, bool replaces)
{
    platform::OutputSet set;
    set.output = output.str();
    for (const CString& name : derived)
        set.derived.push_back(name.str());
    for (const CString& name : inputs)
        set.inputs.push_back(name.str());
    const platform::OutputPathCheck check = platform::CheckOutputs(set);
    if (check.Refused()) {
        WvRCPrintLog("%s", check.text.c_str());
        return false;
    }
    // Each existing name gets its own log line, so one run shows all that check has listed.
    if (!replaces && check.kind == platform::OutputPathCheck::kExists) {
        for (const std::string& name : check.existing)
            WvRCPrintLog("%s already exists; it is not replaced.", name.c_str());
        return false;
    }
    return true;
}
