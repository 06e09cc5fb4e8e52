#include "WvRC/WvProcRC.h"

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
