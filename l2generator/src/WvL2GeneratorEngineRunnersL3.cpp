// The step runners of the level-3 chain and the current-vector job. They
// open the sets they need when the engine does not hold them yet and keep
// them for the later steps of the run.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvL2GeneratorEngineRunner.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvProc/WvProcL2Daily.h"
#include "WvProc/WvProcL2FGI.h"
#include "WvProc/WvProcL2PP.h"
#include "WvProc/WvProcL2WQL.h"
#include "WvProc/WvProcL2WCV.h"
#include "WvProc/WvProcL3Pre.h"
#include "WvUtil/WvUtil.h"

#include <array>

namespace {

// LIST asks that an earlier step has built the list of level-2A sets; BUILD_LIST opens it from the
// stored paths. The other three open their set on demand through HoldL3Set.
enum class L3Need { LIST, BUILD_LIST, L2AUX, L3, L3P };

// Each check carries its own text because the rows word the same failure differently: "Failed to
// Open DataSet L3" in the first two, "Failed to Open L3 DataSet" in the later ones.
struct Check {
    L3Need need;
    const char* failure;
};

}  // namespace

// As in the level-2 table, checkCount keeps the loop off the unused entries, which would read as
// LIST with a null text.
struct WvL2GeneratorEngine::L3Runner {
    const char* name;
    std::array<Check, 5> checks;
    int checkCount;
    int (*queue)(RunnerCall&);
};

const WvL2GeneratorEngine::L3Runner* WvL2GeneratorEngine::FindL3Runner(int step)
{
    using N = L3Need;
    static constexpr const char* kOpenL3 = "Failed to Open L3 DataSet";
    static constexpr const char* kOpenL3P = "Failed to Open L3P DataSet";
    static constexpr const char* kNoList = "Failed to L2A DataSet List";
    static const L3Runner kRunners[] = {
        {"PrepareL3Pre",
         {{{N::BUILD_LIST, "For Daily Composite, L2A DataSet Insufficient. File Count < 8"},
           {N::L2AUX, "Failed to Open DataSet L2AUX"},
           {N::L3, "Failed to Open DataSet L3"},
           {N::L3P, "Failed to Open DataSet L3P"}}},
         4,
         [](RunnerCall& c) {
             // The list is checked first and opened by this step, though its Create does not take
             // it: PrepareL3Daily and PrepareL3PP find it through their LIST check, so this step
             // has to run before them.
             return c.Queue<WvProcL3Pre>(c.Parameter("L3ParameterPre.ini"), c.e.m_strSSTPath, c.e.m_strPARPath,
                                         c.e.m_pL2AUX.get(), c.e.m_pL3.get(), c.e.m_pL3P.get(), c.e.m_nStart,
                                         c.e.m_nEdge);
         }},
        {"PrepareL3Daily",
         {{{N::LIST, kNoList}, {N::L3, "Failed to Open DataSet L3"}, {N::L3P, "Failed to Open DataSet L3P"}}},
         3,
         [](RunnerCall& c) {
             // The process gets the address of the engine's own list, not a copy made here. The
             // list holds plain pointers; the sets belong to m_pL2AList, the member the LIST check
             // looks at.
             return c.Queue<WvProcL2Daily>(c.Parameter("L3ParameterDaily.ini"), &c.e.m_l2aHourly, c.e.m_pL3.get(),
                                           c.e.m_pL3P.get(), c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL3FGI", {{{N::L3, kOpenL3}, {N::L3P, kOpenL3P}}}, 2,
         [](RunnerCall& c) {
             return c.Queue<WvProcL2FGI>(c.Parameter("L3ParameterFGI.ini"), c.e.m_pL3.get(), c.e.m_pL3P.get(),
                                         c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL3LCC", {{{N::L3, kOpenL3}}}, 1,
         [](RunnerCall& c) {
             return c.Queue<WvProcL2LC>(c.Parameter("L3ParameterLCC.ini"), c.e.m_pL3.get(), c.e.m_nStart,
                                        c.e.m_nEdge);
         }},
        // L2AUX is opened for the later steps although this one does not take it.
        {"PrepareL3PP",
         {{{N::LIST, kNoList}, {N::L3, kOpenL3}, {N::L3P, kOpenL3P}, {N::L2AUX, "Failed to Open L2AUX DataSet"}}},
         4,
         [](RunnerCall& c) {
             return c.Queue<WvProcL2PP>(c.Parameter("L3ParameterPP.ini"), &c.e.m_l2aHourly, c.e.m_pL3.get(),
                                        c.e.m_pL3P.get(), c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL3WQL", {{{N::L3, kOpenL3}}}, 1,
         [](RunnerCall& c) {
             return c.Queue<WvProcL2WQL>(c.Parameter("L3ParameterWQL.ini"), c.e.m_pL3.get(), c.e.m_nStart,
                                         c.e.m_nEdge);
         }},
    };
    // The bound comes from the table itself, so an added row is reachable without changing a
    // constant.
    return step >= 0 && step < static_cast<int>(std::size(kRunners)) ? &kRunners[step] : nullptr;
}

const char* WvL2GeneratorEngine::GetL3RunnerName(int step)
{
    const L3Runner* runner = FindL3Runner(step);
    return runner ? runner->name : "";
}

// Stores the inputs and opens nothing. Call it before the first step: HoldL3Set finds L3 and L3P
// by the output folder and data time, and the number of paths is tested only when PrepareL3Pre
// builds the list.
void WvL2GeneratorEngine::SetL3Inputs(CString outputFolder, CTime dataTime, CString sstPath, CString parPath,
                                      std::vector<CString> l2aPaths)
{
    m_strOutputFolder = outputFolder;
    m_tmData = dataTime;
    m_strSSTPath = sstPath;
    m_strPARPath = parPath;
    m_l2aPaths = std::move(l2aPaths);
}

// Returns a set already held as it is, so a new folder or time has no effect until that set is
// released. Otherwise L2AUX is sought in the auxiliary folder by its reference time, and the other
// kinds in the output folder by the data time.
bool WvL2GeneratorEngine::HoldL3Set(std::unique_ptr<WvDataSetL2>& set, int kind)
{
    if (set)
        return true;
    const bool aux = kind == SUBTYPE_L2AUX;
    set = std::make_unique<WvDataSetL2>(aux ? 3 : 2, "");
    if (set->OpenDataSet(aux ? m_strAuxFolder : m_strOutputFolder, aux ? m_tmAuxReference : m_tmData, 0, kind))
        return true;
    // A set that failed to open must not stay, or the next call would take it as held.
    set.reset();
    return false;
}

int WvL2GeneratorEngine::OpenL2AList(const std::vector<CString>& paths, CString* error)
{
    // A list from an earlier call goes first, so the sets of two days never mix.
    ReleaseL2AList();
    m_pL2AList = std::make_unique<std::vector<std::unique_ptr<WvDataSetL2>>>();
    for (const CString& path : paths) {
        auto set = std::make_unique<WvDataSetL2>(3, "");
        // A failure here leaves the sets opened so far in both lists; RunL3Runner releases them.
        if (!set->OpenDataSet(path, SUBTYPE_L2A)) {
            *error = "Failed to Open DataSet L2A";
            return 0;
        }
        // The plain pointer is taken before the move, which empties set. The object itself does
        // not move, so the pointer stays good as long as m_pL2AList owns it.
        m_l2aHourly.AddTail(set.get());
        m_pL2AList->push_back(std::move(set));
    }
    return static_cast<int>(m_pL2AList->size());
}

void WvL2GeneratorEngine::ReleaseL2AList()
{
    // The plain pointers go before the sets they point to are destroyed, so the list does not hold
    // dangling ones.
    m_l2aHourly.RemoveAll();
    m_pL2AList.reset();
}

int WvL2GeneratorEngine::RunL3Runner(int step, tagWvParmWork* record, CString* failure)
{
    const L3Runner* runner = FindL3Runner(step);
    if (!runner) {
        failure->Format("No runner for level-3 step %d", step);
        return 0;
    }
    SetImageWindow(record);
    for (int i = 0; i < runner->checkCount; ++i) {
        const Check& check = runner->checks[static_cast<size_t>(i)];
        bool ok = true;
        switch (check.need) {
        case L3Need::LIST:
            ok = m_pL2AList != nullptr;
            break;
        case L3Need::BUILD_LIST:
            // With any count other than eight nothing is opened and the row's text is reported.
            // When an open fails, the return below keeps the text OpenL2AList has set, which the
            // common failure branch would overwrite.
            ok = m_l2aPaths.size() == 8;
            if (ok && !OpenL2AList(m_l2aPaths, failure)) {
                // A partly filled list must go: m_pL2AList is not null by then and would pass the
                // LIST check of a later step.
                ReleaseL2AList();
                return 0;
            }
            break;
        case L3Need::L2AUX:
            ok = HoldL3Set(m_pL2AUX, SUBTYPE_L2AUX);
            break;
        case L3Need::L3:
            ok = HoldL3Set(m_pL3, SUBTYPE_L3);
            break;
        case L3Need::L3P:
            ok = HoldL3Set(m_pL3P, SUBTYPE_L3P);
            break;
        }
        // Sets opened by the checks before this one stay held and are found again by the next
        // step.
        if (!ok) {
            *failure = check.failure;
            return 0;
        }
    }
    RunnerCall call{*this, record, failure};
    return runner->queue(call);
}

// Unlike the table's steps, this job also starts the queue: it opens L2AUX and both scenes, queues
// one process and runs it. A failure before that returns 0 with the reason in failure.
int WvL2GeneratorEngine::PrepareL3WCV(CString firstPath, CString secondPath, CString outputFile,
                                      tagWvParmWork* record, CString* failure)
{
    SetImageWindow(record);
    if (!HoldL3Set(m_pL2AUX, SUBTYPE_L2AUX)) {
        *failure = "Failed to Open L2AUX DataSet";
        return 0;
    }
    const CString* paths[2] = {&firstPath, &secondPath};
    static constexpr const char* kFailures[2] = {"Failed to Open 1st L2A DataSet", "Failed to Open 2nd L2A DataSet"};
    // Both old scenes go before either new one is opened, so a failed open cannot leave a new
    // scene paired with an old one.
    m_pWCVScene[0].reset();
    m_pWCVScene[1].reset();
    for (int i = 0; i < 2; ++i) {
        m_pWCVScene[i] = std::make_unique<WvDataSetL2>(3, "");
        if (!m_pWCVScene[i]->OpenDataSet(*paths[i], SUBTYPE_L2A)) {
            m_pWCVScene[i].reset();
            *failure = kFailures[i];
            return 0;
        }
    }
    // Hours from the first scene to the second, by the times in their file names: 03:00 and 05:30
    // give 9000 s / 3600 = 2.5. The value is negative when the second scene is the earlier one.
    const float hours =
        static_cast<float>((m_pWCVScene[1]->GetFileNameTime() - m_pWCVScene[0]->GetFileNameTime()).GetTotalSeconds()) /
        3600.0f;
    RunnerCall call{*this, record, failure};
    if (!call.Queue<WvProcL2WCV>(call.Parameter("L3ParameterWCV.ini"), m_pL2AUX.get(), m_pWCVScene[0].get(),
                                 m_pWCVScene[1].get(), WvUtil::ExtractFileName(firstPath),
                                 WvUtil::ExtractFileName(secondPath), m_nStart, m_nEdge, outputFile, hours))
        return 0;
    // The scenes go with the rest of the job's sets when the queue has run.
    RunLock lock(*this);
    // Counted after Queue has added the process, and the failure mark is cleared before the start,
    // so this run's figures do not carry over from the last.
    m_nStepTotal = static_cast<int>(m_queue.size());
    m_nRunFailed = 0;
    return RunNextProcess();
}
