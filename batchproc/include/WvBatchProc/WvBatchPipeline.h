// The batch processing wizard's workers: one file list walked stage by
// stage (divide, level 2, level 3, export, observation point, each when
// enabled); every row enters every enabled stage, and what a stage makes is
// the input of the later ones.
#pragma once

#include "WvBatchProc/WvBatchStageRun.h"

#include <span>

struct WvBatchPipeline {
    enum Stage { kDivide, kL2, kL3, kExport, kObserver, kStageCount };
    static constexpr const char* kStartText[kStageCount] = {"Divide Start", "L2 Start", "L3 Start", "Export Start",
                                                            "Observer Start"};
    static constexpr const char* kDoneText[kStageCount] = {"Divide Finish", "L2 Finish", "L3 Finish",
                                                           "Export Finish", "Observer Finish"};

    // The enabled stages in order; current moves forward through them under
    // the list lock.
    std::vector<int> stages;
    int current = -1;

    CString programFolder;
    CString workPath;
    CRect area;
    CString scheduleL2, scheduleL3;
    std::map<CString, CString> sstIndex, parIndex;
    int exportType = 0;
    CArray<int> exportCodes, observerCodes;
    std::vector<WvBatchObserverPoint> points;
    int window = 0;
    CString lockPath;
    int lockWaitMs = 600000;
    // Pacing: after each stage call, and while other workers finish a stage.
    int pauseMs = 100;
    int waitMs = 1000;

    // What the workers ask of files; the defaults read the files.
    std::function<int(const CString& path)> subTypeOf;                     // -1 no product file
    std::function<CString(const CString& path)> unreadableOf;              // WvBatchUnreadable
    std::function<CString(const CString& path)> dayOf;                     // scene day "%Y%m%d"
    std::function<int(const CString& path, const CArray<int>& codes)> maskOf;  // BuildBandList
    // The level-3 products (L3, L3P) the generator makes from a day's
    // level-2A files.
    std::function<std::vector<CString>(const std::vector<CString>& level2A)> level3Of;
    std::function<void(const CString&)> log;

    bool Enabled(int stage) const;
    // The entry after stage in the stage list, -1 when none.
    int GetNextStage(int stage) const;
    // The input of a row for the stages after division.
    CString InputOf(const CString& path) const;
    // The level-2A file the generator makes in the work path from input.
    CString Level2AOf(const CString& input) const;
    // The level-3 products of a group of level-2A files, in the work path.
    std::vector<CString> Level3Of(const std::vector<CString>& level2A) const;
    // The input, the level-2 products made from it (when level 2 runs) and
    // the level-3 products of its day group (when level 3 ran on it).
    std::vector<CString> FileSetOf(const CString& input) const;

    // Input of a row -> the level-3 products of the group it joined;
    // written and read under the list lock.
    std::map<CString, std::vector<CString>> level3Products;
    // The export outputs of the products a run makes (level 2, level 3),
    // named only while it runs, as the export stage first met them: true
    // when this run writes them, false when a file already there kept them
    // from it (never replaced, told once). Under the list lock.
    std::map<CString, bool> claimed;
    // The statuses of every stage that has ended, in stage order, kept as
    // it ends (under the list lock): the next stage empties them.
    std::vector<std::pair<int, std::vector<CString>>> ended;

    // The last line of a run, every stage counted: "Run ended: 8 files:
    // Divide: 8 Finish; ...; Observer: 6 Skip, 2 Finish"; rows holds the
    // statuses of the stage a stop ended, stages never begun are "not run".
    CString Summary(const std::vector<WvBatchFileList::Row>& rows, bool stopped) const;
};

// One worker's loop: stage calls until no stage is left or a stop; 1.
int WvBatchProcessStages(WvBatchPipeline& pipeline, WvBatchFileList& list, const WvBatchRunFlags& flags);
