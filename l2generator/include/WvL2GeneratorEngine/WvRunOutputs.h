// The outputs of one run, so that a user never finds a half product under
// a final name: the run writes into a hidden work folder beside its
// outputs, and only a run that succeeded moves them into place.
//
// Results and guarantees:
// - Claim() takes a lock per observation (named after the first output,
//   kept with the user's other locks, not in the folder): a second run of the same outputs is refused before
//   it writes anything. Under the lock it removes what killed runs of the
//   same outputs left (hidden work folders, staged temporaries), refuses
//   outputs that exist when the run makes new files, and makes the work
//   folder; a run that updates its outputs starts from copies of them. It
//   also makes the run's scratch folder for the steps' temporary files in
//   the per-user temporary folder.
// - Commit() moves every file of the work folder into the output folder
//   as one set (platform/commitset.h): the outputs never over an existing
//   file when they are new, the side files over their earlier copies; then
//   it removes what is left. A kill between two moves leaves a set that
//   the next Claim() in the folder settles before anything else: the set
//   is completed, as every file of it was finished; only a set that can
//   no longer be completed is taken back, and Settled() tells what was
//   done.
// - Discard() (also the destructor) removes the work and scratch folders
//   and releases the lock: nothing of the run stays.
// - DiscardAll() does the same for every live claim of the process; a
//   handler of SIGINT/SIGTERM calls it before the process ends. A kill -9
//   leaves only hidden temporaries (and, during Commit(), the set's
//   journal), which the next claim removes.
#pragma once

#include <string>
#include <vector>

class WvRunOutputs {
public:
    WvRunOutputs() = default;
    ~WvRunOutputs();
    WvRunOutputs(const WvRunOutputs&) = delete;
    WvRunOutputs& operator=(const WvRunOutputs&) = delete;

    // 1, or 0 with the reason in *error and nothing made.
    int Claim(const std::string& folder, const std::vector<std::string>& names, bool create,
              const std::string& scratchParent, std::string* error);
    const std::string& WorkFolder() const { return m_work; }
    const std::string& ScratchFolder() const { return m_scratch; }
    // 1, or 0 with the reason; on 0 no output of the run is in place.
    int Commit(std::string* error);
    void Discard();

    // The number of runs whose claims it dropped.
    static int DiscardAll();

    // Settles the sets of outputs that killed runs left in folder (see
    // above); one line per set saying what was done, for the logs.
    static std::vector<std::string> Settle(const std::string& folder);
    // What the last Claim() settled, as Settle() tells it.
    const std::vector<std::string>& Settled() const { return m_settled; }

private:
    void Release();

    std::string m_folder;
    std::vector<std::string> m_names;
    bool m_create = true;
    int m_lockFd = -1;
    std::string m_work;
    std::string m_scratch;
    std::vector<std::string> m_settled;
};
