/*
 * Runs the rows of a file list through the enabled stages, one stage at a time over the whole
 * list. Each step claims a waiting row, or a day's group for level 3, under the list lock, runs
 * the child programs with the lock released, and then writes the end status. An empty status means
 * waiting, so moving to the next stage blanks every row after its statuses are saved for the
 * summary. File names link the stages: a later one works out again what an earlier one wrote,
 * except for level 3 products, which are remembered per input.
 */
#include "WvBatchProc/WvBatchPipeline.h"

#include "WvBatchProc/WvBatchBandCodes.h"
#include "WvBatchProc/WvBatchCommands.h"
#include "WvBatchProc/WvBatchRefusal.h"
#include "WvBatchRunKit.h"

#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductFileNames.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvUtil.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace C = WvBatchCommands;

bool WvBatchPipeline::Enabled(int stage) const
{
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

// Follows the order of the stages list, not the numeric values. Gives -1 both for the last stage
// and for one not in the list, which Step takes as the end of the run.
int WvBatchPipeline::GetNextStage(int stage) const
{
    const auto it = std::find(stages.begin(), stages.end(), stage);
    return it == stages.end() || it + 1 == stages.end() ? -1 : *(it + 1);
}

// With the divide stage on, later stages read the divided file in the work folder instead of the
// row's own. The divide command takes the same name as its output, so both sides agree.
CString WvBatchPipeline::InputOf(const CString& path) const
{
    return Enabled(kDivide) ? C::OutputPath(workPath, path, "_area.he5") : path;
}

namespace {
CString InWork(const CString& workPath, const CString& name)
{
    // An empty name stays empty; joined to the work path it would give the folder itself, which
    // callers would take for a file.
    return name.IsEmpty() ? CString() : C::OutputPath(workPath, name, "");
}
}  // namespace

CString WvBatchPipeline::Level2AOf(const CString& input) const
{
    CString names[4];
    WvProductFileNames::GetL2FileNames(input, names);
    return InWork(workPath, names[0]);
}

// Gives the input and the products the enabled stages derive from it, as names only: whether a
// file exists is left to the caller. The input must come from InputOf, since level3Products is
// keyed by that path.
std::vector<CString> WvBatchPipeline::FileSetOf(const CString& input) const
{
    std::vector<CString> files{input};
    if (Enabled(kL2)) {
        CString names[4];
        WvProductFileNames::GetL2FileNames(input, names);
        for (const CString& name : names)
            if (!name.IsEmpty())
                files.push_back(InWork(workPath, name));
    }
    // ClaimL3 fills this map, so level 3 products show up only once the row's group has been
    // claimed.
    if (const auto level3 = level3Products.find(input); Enabled(kL3) && level3 != level3Products.end())
        files.insert(files.end(), level3->second.begin(), level3->second.end());
    return files;
}

std::vector<CString> WvBatchPipeline::Level3Of(const std::vector<CString>& level2A) const
{
    if (level3Of)
        return level3Of(level2A);
    CStringArray paths;
    for (const CString& path : level2A)
        paths.Add(path);
    CString l3, l3p;
    // When no level 3 names can be formed the list is empty, and the later stages simply have no
    // such products to convert.
    if (!WvProductFileNames::GetL3FileNames(paths, &l3, &l3p, nullptr))
        return {};
    return {InWork(workPath, l3), InWork(workPath, l3p)};
}

CString WvBatchPipeline::Summary(const std::vector<WvBatchFileList::Row>& rows, bool stopped) const
{
    CString text;
    text.Format("Run %s: %d files", stopped ? "stopped" : "ended", static_cast<int>(rows.size()));
    if (rows.empty())
        return text;
    for (size_t i = 0; i < stages.size(); ++i) {
        const int stage = stages[i];
        // The strings start empty, so a stage the run did not reach is counted as "not run" for
        // each row.
        std::vector<CString> statuses(rows.size());
        // An ended stage is read from its saved copy, because the rows themselves have been
        // blanked for the stage after it. Only the current stage without a copy is read from the
        // rows.
        const auto done = std::find_if(ended.begin(), ended.end(), [stage](const auto& e) { return e.first == stage; });
        if (done != ended.end())
            statuses = done->second;
        else if (stage == current)
            std::transform(rows.begin(), rows.end(), statuses.begin(), [](const auto& row) { return row.status; });
        CString name = kStartText[stage];
        // Cuts the six characters of " Start", so each kStartText must end with them. StatusCounts
        // then drops the same stage name from the statuses.
        name = name.Left(name.GetLength() - static_cast<int>(std::strlen(" Start")));
        text += (i == 0 ? ": " : "; ") + name + ": " + batchkit::StatusCounts(statuses, name);
    }
    return text;
}

namespace {

using namespace std::chrono_literals;
namespace St = WvBatchStatus;

// Carries one claim from choosing the rows to logging their outcome. The fields below hold the
// details of that claim between the two halves of Step, so one object must not be stepped from two
// threads.
class Stepper {
public:
    Stepper(WvBatchPipeline& p, WvBatchFileList& list) : m_p(p), m_list(list) {}

    // 1 to go on, 0 when no stage is left.
    int Step()
    {
        // Held while rows are chosen and marked, so two claims cannot take the same row; released
        // before any sleep or child run, so others can use the list meanwhile.
        std::unique_lock lock(m_list.Lock());
        const int stage = m_p.current;
        // With no valid current stage the step only waits and reports 1, leaving the loop alive
        // until current is set or the run is stopped.
        if (stage < 0 || stage >= WvBatchPipeline::kStageCount) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(m_p.pauseMs));
            return 1;
        }
        std::vector<int> rows;
        std::vector<WvBatchChild::Args> commands;
        // Cleared before the claim, not in Run, because building the export commands already fills
        // it.
        m_kept.clear();
        const Claim claim = stage == WvBatchPipeline::kL3 ? ClaimL3(rows) : ClaimOne(stage, rows, commands);
        if (claim == Claim::kNone) {
            // Nothing is waiting, but a row at its start text has no end status yet. Closing the
            // stage now would save an unfinished status and then blank it.
            if (AnyRowIs(WvBatchPipeline::kStartText[stage])) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(m_p.waitMs));
                return 1;
            }
            // Saves the statuses before they are blanked below. The check keeps a repeated step at
            // the end of the last stage from adding a second copy.
            if (m_p.ended.empty() || m_p.ended.back().first != stage) {
                std::vector<CString> statuses;
                for (const WvBatchFileList::Row& row : m_list.Rows())
                    statuses.push_back(row.status);
                m_p.ended.emplace_back(stage, std::move(statuses));
            }
            const int next = m_p.GetNextStage(stage);
            // Returning here leaves the last stage's statuses on the rows and current unchanged.
            if (next < 0)
                return 0;
            m_p.current = next;
            // Failed and skipped rows wait again too: each stage checks its input anew, so a row
            // whose divided file is missing gets refused there.
            for (int i = 0; i < static_cast<int>(m_list.Rows().size()); ++i)
                m_list.SetStatusLocked(i, "");
            return 1;
        }
        // Refuse has already set the status and logged the outcome, so there is nothing to run;
        // the next step looks for another row.
        if (claim == Claim::kRefused)
            return 1;
        lock.unlock();
        // Run keeps the first reason it meets and tests for an empty text, so one left from the
        // row before would be logged for this row.
        m_why.Empty();
        const char* status = Run(stage, commands);
        m_list.SetStatus(rows, status);
        // Compared by text, as Run may return the done text or one of several failure statuses. A
        // finished row is logged without a reason.
        const bool done = std::strcmp(status, WvBatchPipeline::kDoneText[stage]) == 0;
        for (const CString& path : m_paths)
            batchkit::LogOutcome([this](const CString& text) { Log(text); }, path, status,
                                 done ? CString() : m_why);
        return 1;
    }

private:
    enum class Claim { kNone, kRefused, kWork };

    void Log(const CString& text) const
    {
        if (m_p.log)
            m_p.log("[Bat] " + text);
    }

    // A negative result means the file is not a usable product; callers refuse the row or pass the
    // file by.
    int SubType(const CString& path) const
    {
        return m_p.subTypeOf ? m_p.subTypeOf(path) : WvDataSetUtil::ReadDataSetTypeSub(path);
    }

    bool AnyRowIs(const char* status)
    {
        for (const WvBatchFileList::Row& row : m_list.Rows())
            if (row.status == status)
                return true;
        return false;
    }

    // Needs the list lock held. Tells a file that could not be read from one of another kind, so
    // the log gives the right reason. Returns kRefused so that a claim can return it directly.
    Claim Refuse(int row, const char* what, const CString& path)
    {
        m_list.SetStatusLocked(row, St::kFail);
        const CString unreadable = m_p.unreadableOf ? m_p.unreadableOf(path) : WvBatchUnreadable(path);
        Log(WvBatchRefusalText(path, what, unreadable));
        batchkit::LogOutcome([this](const CString& text) { Log(text); }, m_list.Rows()[row].path, St::kFail,
                             (unreadable.IsEmpty() ? CString("not VEXA ") + what + " format: "
                                                   : "could not be read (" + unreadable + "): ") +
                                 path);
        return Claim::kRefused;
    }

    // The band text for a file; empty when no band of it is selected.
    CString BandsOf(const CString& file, const CArray<int>& codes) const
    {
        // Answered without looking at the file, as all bands need no mask of the bands it holds.
        if (WvBatchBandCodes::IsAllBands(codes))
            return "-1";
        const int mask = m_p.maskOf ? m_p.maskOf(file, codes) : BuildBandList(file, codes);
        return mask == WvBatchBandCodes::kNoBand ? CString() : C::BandText(mask);
    }

    // The pointers lead into the pipeline's points, which must not change while they are in use.
    std::vector<const WvBatchObserverPoint*> PointsOf(const CString& path) const
    {
        return batchkit::PointsHolding(m_p.points, path);
    }

    // Divide, level 2, export, observation point: the first waiting row (the
    // observation stage passes rows no point holds, marking them "Skip").
    Claim ClaimOne(int stage, std::vector<int>& rows, std::vector<WvBatchChild::Args>& commands)
    {
        std::vector<WvBatchFileList::Row>& all = m_list.Rows();
        int row = -1;
        for (int i = 0; i < static_cast<int>(all.size()) && row < 0; ++i) {
            if (!all[i].status.IsEmpty())
                continue;
            // Rows are skipped during the search itself. If no point holds any of the remaining
            // rows, row stays -1 and the stage can end.
            if (stage == WvBatchPipeline::kObserver && PointsOf(all[i].path).empty()) {
                m_list.SetStatusLocked(i, St::kSkip);
                batchkit::LogOutcome([this](const CString& text) { Log(text); }, all[i].path, St::kSkip,
                                     "no observation point in its hour");
            } else {
                row = i;
            }
        }
        if (row < 0)
            return Claim::kNone;
        const CString path = all[row].path;
        const CString input = m_p.InputOf(path);
        switch (stage) {
        case WvBatchPipeline::kDivide:
            // Checks the row's own file, since input is here the name of the output still to be
            // written.
            if (SubType(path) < 0)
                return Refuse(row, "data", path);
            commands.push_back(C::Divide(m_p.programFolder, path, input, m_p.area));
            break;
        case WvBatchPipeline::kL2:
            if (SubType(input) != SUBTYPE_L1B)
                return Refuse(row, "L1B data", input);
            commands.push_back(C::L2(m_p.programFolder, input, m_p.workPath, m_p.scheduleL2));
            break;
        default:
            if (SubType(input) < 0)
                return Refuse(row, "data", input);
            AddConversions(stage, path, input, commands);
            break;
        }
        rows.push_back(row);
        m_paths = {path};
        // Marked before the lock is released; from here on the row no longer counts as waiting.
        m_list.SetStatusLocked(row, WvBatchPipeline::kStartText[stage]);
        return Claim::kWork;
    }

    // The export or observation commands of a row: each file of the set
    // that is a product file with a band selected.
    void AddConversions(int stage, const CString& path, const CString& input,
                        std::vector<WvBatchChild::Args>& commands)
    {
        const bool exporting = stage == WvBatchPipeline::kExport;
        // Points are looked up by the row's own path, as in ClaimOne, even when the commands read
        // the divided file.
        const std::vector<const WvBatchObserverPoint*> points = PointsOf(path);
        for (const CString& file : m_p.FileSetOf(input)) {
            // Products that cannot be read are passed by, not failed. A row left without any
            // command and without a kept file therefore ends as done.
            if (SubType(file) < 0)
                continue;
            const CString bands = BandsOf(file, exporting ? m_p.exportCodes : m_p.observerCodes);
            if (bands.IsEmpty())
                continue;
            if (exporting) {
                // The export of the row's own file was asked about before
                // the run; those of its products are named only now.
                const CString output = C::ExportOutput(m_p.workPath, file, m_p.exportType);
                if (file == input || ClaimExport(output))
                    commands.push_back(C::Export(m_p.programFolder, m_p.exportType, file, output, bands));
                continue;
            }
            // One command for each pair of file and point: three files with bands and two points
            // make six.
            for (const WvBatchObserverPoint* point : points)
                commands.push_back(C::Observer(m_p.programFolder, file, C::ObserverOutput(m_p.workPath, point->time),
                                               bands, point->lon, point->lat, m_p.window));
        }
    }

    // Under the list lock: whether this run may write the export output
    // of a product. A file of it already there is kept, said once and fails
    // the row; the rows after pass it by. A file this run wrote is its own
    // to write again.
    bool ClaimExport(const CString& output)
    {
        // The eight rows of a day name the same level 3 products. The first answer is remembered,
        // so files this run wrote are not mistaken for older ones, and a kept file fails only the
        // row that first met it.
        if (const auto it = m_p.claimed.find(output); it != m_p.claimed.end())
            return it->second;
        for (const CString& name : C::ExportFiles(output, m_p.exportType)) {
            std::error_code error;
            // symlink_status looks at the link itself, so a link whose target is gone also counts
            // as a file already there.
            if (std::filesystem::exists(std::filesystem::symlink_status(name.str(), error))) {
                m_p.claimed[output] = false;
                m_kept.push_back(name);
                Log(name + " already exists");
                return false;
            }
        }
        m_p.claimed[output] = true;
        return true;
    }

    Claim ClaimL3(std::vector<int>& rows)
    {
        const std::vector<WvBatchFileList::Row>& all = m_list.Rows();
        // Gives the level 2A file of a row: the product in the work folder when the level 2 stage
        // is on, otherwise the input, which must then be level 2A itself.
        auto level2A = [this, &all](int row) {
            const CString input = m_p.InputOf(all[row].path);
            return m_p.Enabled(WvBatchPipeline::kL2) ? m_p.Level2AOf(input) : input;
        };
        rows = batchkit::ClaimDayGroup(m_list, level2A, m_p.dayOf, [this](const CString& text) { Log(text); });
        if (rows.empty())
            return Claim::kNone;
        m_files.clear();
        for (int row : rows) {
            const CString file = level2A(row);
            if (SubType(file) != SUBTYPE_L2A) {
                // Only the bad row fails; the others are not marked yet and stay waiting. If just
                // seven of that day remain, the next claim fails them all as too few.
                rows.clear();
                return Refuse(row, "L2A data", file);
            }
            m_files.push_back(file);
        }
        m_day = all[rows[0]].day;
        m_paths.clear();
        const std::vector<CString> products = m_p.Level3Of(m_files);
        for (int row : rows) {
            m_paths.push_back(all[row].path);
            // Every row of the group gets the same products, under the key FileSetOf looks up, so
            // later stages find them from any of the rows.
            m_p.level3Products[m_p.InputOf(all[row].path)] = products;
            m_list.SetStatusLocked(row, WvBatchPipeline::kStartText[WvBatchPipeline::kL3]);
        }
        return Claim::kWork;
    }

    const char* Run(int stage, std::vector<WvBatchChild::Args>& commands)
    {
        const auto log = [this](const CString& text) { Log(text); };
        if (stage == WvBatchPipeline::kL3) {
            // A missing file ends the whole group with its own status before any child starts. SST
            // is looked up first, so it is the one reported when both are missing.
            const auto sst = m_p.sstIndex.find(m_day);
            if (sst == m_p.sstIndex.end()) {
                m_why = "no SST file of the day " + m_day;
                return St::kFailSst;
            }
            const auto par = m_p.parIndex.find(m_day);
            if (par == m_p.parIndex.end()) {
                m_why = "no PAR file of the day " + m_day;
                return St::kFailPar;
            }
            commands.push_back(C::L3(m_p.programFolder, sst->second, par->second, m_p.workPath, m_p.scheduleL3, m_files));
        }
        // Observation children of every run of the user append to the same
        // files: one hold of the lock around all children of the row.
        std::optional<batchkit::LockFile> lock;
        // Only the observation stage takes the lock. It is dropped when lock goes out of scope on
        // return, after the last child has ended.
        if (stage == WvBatchPipeline::kObserver && !lock.emplace(m_p.lockPath, m_p.lockWaitMs).Held()) {
            Log("The observation lock stays busy: " + m_p.lockPath);
            m_why = "the observation lock stayed busy";
            return St::kFail;
        }
        // A kept file fails the row, but the commands for its other files still run.
        bool ok = m_kept.empty();
        if (!ok)
            m_why = m_kept.front() + " already exists";
        // A failed child does not stop the ones after it. The row fails if any of them did, and
        // the first reason is the one logged.
        for (const WvBatchChild::Args& args : commands) {
            CString why;
            if (!batchkit::RunLogged(args, log, &why)) {
                ok = false;
                if (m_why.IsEmpty())
                    m_why = why;
            }
        }
        return ok ? WvBatchPipeline::kDoneText[stage] : St::kFail;
    }

    WvBatchPipeline& m_p;
    WvBatchFileList& m_list;
    std::vector<CString> m_files;
    CString m_day;
    std::vector<CString> m_paths;  // the claimed rows' paths
    std::vector<CString> m_kept;   // files already there the row's exports left alone
    CString m_why;                 // why they failed
};

}  // namespace

// Works until the last stage ends or stop is set, and returns 1 either way. The flags are read
// between steps, so a stop takes effect once the current step has returned.
int WvBatchProcessStages(WvBatchPipeline& pipeline, WvBatchFileList& list, const WvBatchRunFlags& flags)
{
    Stepper stepper(pipeline, list);
    while (flags.stop.load() == 0) {
        if (flags.pause.load() != 0) {
            // A paused run looks at both flags again every half second, so it can be stopped
            // without being resumed first.
            std::this_thread::sleep_for(500ms);
            continue;
        }
        if (stepper.Step() == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(pipeline.pauseMs));
    }
    return 1;
}
