/*
 * Runs one file transfer as a job with its own notice texts. RunJob announces the start and
 * returns whatever Transfer returns, and WvProcTransfer supplies a Transfer.
 */
#include "WvProc/WvProcFTPBase.h"

IMPLEMENT_DYNAMIC(WvProcFTPBase, WvProcessNotices)

namespace {

// Transfer texts name the file, not the process.
constexpr WvNoticeRules kTransferRules = {
    .syncName = "WvProcFTP",
    .percentDecimals = 0,
    .calculateCode = RESULT_PARAMETER_CALCULATE_ERROR,
    .pauseAfterText = false,
    .successText = "Success, Transfer File",
    .failureText = "Failed to Transfer File",
    .startStat = WORK_STAT_TRANSFER,
    .named = false,
    .percentVerb = "Uploading",
};

}  // namespace

WvProcFTPBase::WvProcFTPBase(WvWorkStatOwner* owner) : WvProcessNotices(owner, kTransferRules) {}

WvProcFTPBase::~WvProcFTPBase() { DestroyForDeletion(); }

int WvProcFTPBase::RunJob()
{
    // Sent first, so the start comes before any progress or error from Transfer.
    SendProgressStart();
    return Transfer();
}
