// The level-3 chain: the day's L3 and L3P files made from the first
// level-2A file, the daily schedule walked into the queue, the sets opened
// before its first step, the provenance at its end; and the current-vector
// job over two level-2A scenes.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvParm/WvLogFile.h"
#include "WvProc/WvProcess.h"
#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvUtil.h"

#include "platform/messagebox.h"

#include <cstdio>

namespace {

using namespace WvProductId;

// One number serves as schedule work, process id and row of kL3Steps, so the order here and the
// order of that table must change together.
enum DailyWork { PREPARE, DAILY_COMP, FGI, LCC, PP, WQL, WCV, AREA_L3 };
// Flag of the environment that tells RunL3 whether to create the day's files or to use those
// already there.
constexpr int kL3FileCheckFlag = 14;

struct L3Step {
    const char* label;
    int enableFlag;       // -1: the step has no process and always succeeds
    const char* ownJob;   // of a step without process: where it runs instead
};
// Indexed by DailyWork. The rows with ownJob set are those with flag -1; PrepareL3Process logs a
// notice for them and queues no process.
constexpr L3Step kL3Steps[WvL2GeneratorEngine::kL3StepCount] = {
    {"[L3 Pre]", 15, nullptr},
    {"[L3 Combine]", 16, nullptr},
    {"[L3 FGI]", 17, nullptr},
    {"[L3 LCC]", 18, nullptr},
    {"[L3 PP]", 19, nullptr},
    {"[L3 WQL]", 20, nullptr},
    {"[L3 WCV]", -1, "the current-vector job over two level-2A scenes (Run > L3 WCV Wizard)"},
    {"[L3 PART]", -1, "the area division of the level-3 files (WvAreaDivider)"},
};

// The composite's saved bands in their order: nLw of band 4, chlorophyll,
// CDOM, suspended sediment, Kd490, red-tide index, visibility.
constexpr int kDailyBandIds[] = {L3_NLW_4, L3_CHL, L3_CDOM, L3_TSS, L3_KD, L3_RI, L3_VIS};
// Unlike the L3 list, this one does not depend on the schedule: an L3P file is created with these
// four products.
constexpr int kL3PIds[] = {L3P_SST, L3P_PAR, L3P_DL, L3P_MASK};

// The header of a day's file speaks of the day, not of the first scene
// it was shaped from.
bool DescribeDay(WvDataSetL2& set, const CTime& day)
{
    // Formatted in GMT, so the local time zone cannot move the product to a neighbouring day.
    const CString date = day.FormatGmt("%Y-%m-%d");
    const char* level = set.GetDataSetTypeSub() == SUBTYPE_L3 ? "L3" : "L3P";
    // The size limit cuts a long text to the header field and keeps it terminated.
    std::snprintf(set.GetHeaderFile()->description, sizeof set.GetHeaderFile()->description,
                  "VEXA %s daily product of %s", level, date.GetString());
    WvSGroupScene* scene = set.GetHeaderScene();
    std::snprintf(scene->scanStartTime, sizeof scene->scanStartTime, "%s 00:00:00", date.GetString());
    std::snprintf(scene->scanCenterTime, sizeof scene->scanCenterTime, "%s 12:00:00", date.GetString());
    std::snprintf(scene->scanEndTime, sizeof scene->scanEndTime, "%s 23:59:59", date.GetString());
    return set.WriteFileAttr(1) != 0;
}

}  // namespace

// A step outside the table gives an empty string rather than a read past its end.
const char* WvL2GeneratorEngine::GetL3StepLabel(int step)
{
    return step >= 0 && step < kL3StepCount ? kL3Steps[step].label : "";
}

// Collects the ids for the L3 file from the activated works; a work without a branch here adds
// none. With the composite saving bands 1 and 4 and PP active, the list is L3_CHL, L3_KD, L3_GPP,
// L3_NPP.
std::vector<int> WvL2GeneratorEngine::GetL3ProductIds(const WvDataScheduleL3& s)
{
    std::vector<int> ids;
    if (s.IsActivated(DAILY_COMP))
        for (int b = 0; b < static_cast<int>(std::size(kDailyBandIds)); ++b)
            if (s.IsSaving(DAILY_COMP, b))
                ids.push_back(kDailyBandIds[b]);
    if (s.IsActivated(FGI))
        ids.push_back(L3_FGI);
    if (s.IsActivated(PP)) {
        ids.push_back(L3_GPP);
        ids.push_back(L3_NPP);
    }
    if (s.IsActivated(WQL))
        ids.push_back(L3_WQL);
    return ids;
}

// Checks what RunL3 later uses without testing again, and stops at the first failure with its text
// in error. The work count must equal kL3StepCount because work numbers index kL3Steps.
int WvL2GeneratorEngine::ValidateL3Run(CString* error) const
{
    if (!m_pScheduleDaily || m_pScheduleDaily->GetWorkCount() != kL3StepCount) {
        *error = "The daily schedule is not loaded";
        return 0;
    }
    if (!m_pServerSchedule) {
        *error = "The server plan is not loaded";
        return 0;
    }
    if (!m_pOptions) {
        *error = "The system folders are not loaded";
        return 0;
    }
    if (!CheckServers(*m_pScheduleDaily, error))
        return 0;
    // Both names are appended to the output folder, so a name with a path in it could lead out of
    // that folder.
    for (const CString* name : {&m_strL3FileName, &m_strL3PFileName}) {
        if (!IsPlainFileName(*name)) {
            *error = "Output file names must be plain file names: " + *name;
            return 0;
        }
    }
    return 1;
}

// Prepares a whole day before starting it: resets the run state, checks inputs and settings,
// claims and creates the files, then walks the schedule into the queue. It returns 0 when refused,
// otherwise the result of starting the first process. An empty argument is refused without a
// message.
int WvL2GeneratorEngine::RunL3(CString outputFolder, CString l3Name, CString l3pName, CString sstPath,
                               CString parPath, const std::vector<CString>& l2aPaths, TALVEnv* env)
{
    RunLock lock(*this);
    if (outputFolder.IsEmpty() || l3Name.IsEmpty() || l3pName.IsEmpty() || sstPath.IsEmpty() || parPath.IsEmpty() ||
        l2aPaths.empty())
        return 0;
    // Tested before a member is overwritten, so a refused call leaves the names, paths and error
    // lists of the run in progress as they are.
    if (!m_queue.empty()) {
        PrintLog("Failed to Prepare to Run L3: a run is in progress");
        return 0;
    }
    m_procTime.SetStartTime(WvUtil::GetCurrentTimeUTC(nullptr));
    m_strOutputFolder = outputFolder;
    m_strL3FileName = l3Name;
    m_strL3PFileName = l3pName;
    m_strSSTPath = sstPath;
    m_strPARPath = parPath;
    m_l2aPaths = l2aPaths;
    m_nRunFailed = 0;
    m_failedSteps.clear();
    m_firstFailure.Empty();
    m_stepErrors.clear();
    ClearQueue();
    ReleaseDataSets();
    std::vector<std::string> inputs {sstPath.str(), parPath.str()};
    for (const CString& path : l2aPaths)
        inputs.push_back(path.str());
    m_runInputs = platform::RunInputs(inputs);

    // Starts out with the refusal of the inputs, if there is one. The test below then skips
    // ValidateL3Run, so its text cannot replace that reason.
    CString error(m_runInputs.Refusal());
    if (!error.IsEmpty() || !ValidateL3Run(&error)) {
        PrintFailure(error);
        AbortRun("Failed to Prepare to Run L3");
        return 0;
    }
    // Without an environment the files are created.
    const int create = env ? env->IsAlgEnable(kL3FileCheckFlag) : 1;
    // The names are claimed before CreateL3Files touches the folder, so a refused claim ends the
    // run with no file created.
    if (!ClaimOutputs({l3Name, l3pName}, create)) {
        AbortRun("Failed to Create New Files");
        return 0;
    }
    if (!CreateL3Files(m_l2aPaths.front(), create)) {
        AbortRun("Failed to Create New Files");
        return 0;
    }

    m_pScheduleDaily->InitWorkFlag();
    WvProcess::SetForceStopFlag(0);
    // This loop only prepares; the queued processes start after it. A pass takes at most one work,
    // so kL3StepCount passes are enough, and -1 means that no work is left to take in that pass.
    for (int pass = 0; pass < kL3StepCount; ++pass) {
        const int w = m_pScheduleDaily->GetNextWork(-1);
        if (w != -1) {
            tagWvParmWork* r = m_pServerSchedule->GetServerSchedule(m_pScheduleDaily->GetServerID(w));
            // Each step gets the whole image: start 0 with the row and column counts that
            // CreateL3Files read from the first scene.
            r->rowStart = 0;
            r->rowEdge = m_nRows;
            r->colStart = 0;
            r->colEdge = m_nColumns;
            r->processGroup = kL3ProcessGroup;
            r->processId = w;
            r->processMode = m_pScheduleDaily->GetMode(w);
            r->dataTime = m_pScheduleDaily->GetDataTimeT();
            for (int b = 0; b < tagWvParmWork::kProductSaveCount; ++b)
                r->productSave[b] = m_pScheduleDaily->IsSaving(w, b);
            r->optionMask = m_pScheduleDaily->GetModeSave(w);
            if (!PrepareL3Process(w, r, env)) {
                AbortRun("Failed to Prepare to Run L3");
                return 0;
            }
            // Marks the work as done in the schedule although it is only prepared, so that the
            // next pass moves on to another one.
            m_pScheduleDaily->WorkFinish(w, 1);
        }
    }
    // Counted from the queue, not from the schedule, so works that queued nothing are left out of
    // the total.
    m_nStepTotal = static_cast<int>(m_queue.size());
    return RunNextProcess();
}

// Turns one scheduled work into a queued process, a notice or nothing. A result of 0 makes RunL3
// abort the whole run; a work that is switched off is not a failure and gives 1.
int WvL2GeneratorEngine::PrepareL3Process(int step, tagWvParmWork* record, TALVEnv* env)
{
    // A copy, so that changes made to it while preparing the step do not reach the server plan's
    // record.
    tagWvParmWork local = *record;
    PrintLogF("Preparing Process %d", local.processId);
    // Has to stand before the first use of kL3Steps[step].
    if (step < 0 || step >= kL3StepCount)
        return 0;
    CString error;
    int result = 1;
    // The run's sets and its operation log open before its first step,
    // also when a schedule without the preparation starts elsewhere.
    const bool enabled = kL3Steps[step].enableFlag >= 0 && !(env && !env->IsAlgEnable(kL3Steps[step].enableFlag));
    // Only a failed open ends this chain. When the sets open, or are open already, control goes on
    // to the branches below, so the same call also handles the step itself.
    if ((step == PREPARE || !m_pL3 || !m_pL3P) && !OpenL3DataSets(&local, &error))
        result = 0;
    else if (kL3Steps[step].ownJob != nullptr)
        // Scheduled, but not a step of this chain: the user learns where it runs.
        PrintLogF("%s: not run in this chain; it runs as its own job: %s", kL3Steps[step].label,
                  kL3Steps[step].ownJob);
    else if (enabled)
        result = RunL3Runner(step, &local, &error);
    else if (step == PREPARE && m_l2aPaths.size() == 8 && !OpenL2AList(m_l2aPaths, &error)) {
        // Without the SST and PAR copy the composite and the productivity
        // still take the day's scenes.
        ReleaseL2AList();
        result = 0;
    }
    if (!result)
        ReportWork(local, -1, CString(kL3Steps[step].label) + ": " + error);
    return result;
}

// Makes L3 from the first level-2A scene and L3P from L3. With create at 0 it only reads area and
// size from the scene and sets the schedule's times.
int WvL2GeneratorEngine::CreateL3Files(CString firstPath, int create)
{
    if (!m_pScheduleDaily)
        return 0;
    auto l2a = std::make_unique<WvDataSetL2>(3, "");
    if (!l2a->OpenDataSet(firstPath, SUBTYPE_L2A)) {
        PrintFailure("Failed to Open DataSet L2A: " + firstPath);
        return 0;
    }
    const CTime fileTime = l2a->GetFileNameTime();
    m_nAreaIndex = l2a->GetAreaIndex();
    m_nColumns = l2a->GetXDim();
    m_nRows = l2a->GetYDim();
    if (create) {
        // The table below keeps a pointer into this vector, so it must live as long as the table.
        const std::vector<int> l3Ids = GetL3ProductIds(*m_pScheduleDaily);
        const struct {
            int kind;
            const CString* name;
            const int* ids;
            int count;
            const char* label;
        } files[] = {
            {SUBTYPE_L3, &m_strL3FileName, l3Ids.data(), static_cast<int>(l3Ids.size()), "L3"},
            {SUBTYPE_L3P, &m_strL3PFileName, kL3PIds, static_cast<int>(std::size(kL3PIds)), "L3P"},
        };
        // L3 takes its shape from the level-2A file, L3P from L3.
        std::unique_ptr<WvDataSetL2> source = std::move(l2a);
        for (const auto& file : files) {
            auto set = std::make_unique<WvDataSetL2>(1, "");
            // The path is set before the creation so that the failure message can name the file.
            set->SetFileName(m_strOutputFolder + "/" + *file.name);
            // The header carries the area the name carries.
            if (!set->CreateDataSet(m_strOutputFolder, fileTime, m_nAreaIndex, file.kind, file.count, file.ids,
                                    source.get(), 1, nullptr) ||
                !DescribeDay(*set, fileTime)) {
                PrintFailure(CString("Failed to Create New ") + file.label + " DataSet: " + set->GetFileName() + " (" +
                         set->GetLastError() + ")");
                return 0;
            }
            PrintLog(CString("Create ") + file.label + " DataSet: " + ShownPath(*file.name));
            // In the first round the source is the level-2A scene, and its close result is
            // ignored. In the second it is the newly created L3 file, and failing to close that
            // one ends the creation.
            if (!source->CloseFile() && file.kind != SUBTYPE_L3) {
                PrintFailure("Failed to Close DataSet L3: " + source->GetFileName());
                return 0;
            }
            source = std::move(set);
        }
        if (!source->CloseFile()) {
            PrintFailure("Failed to Close DataSet L3P: " + source->GetFileName());
            return 0;
        }
    }
    const CTime now = CTime::GetCurrentTime();
    // RunL3 copies this time into each record through GetDataTimeT, so it must be set before the
    // schedule is walked.
    m_pScheduleDaily->SetDataTime(fileTime);
    m_pScheduleDaily->SetWorkStartTime(now);
    m_pScheduleDaily->SetWorkFinishTime(now);
    return 1;
}

// Opens the operation log, both day files and, if needed, the auxiliary set, and returns 0 with
// the reason in error on failure. PrepareL3Process calls it for the preparation step, and for a
// later step when a day file is not open.
int WvL2GeneratorEngine::OpenL3DataSets(const tagWvParmWork* record, CString* error)
{
    SetImageWindow(record);
    m_tmData = CTime(record->dataTime);
    m_pLogFile = std::make_unique<WvLogFile>(m_strLogFolder, record->serverIndex, m_tmData, 1);
    const struct {
        std::unique_ptr<WvDataSetL2>* set;
        const CString* name;
        int kind;
        const char* failure;
    } sets[] = {
        {&m_pL3, &m_strL3FileName, SUBTYPE_L3, "Failed to Open DataSet L3"},
        {&m_pL3P, &m_strL3PFileName, SUBTYPE_L3P, "Failed to Open DataSet L3P"},
    };
    for (const auto& s : sets) {
        *s.set = std::make_unique<WvDataSetL2>(2, "");
        if (!(*s.set)->OpenDataSet(m_strOutputFolder, *s.name, s.kind)) {
            *error = s.failure + ShownPath(*s.name);
            // Left null, since PrepareL3Process and WriteL3Provenance test the pointer to learn
            // whether the set is open.
            s.set->reset();
            return 0;
        }
    }
    // An auxiliary set that is already open is reused; RunL3 releases the sets at its start, so it
    // stems from the same run.
    if (!m_pL2AUX) {
        m_pL2AUX = std::make_unique<WvDataSetL2>(3, "");
        if (!m_pL2AUX->OpenDataSet(m_strAuxFolder, m_tmAuxReference, 0, SUBTYPE_L2AUX)) {
            *error = "Failed to Open DataSet L2AUX" + m_pL2AUX->GetFileName();
            m_pL2AUX.reset();
            return 0;
        }
    }
    return CheckAuxCovers(*m_pL3, error);
}

// Stamps both day files. A failure in one marks the run as failed and gives 0, but the other file
// is still tried.
int WvL2GeneratorEngine::WriteL3Provenance()
{
    if (!m_pScheduleDaily || !m_pL3 || !m_pL3P)
        return 0;
    CStringArray inputs;
    // Names the level-2A scenes in the order they were given; the SST and PAR files are not
    // listed.
    for (const CString& path : m_l2aPaths)
        inputs.Add(WvDataSetUtil::GetFileTokenName(path));
    // The same for every kind of run: readers of the products rely on it.
    const CString mode = "interactive";
    const CString algorithms = m_pScheduleDaily->GetWorkModeString();
    // Closed first, so that no open handle of the run writes over the
    // provenance later; then stamped through a handle of its own.
    int written = 1;
    for (const auto& [held, kind] : {std::pair{m_pL3.get(), SUBTYPE_L3}, std::pair{m_pL3P.get(), SUBTYPE_L3P}}) {
        // Taken before the close, because the file is reopened by this path.
        const CString path = held->GetFileName();
        held->CloseFile();
        WvDataSetL2 set(2, "");
        // The chain stops at the first call that fails, so GetLastError below belongs to that
        // call.
        if (!set.OpenDataSet(path, kind) || !set.WriteInputFileName(inputs) || !set.WriteProcessingTime(m_procTime) ||
            !set.WriteProcessingModeAndAlg(mode, algorithms) || !set.CloseFile()) {
            PrintLog("Failed to Write Provenance: " + path + " (" + set.GetLastError() + ")");
            m_nRunFailed = 1;
            written = 0;
        }
    }
    return written;
}

// Checks the two scenes, fills one record for the whole image and hands it to PrepareL3WCV as a
// run of a single step. Refusals come before the run kind and the image size are changed.
int WvL2GeneratorEngine::RunCurrentVector(CString firstPath, CString secondPath, CString outputFile)
{
    RunLock lock(*this);
    // Lets go of the inputs, tells the user and returns 0, so a check can end the method with one
    // return statement.
    auto refuse = [this](const CString& text) {
        m_runInputs.Release();
        Notify(text, MB_OK | MB_ICONERROR);
        return 0;
    };
    // As the runs: the window says "Still process is running" once, when
    // it is asked to close.
    if (!m_queue.empty()) {
        PrintLog("Failed to Prepare to Run L3 WCV: a run is in progress");
        return 0;
    }
    if (!m_pScheduleDaily || !m_pServerSchedule || !m_pOptions)
        return refuse("The daily schedule, the server plan or the system folders are not loaded");
    m_stepErrors.clear();
    m_runInputs = platform::RunInputs({firstPath.str(), secondPath.str()});
    if (!m_runInputs.Refusal().empty())
        return refuse(m_runInputs.Refusal());
    int size[2][2] = {};
    const CString* paths[2] = {&firstPath, &secondPath};
    static constexpr const char* kOpenFailure[2] = {"Failed to Open 1st L2A DataSet (file=%s)",
                                                    "Failed to Open 2st L2A DataSet (file=%s)"};
    // The scenes are opened just to prove they are readable and to get their sizes; each set ends
    // with its round, and PrepareL3WCV receives the paths.
    for (int i = 0; i < 2; ++i) {
        WvDataSetL2 scene(3, "");
        if (!scene.OpenDataSet(*paths[i], SUBTYPE_L2A)) {
            CString text;
            text.Format(kOpenFailure[i], paths[i]->GetString());
            return refuse(text);
        }
        size[i][0] = scene.GetXDim();
        size[i][1] = scene.GetYDim();
    }
    // Columns and rows must each agree: 1200 by 900 against 900 by 1200 is refused although the
    // pixel counts are equal.
    if (size[0][0] != size[1][0] || size[0][1] != size[1][1])
        return refuse("Not equal to size");

    m_nColumns = size[0][0];
    m_nRows = size[0][1];
    // Uses server record 0, not the server the schedule assigns as RunL3 does; mode, options and
    // saved products still come from the schedule's WCV work.
    tagWvParmWork* r = m_pServerSchedule->GetServerSchedule(0);
    r->processGroup = kL3ProcessGroup;
    r->processId = WCV;
    r->processMode = m_pScheduleDaily->GetMode(WCV);
    r->dataTime = m_pScheduleDaily->GetDataTimeT();
    r->optionMask = m_pScheduleDaily->GetModeSave(WCV);
    for (int b = 0; b < tagWvParmWork::kProductSaveCount; ++b)
        r->productSave[b] = m_pScheduleDaily->IsSaving(WCV, b);
    r->colStart = 0;
    r->colEdge = m_nColumns;
    r->rowStart = 0;
    r->rowEdge = m_nRows;
    m_nRunKind = RUN_WCV;
    m_nStepTotal = 1;
    CString failure;
    const int started = PrepareL3WCV(firstPath, secondPath, outputFile, r, &failure);
    if (!started && !failure.IsEmpty()) {
        // Nothing was queued: the scenes and the auxiliary set it opened go.
        PrintLog(failure);
        ReleaseDataSets();
        m_runInputs.Release();
        m_nRunFailed = 1;
    }
    return started;
}
