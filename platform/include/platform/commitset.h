// Several finished files put in place as one set: a product's files, a
// header and its data, the images of one export. A reader never meets a
// set of which some files are new and some old or missing, for longer than
// until the next writer in the folder comes.
//
// Results and guarantees:
// - Commit() first records the set in a journal beside the first target
//   (a hidden ".talv-commit.*" file, flushed before anything moves, locked
//   for as long as the process commits), then moves every file in the order
//   added and removes the leftovers and the journal. 0 when every file is
//   in place; otherwise an errno value and no file of the set is in place:
//   new files already placed are taken back; once a file was replaced, the
//   set is removed whole, its older files with it, since they no longer
//   belong with anything.
// - A process killed during Commit() leaves its journal unlocked.
//   RecoverCommitSets() on the journal's folder settles every such set.
//   The journal is written only once every source is finished, so the set
//   is completed (rolled forward), whatever it had moved. Only a set that
//   can no longer be completed (a source gone, a new file's name taken
//   meanwhile) is taken back when it had replaced nothing (its new files
//   and its sources go), else removed whole. Its leftovers go too, and the
//   caller learns what was done with each set. A StagedFile recovers its target's folder before
//   it cleans stale temporaries, so a dead set's sources are never lost.
// - Files are told apart by identity (device and inode) recorded in the
//   journal: recovery never removes a file that another writer put there.
//   Only journals of the settling process's own user are settled.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class StagedFile;

class CommitSet {
public:
    CommitSet() = default;
    CommitSet(const CommitSet&) = delete;
    CommitSet& operator=(const CommitSet&) = delete;

    // A finished file to move onto target: renamed over it (replace), or
    // linked where no file is yet (else EEXIST) and its own name removed.
    // Source and target lie on one file system.
    void Add(const std::string& source, const std::string& target, bool replace);
    // A staged file, flushed at Commit() and moved as its options say; it
    // counts as committed once the set is.
    void Add(StagedFile& file);
    // A file or folder of the writer to remove once the set is settled.
    void AddLeftover(const std::string& path);
    bool Empty() const { return entries_.empty(); }

    int Commit();
    // The target the last Commit() failed at, as added (the first one when
    // the set's journal could not be written); empty when it succeeded.
    // WriteFailureText(FailedTarget(), error) says it to the user.
    const std::string& FailedTarget() const { return failed_; }

private:
    struct Entry {
        std::string source;
        std::string target;
        bool replace = true;
        StagedFile* staged = nullptr;
    };
    // The name an entry was added under: a staged file's path as given.
    static const std::string& AddedName(const Entry& entry);

    std::vector<Entry> entries_;
    std::vector<std::string> leftovers_;
    std::string failed_;
};

// What recovery did with one dead writer's set.
struct SettledSet {
    enum Outcome { kCompleted, kTakenBack, kRemoved };
    Outcome outcome = kCompleted;
    std::string reason;                  // why it could not be completed
    std::vector<std::string> targets;    // the set's files, in order
    std::vector<std::string> leftovers;  // the writer's, removed
};

// Settles the sets that dead processes left recorded in folder. The number
// of sets settled, each also in *settled when given; sets of live
// processes are left alone.
int RecoverCommitSets(const std::string& folder, std::vector<SettledSet>* settled = nullptr);

// Puts every staged file in place as one set; nothing to do for none. 0,
// or an errno value with *why saying which file failed and why.
int CommitStaged(const std::vector<std::unique_ptr<StagedFile>>& files, std::string* why);

// Settles folder's sets as RecoverCommitSets does, before a writer checks
// which of its names are there: one line per set for the user, saying what
// was done with the files (what, e.g. "products") and why.
std::vector<std::string> SettleCommitSets(const std::string& folder, const char* what);

}  // namespace platform
