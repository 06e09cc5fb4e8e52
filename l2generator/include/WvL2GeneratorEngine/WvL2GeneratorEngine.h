// The production generator's run engine: one level-2 run turns a level-1B
// file into the four level-2 files, one level-3 run turns the eight
// level-2A files of a day into L3 and L3P, by queuing one process object
// per activated work of the level-2 normal or the daily schedule and
// running them one at a time, each started when the one before has
// reported its end. It has no
// widget: a window, the command line and tests drive it alike and see it
// through WvL2GeneratorHost.
//
// Threads: RunL2 and OnProcessingStop run on the driving thread. The steps
// report through OnWorkStat, on the step's own thread for a headless
// driver (the step waits meanwhile) or on the window's thread when the
// window is the steps' owner (SetProcessOwner) and forwards to OnWorkStat.
// The end of a step starts the next one from there, and the end of the
// last completes the run there.
#pragma once

#include "WvL2GeneratorEngine/WvL2FileSet.h"
#include "WvProc/WvWorkStat.h"
#include "WvUtil/WvProcTime.h"

#include "WvParm/WvParmWork.h"

#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/prefetch.h"
#include "platform/runinputs.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TALVEnv;
class WvDataSchedule;
class WvDataSet;
class WvDataScheduleL2N;
class WvDataScheduleL3;
class WvDataServerSchedule;
class WvDataSetL1B;
class WvDataSetL2;
class WvL2GeneratorHost;
class WvLogFile;
class WvProcL2;
class WvRunOutputs;
class WvUITALVOption;

class WvL2GeneratorEngine : public WvWorkStatOwner {
public:
    // Who started a run; decides what happens to the side files.
    enum RunKind {
        RUN_NONE = 0,
        RUN_L2_COMMAND = 1,  // "-L2BAT", "-L2": side files always removed
        RUN_L3_COMMAND = 2,
        RUN_L2_WIZARD = 3,   // removed unless the keep flags say otherwise
        RUN_L3_WIZARD = 4,
        RUN_WCV = 5,
        RUN_L2_DEBUG = 6,
        RUN_L3_DEBUG = 7,
    };
    static constexpr int kL2StepCount = 15;
    static constexpr int kL3StepCount = 8;
    // The process group of the daily steps and the current-vector job (the
    // level-2 steps are of group 0).
    static constexpr int kL3ProcessGroup = 2;

    explicit WvL2GeneratorEngine(WvL2GeneratorHost* host = nullptr);
    // Stops a running step and releases everything the run holds.
    ~WvL2GeneratorEngine() override;
    WvL2GeneratorEngine(const WvL2GeneratorEngine&) = delete;
    WvL2GeneratorEngine& operator=(const WvL2GeneratorEngine&) = delete;

    // ---- what the program loads at start-up (taken over) ----
    void SetScheduleL2N(std::unique_ptr<WvDataScheduleL2N> schedule);
    void SetScheduleDaily(std::unique_ptr<WvDataScheduleL3> schedule);
    void SetServerSchedule(std::unique_ptr<WvDataServerSchedule> plan);
    // Also takes the configuration (interactive parameter), log and
    // auxiliary-data folders from the options.
    void SetOptions(std::unique_ptr<WvUITALVOption> options);
    WvDataScheduleL2N* GetScheduleL2N() const { return m_pScheduleL2N.get(); }
    WvDataScheduleL3* GetScheduleDaily() const { return m_pScheduleDaily.get(); }
    WvDataServerSchedule* GetServerSchedule() const { return m_pServerSchedule.get(); }
    // Where each run makes the scratch folder of its steps (removed when the
    // run ends); the per-user temporary folder unless set.
    void SetTempFolder(CString folder) { m_strTempFolder = folder; }
    // The owner the steps report to; the engine itself unless a window
    // that forwards to OnWorkStat on its own thread is set.
    void SetProcessOwner(WvWorkStatOwner* owner) { m_pProcessOwner = owner ? owner : this; }

    // ---- run settings, set by the caller before a run ----
    void SetRunKind(int kind) { m_nRunKind = kind; }
    void SetCloseWhenDone(int close) { m_nCloseWhenDone = close; }
    void SetKeepProductData(int keep) { m_nKeepProductData = keep; }
    void SetKeepProductImage(int keep) { m_nKeepProductImage = keep; }
    void SetBrowseImage(int browse) { m_nBrowseImage = browse; }

    // ---- the run ----
    // Starts a level-2 run; a null environment enables every step and
    // creates new files. 1 while a step runs, 0 when the run was refused
    // or has ended at once. A refused run leaves nothing queued or open
    // and removes the files it created.
    int RunL2(const WvL2FileSet& files, TALVEnv* env);
    // Prepares one step: 1 when it was queued or is disabled, 0 on failure.
    int PrepareL2Process(int step, tagWvParmWork* record, TALVEnv* env);
    // Starts the queue head or completes the run; 1 while a step runs.
    int RunNextProcess();
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;
    // "Processing Stop": asks "Do you want stop ?"; on Yes the running step
    // ends its own way, the waiting ones are discarded and the run completes.
    void OnProcessingStop();
    int SetImageWindow(const tagWvParmWork* record);
    // Nonzero when no step is queued or running.
    int IsIdle() const;
    // Waits until idle and the run's end has been told (its box answered);
    // false when the time ran out.
    bool WaitForIdle(std::chrono::milliseconds timeout) const;
    // Of the last run: nonzero when it was refused, stopped, or a step
    // could not start or ended without its products.
    int IsRunFailed() const;
    int GetStepTotal() const { return m_nStepTotal; }

    // Settles what killed runs were putting in place in folder before its
    // files are looked at, saying so in the run log; the number of sets.
    int SettleKilledRuns(const CString& folder);

    // Output names are plain file names: no folder, nothing a pattern reads
    // as more than itself.
    static bool IsPlainFileName(const CString& name);

    // ---- run log: window, daily log and operation log ----
    void AppendLog(CString text);
    int PrintLog(CString text);
    // PrintLog of a failure; the run's first is its reason on the last line.
    int PrintFailure(CString text);
    int PrintLogF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int WriteWorkLog(tagWvParmWork record, int code, CString text, CString* line);
    int ReportWork(tagWvParmWork record, int code, CString text);
    int ReportMessage(int code, CString text);
    int ReportStatus(WvProcL2* process);

    // ---- the level-2 file set ----
    // The product ids a new file of the kind (L2A, L2B, L2C, L2P) is
    // created with, from the activated works and their save flags.
    static std::vector<int> GetL2ProductIds(const WvDataScheduleL2N& schedule, int subType);
    int CreateL2Files(int create);
    // The names a level-2 run puts in its output folder: the four products,
    // then the browse images when the run makes them.
    std::vector<CString> L2OutputNames() const;
    // The browse images the run makes. Named after the observation's hour
    // alone, they are the same for every area of that hour.
    std::vector<CString> BrowseImageNames() const;
    int OpenL2DataSets(const tagWvParmWork* record, CString* error);
    int WriteL2Provenance();
    void RemoveSideFiles();
    void RemoveWorkFiles();
    // The run removes the products' own files at its end: the steps then
    // write each product straight into its level-2 file instead.
    bool RemovesProductFiles() const;
    // The run removes the products' pictures at its end: none is drawn.
    bool RemovesProductPictures() const;
    // Tells the run's level-2 sets where the queued steps put their products.
    void SetProductStorage();
    // Logs each activated work the schedule did not let run, with the works
    // it waits for, and keeps them for the run's last line.
    void NoteWaitingWorks();

    // ---- the level-3 chain ----
    // Starts a level-3 run over the day's level-2A files; a null
    // environment enables every step and creates new files. Results and
    // refusals as RunL2.
    int RunL3(CString outputFolder, CString l3Name, CString l3pName, CString sstPath, CString parPath,
              const std::vector<CString>& l2aPaths, TALVEnv* env);
    // Prepares one daily step: 1 when it was queued, is disabled or has no
    // process; 0 with an operation-log record of the step's label and why.
    int PrepareL3Process(int step, tagWvParmWork* record, TALVEnv* env);
    // The product ids a new L3 file is created with, from the activated
    // daily works and the composite's saved bands.
    static std::vector<int> GetL3ProductIds(const WvDataScheduleL3& schedule);
    static const char* GetL3StepLabel(int step);
    // Takes the day's time, area and size from the first level-2A file and,
    // with create set, makes the new L3 and L3P files.
    int CreateL3Files(CString firstPath, int create);
    // Before the first daily step: the day's operation log, L3 and L3P in
    // update mode, the auxiliary set.
    int OpenL3DataSets(const tagWvParmWork* record, CString* error);
    int WriteL3Provenance();
    // The current-vector job over two level-2A scenes of one size into a
    // text file, with the daily schedule's WCV work; 1 while it runs, 0
    // when refused (after its message) or when it could not be prepared.
    int RunCurrentVector(CString firstPath, CString secondPath, CString outputFile);

    // ---- step runners: one table row each ----
    // The runner of a level-2 step; 1 when its process was queued, 0 with
    // the failure text set and nothing queued.
    int RunL2Runner(int step, tagWvParmWork* record, CString* failure);
    static const char* GetL2RunnerName(int step);
    // The level-3 inputs of a run: output folder, data time, the daily SST
    // and PAR files and the level-2A files of the day.
    void SetL3Inputs(CString outputFolder, CTime dataTime, CString sstPath, CString parPath,
                     std::vector<CString> l2aPaths);
    // The runner of a level-3 step (0 preparation to 5 water-quality
    // level), as the level-2 runners; it opens the sets it needs when not held.
    int RunL3Runner(int step, tagWvParmWork* record, CString* failure);
    static const char* GetL3RunnerName(int step);
    // The current-vector job over two level-2A scenes into a text file;
    // 0 with the failure text, else the result of starting the queue.
    int PrepareL3WCV(CString firstPath, CString secondPath, CString outputFile, tagWvParmWork* record,
                     CString* failure);
    // Opens every level-2A path read-only into the list; the count, or 0
    // with "Failed to Open DataSet L2A" at the first that does not open.
    int OpenL2AList(const std::vector<CString>& paths, CString* error);
    void ReleaseL2AList();

private:
    // The engine's lock. A message box waits for the user on the GUI
    // thread, which itself takes this lock (IsIdle): the boxes asked for
    // under the lock are shown once the outermost hold on this thread ends.
    class RunLock {
    public:
        explicit RunLock(const WvL2GeneratorEngine& engine);
        ~RunLock();
        RunLock(const RunLock&) = delete;
        RunLock& operator=(const RunLock&) = delete;

    private:
        const WvL2GeneratorEngine& m_engine;
    };
    struct Notice {
        CString text;
        UINT type;
    };
    // A message box for the user (its text also in the daily log), shown
    // when the lock is released.
    void Notify(const CString& text, UINT type);
    struct L2Runner;
    struct L3Runner;
    struct RunnerCall;
    static const L2Runner* FindL2Runner(int step);
    static const L3Runner* FindL3Runner(int step);
    // A level-3 set held, or opened and kept; false when it does not open.
    bool HoldL3Set(std::unique_ptr<WvDataSetL2>& set, int kind);

    // Whether the auxiliary set holds the observation's whole window; 0
    // with the windows of both in *error.
    int CheckAuxCovers(const WvDataSet& observation, CString* error) const;
    // Refuses a run whose schedule, plan, options or names cannot work.
    int ValidateRun(CString* error) const;
    int ValidateL3Run(CString* error) const;
    // Whether every activated work of the schedule names a server of the plan.
    int CheckServers(const WvDataSchedule& schedule, CString* error) const;
    // A run of the level-3 chain: it holds the day's files.
    bool IsLevel3Run() const { return m_pL3 != nullptr || m_pL3P != nullptr; }
    // Completion of a run that has ended (queue empty).
    void CompleteRun();
    // A step of the run failed, why: kept for the run's last line.
    void NoteFailedStep(const CString& step, const CString& why);
    void NoteStepMessage(const WvProcL2* process, bool error);
    // Back to idle after a refused run: every queued process, every data
    // set, the operation log, the files the run created.
    void AbortRun(const CString& reason);
    // Claims the run's outputs in the output folder (see WvRunOutputs); the
    // run then works in the claim's work folder. 0 after logging why.
    // A name of hourShared found in the folder is said to be another run's.
    int ClaimOutputs(const std::vector<CString>& names, int create, const std::vector<CString>& hourShared = {});
    // Puts the outputs in place when keep is set, else drops them.
    void SettleOutputs(bool keep);
    // The folder the steps keep their temporary files in.
    CString ScratchFolder() const;
    // An output's path as the user knows it, in the output folder.
    CString ShownPath(const CString& name) const;
    void ClearQueue();
    void ReleaseDataSets();
    // The run's own files in the output folder: absent or replaced since
    // the run began, beginning with the title of one of the outputs and
    // "_", ending with the extension; with the kind of that output.
    struct RunFile {
        CString name;
        int kind;
    };
    std::vector<RunFile> FindRunFiles(const char* extension) const;
    bool IsRunFile(const CString& name) const;
    void SnapshotOutputFolder();
    void SetStatus(const CString& text);

    WvL2GeneratorHost* m_pHost;
    WvWorkStatOwner* m_pProcessOwner;

    std::unique_ptr<WvDataScheduleL2N> m_pScheduleL2N;
    std::unique_ptr<WvDataScheduleL3> m_pScheduleDaily;
    std::unique_ptr<WvDataServerSchedule> m_pServerSchedule;
    std::unique_ptr<WvUITALVOption> m_pOptions;

    CTime m_tmData;
    int m_nAreaIndex = 0;
    std::unique_ptr<WvLogFile> m_pLogFile;
    std::deque<WvProcL2*> m_queue;  // owns them; the head runs or runs next

    std::unique_ptr<WvDataSetL1B> m_pL1B;
    // The chain reads the whole level-1B; it comes from the disk while the
    // files are made and the geometry computed.
    std::unique_ptr<platform::FilePrefetch> m_l1bPrefetch;
    // The run's input files, taken when it starts: every step reads those.
    platform::RunInputs m_runInputs;
    std::unique_ptr<WvDataSetL2> m_pL2A, m_pL2B, m_pL2C, m_pL2P, m_pL2AUX;
    std::unique_ptr<WvDataSetL2> m_pL3, m_pL3P;
    // The opened level-2A sets of a level-3 run; no list until one is built.
    std::unique_ptr<std::vector<std::unique_ptr<WvDataSetL2>>> m_pL2AList;
    // The same sets in list order, as the daily composite takes them.
    CTypedPtrList<CPtrList, WvDataSetL2*> m_l2aHourly;
    std::unique_ptr<WvDataSetL2> m_pWCVScene[2];
    CString m_strSSTPath, m_strPARPath;
    std::vector<CString> m_l2aPaths;

    CString m_strConfigFolder;
    CString m_strLogFolder;
    CString m_strOutputFolder;  // during a run, the claim's work folder
    CString m_strFinalFolder;   // the output folder the user named
    CString m_strAuxFolder;
    CString m_strTempFolder;
    CString m_strScratchFolder;
    std::unique_ptr<WvRunOutputs> m_pOutputs;
    WvL2FileSet m_files;  // of the level-2 run
    CString m_strL3FileName, m_strL3PFileName;

    int m_nColumns = 0, m_nRows = 0;
    int m_nStart[2] = {0, 0};
    int m_nEdge[2] = {0, 0};
    CTime m_tmAuxReference;

    int m_nStepTotal = 0;
    int m_nCloseWhenDone = 0;
    int m_nKeepProductData = 0;
    int m_nKeepProductImage = 0;
    int m_nBrowseImage = 0;
    int m_nRunKind = RUN_NONE;
    WvProcTime m_procTime;

    int m_nRunFailed = 0;
    bool m_bClosing = false;
    // The second after the files were made passes while the run's data
    // sets open and its steps are queued; its first step starts after it.
    std::chrono::steady_clock::time_point m_firstStepAt;
    // Files of the output folder (name -> inode) when the run began.
    std::map<std::string, ino_t> m_outputFolderBefore;
    // The steps of the run that failed, for its summary line, and the
    // reason of the first, which that line names.
    std::vector<CString> m_failedSteps;
    CString m_firstFailure;
    // The first error each running step reported, its reason if it fails.
    std::map<const WvProcL2*, CString> m_stepErrors;
    // The works of the run's schedule that did not run, each with the works
    // it waits for, for its summary line.
    std::vector<CString> m_waitingWorks;
    // The hours the daily composite skipped, each with its reason, for the
    // summary line of a run that succeeds all the same.
    std::vector<CString> m_skippedHours;
    // A level-2 run has made (or copied) its files: its L2B work file goes
    // at its end, also when no step opened it.
    bool m_bLevel2Run = false;

    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_idle;
    mutable int m_nLockDepth = 0;           // RunLock holds of the owning thread
    mutable std::vector<Notice> m_notices;  // waiting for the lock's release
    mutable int m_nNoticesShowing = 0;      // threads showing notices now
};
