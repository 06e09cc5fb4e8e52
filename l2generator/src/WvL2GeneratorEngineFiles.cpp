// The level-2 file set of a run: the four files created from the level-1B
// file, the data sets opened before the first step, and at the end the
// provenance, the side files and the work files.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmBI.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvLogFile.h"
#include "WvProc/WvProcBrowsing.h"
#include "WvProc/WvProcess.h"
#include "WvUtil/WvUtil.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace WvProductId;

// The values go to the schedule's IsActivated and IsSaving as work numbers, so position is
// meaning: IOP is 8 because eight names stand before it, and a name inserted in the middle would
// shift the works after it.
enum Work { BF, MASK, AC, BD, RRS, CDOM, TSS, CHL, IOP, KD, VIS, RI, DUST, LAND, MERGE };

// L2A: what each activated work adds, in work order; -1 ends a row, and a
// band family adds one id per saved band.
struct L2AProducts {
    int work;
    int ids[2];
    // A saved band's id is this value plus the band number, so the ids of a family have to be
    // consecutive.
    int bandFamily;  // first id of a per-band family, or -1
};
constexpr L2AProducts kL2A[] = {
    {MASK, {L2A_MASK, -1}, -1},          {AC, {-1, -1}, L2A_LW},           {BD, {-1, -1}, L2A_NLW},
    {CDOM, {L2A_CDOM, -1}, -1},          {TSS, {L2A_TSS, -1}, -1},         {CHL, {L2A_CHL, -1}, -1},
    {KD, {L2A_KD, -1}, -1},              {VIS, {L2A_VIS, -1}, -1},         {RI, {L2A_RI, -1}, -1},
    {DUST, {L2A_DUST_AOT, L2A_DUST_FMF}, -1}, {LAND, {L2A_LAND_NDVI, L2A_LAND_EVI}, -1},
};
// L2B: the five families IOP saves per band, and the band taken when it
// saves none.
constexpr int kIopFamilies[] = {L2B_A, L2B_A_PHYTO, L2B_A_SEDI, L2B_A_CDOM, L2B_BB};
// Added to the first id of each of the five families, so an L2B file still gets its five IOP
// products when no band is saved.
constexpr int kIopDefaultBand = 2;

// Returns 0 when the path cannot be read by stat, so a name that has vanished since the snapshot
// no longer matches its recorded inode.
ino_t InodeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// Builds the id list that CreateL2Files hands to CreateDataSet. L2A and L2B follow the schedule,
// while L2C and L2P take the same ids in each run; an unknown subtype gives an empty list. With
// MASK and BD active and BD saving bands 0 and 3, L2A gets L2A_MASK, L2A_NLW and L2A_NLW + 3.
std::vector<int> WvL2GeneratorEngine::GetL2ProductIds(const WvDataScheduleL2N& s, int subType)
{
    std::vector<int> ids;
    switch (subType) {
    case SUBTYPE_L2A:
        for (const L2AProducts& row : kL2A) {
            // Activation is tested before the saved bands: a band still marked as saved under an
            // inactive work adds nothing.
            if (!s.IsActivated(row.work))
                continue;
            for (int id : row.ids)
                if (id >= 0)
                    ids.push_back(id);
            if (row.bandFamily >= 0)
                for (int b = 0; b < kPerBand; ++b)
                    if (s.IsSaving(row.work, b))
                        ids.push_back(row.bandFamily + b);
        }
        break;
    case SUBTYPE_L2B: {
        if (s.IsActivated(MASK))
            ids.push_back(L2B_MASK);
        bool iop = false;
        if (s.IsActivated(IOP))
            for (int b = 0; b < kPerBand; ++b)
                if (s.IsSaving(IOP, b)) {
                    // Set by a saved band, not by activation, so an active IOP without saved bands
                    // still gets the default below. Bands 1 and 4 saved give ten ids: the five
                    // families at band 1, then the five at band 4.
                    iop = true;
                    for (int family : kIopFamilies)
                        ids.push_back(family + b);
                }
        if (!iop)
            for (int family : kIopFamilies)
                ids.push_back(family + kIopDefaultBand);
        break;
    }
    case SUBTYPE_L2C:
        // Counts on the L2C ids running from 0 without gaps up to the mask, which is included.
        for (int id = 0; id <= L2C_MASK; ++id)
            ids.push_back(id);
        break;
    case SUBTYPE_L2P:
        for (int id = 0; id <= L2P_MASK; ++id)
            ids.push_back(id);
        break;
    default:
        break;
    }
    return ids;
}

std::vector<CString> WvL2GeneratorEngine::L2OutputNames() const
{
    std::vector<CString> names = {m_files.l2aName, m_files.l2bName, m_files.l2cName, m_files.l2pName};
    // Claimed like the products.
    for (const CString& name : BrowseImageNames())
        names.push_back(name);
    return names;
}

// Works out the image names ahead of the step, from the observation time of the level-1B file and
// the configured format. It opens the level-1B file through a handle of its own, so it does not
// depend on OpenL2DataSets having run.
std::vector<CString> WvL2GeneratorEngine::BrowseImageNames() const
{
    std::vector<CString> names;
    if (!m_nBrowseImage)
        return names;
    // Without its settings or its observation the step writes none.
    WvDataParmBI parm(m_strConfigFolder + "/L2ParameterBrI.ini", 1);
    WvDataSetL1B l1b(3);
    if (!parm.ReadParameters() || !l1b.OpenDataSet(m_files.l1bFolder, m_files.l1bName, SUBTYPE_L1B))
        return names;
    const CString format = parm.GetImageFormat();
    const CStringArray files = WvProcBrowsing::MakeImageFiles(WvProcBrowsing::MakeImageName(l1b.GetFileNameTime()));
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        names.push_back(WvDataSet::ImageFilePath(files.GetAt(i), format));
    return names;
}

// Makes the four files as a chain, each shaped from the one before: L1B to L2A to L2B to L2C to
// L2P. With create at 0 it makes no file, but still reads the area and size from the level-1B file
// and sets the schedule's times.
int WvL2GeneratorEngine::CreateL2Files(int create)
{
    if (!m_pScheduleL2N)
        return 0;
    auto l1b = std::make_unique<WvDataSetL1B>(3);
    if (!l1b->OpenDataSet(m_files.l1bFolder, m_files.l1bName, SUBTYPE_L1B)) {
        PrintFailure("Failed to Open DataSet L1B: " + (create ? l1b->GetFileName() : m_files.l1bName));
        return 0;
    }
    // Read here because the set is moved into the chain below, after which l1b is null.
    const CTime fileTime = l1b->GetFileNameTime();
    m_nAreaIndex = l1b->GetAreaIndex();
    m_nColumns = l1b->GetXDim();
    m_nRows = l1b->GetYDim();

    if (create) {
        const struct {
            int kind;
            const CString* name;
            const char* createFailure;
            const char* closeFailure;  // of the set this one was made from
        } files[] = {
            {SUBTYPE_L2A, &m_files.l2aName, "Failed to Create New L2 DataSet File : ", "Failed to Close DataSet L1B: "},
            {SUBTYPE_L2B, &m_files.l2bName, "Failed to Create New L2 DataSet L2B: ", "Failed to Close DataSet L2A: "},
            {SUBTYPE_L2C, &m_files.l2cName, "Failed to Create New L2 DataSet L2C: ", "Failed to Close DataSet L2B: "},
            {SUBTYPE_L2P, &m_files.l2pName, "Failed to Create New L2 DataSet L2P: ", "Failed to Close DataSet L2C: "},
        };
        // Held as the base type because the first source is a level-1B set and the later ones are
        // level-2 sets.
        std::unique_ptr<WvDataSet> source = std::move(l1b);
        for (const auto& file : files) {
            const std::vector<int> ids = GetL2ProductIds(*m_pScheduleL2N, file.kind);
            auto set = std::make_unique<WvDataSetL2>(1, "");
            set->SetFileName(m_strOutputFolder + "/" + *file.name);
            // The source must still be open here, as the new file is shaped from it; it is closed
            // only after the creation succeeded.
            if (!set->CreateDataSet(m_strOutputFolder, fileTime, m_nAreaIndex, file.kind, static_cast<int>(ids.size()),
                                    ids.data(), source.get(), 1, nullptr)) {
                PrintFailure(file.createFailure + set->GetFileName() + " (" + set->GetLastError() + ")");
                return 0;
            }
            // A failed close is reported but does not stop the chain, unlike a failed creation.
            if (!source->CloseFile())
                PrintFailure(file.closeFailure + source->GetFileName());
            PrintLog("New File Created: " + *file.name);
            // Destroys the previous source and makes the new file the model for the next one.
            source = std::move(set);
        }
        // The loop closes a set when its successor exists; L2P has none, so it is closed here.
        if (!source->CloseFile())
            PrintFailure("Failed to Close DataSet L2P: " + source->GetFileName());
    }
    // The schedule's start and finish times are taken now and its first step
    // starts a second later, so every time a step records (to the second)
    // falls after the times the schedule holds.
    const CTime now = CTime::GetCurrentTime();
    m_firstStepAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    m_pScheduleL2N->SetDataTime(fileTime);
    m_pScheduleL2N->SetWorkStartTime(now);
    m_pScheduleL2N->SetWorkFinishTime(now);
    return 1;
}

// Opens what the steps share: the operation log, the level-1B file, the four products and the
// auxiliary set. On failure it returns 0 with the reason in error; sets opened before the failing
// one stay open until ReleaseDataSets.
int WvL2GeneratorEngine::OpenL2DataSets(const tagWvParmWork* record, CString* error)
{
    ReportWork(*record, 0, "Preparing... L2 Run");
    ReleaseDataSets();
    // Set before the log is made, because the log is constructed with this time.
    m_tmData = CTime(record->dataTime);
    m_pLogFile = std::make_unique<WvLogFile>(m_strLogFolder, record->serverIndex, m_tmData, 1);

    m_pL1B = std::make_unique<WvDataSetL1B>(3);
    if (!m_pL1B->OpenDataSet(m_files.l1bFolder, m_files.l1bName, SUBTYPE_L1B)) {
        *error = "Failed to Open DataSet L1B : " + m_pL1B->GetFileName();
        m_pL1B.reset();
        return 0;
    }
    const struct {
        std::unique_ptr<WvDataSetL2>* set;
        const CString* name;
        int kind;
        const char* label;
    } sets[] = {
        {&m_pL2A, &m_files.l2aName, SUBTYPE_L2A, "L2A"},
        {&m_pL2B, &m_files.l2bName, SUBTYPE_L2B, "L2B"},
        {&m_pL2C, &m_files.l2cName, SUBTYPE_L2C, "L2C"},
        {&m_pL2P, &m_files.l2pName, SUBTYPE_L2P, "L2P"},
    };
    for (const auto& s : sets) {
        *s.set = std::make_unique<WvDataSetL2>(2, m_strConfigFolder);
        if (!(*s.set)->OpenDataSet(m_strOutputFolder, *s.name, s.kind)) {
            *error = CString("Failed to Open DataSet ") + s.label + " : " + ShownPath(*s.name);
            // The message is built before the reset because it comes first to the caller, and the
            // null pointer is what WriteL2Provenance and RemoveWorkFiles test to learn that a set
            // is not open.
            s.set->reset();
            return 0;
        }
        ReportMessage(0, CString("Open DataSet ") + s.label + " : " + ShownPath(*s.name));
    }
    m_pL2AUX = std::make_unique<WvDataSetL2>(3, "");
    if (!m_pL2AUX->OpenDataSet(m_strAuxFolder, m_tmAuxReference, 0, SUBTYPE_L2AUX)) {
        *error = "Failed to Open DataSet L2AUX : " + m_pL2AUX->GetFileName();
        m_pL2AUX.reset();
        return 0;
    }
    return CheckAuxCovers(*m_pL1B, error);
}

// Compares two windows given in the same grid coordinates; m_pL2AUX must be open. Start plus size
// is one past the last cell, so equality passes: a mask from column 100 with 50 columns ends at
// 150, and an observation from 120 fits with 30 columns but not with 31.
int WvL2GeneratorEngine::CheckAuxCovers(const WvDataSet& observation, CString* error) const
{
    // Every step would fail on its own without the land mask: say it once.
    const WvDataSet& aux = *m_pL2AUX;
    const int x = observation.GetStartX(), y = observation.GetStartY();
    const int ax = aux.GetStartX(), ay = aux.GetStartY();
    if (x >= ax && y >= ay && x + observation.GetXDim() <= ax + aux.GetXDim() &&
        y + observation.GetYDim() <= ay + aux.GetYDim())
        return 1;
    // The text shows the last column and row inclusively, hence the -1: start 100 with 50 columns
    // reads as 100-149.
    error->Format("The auxiliary land mask %s covers columns %d-%d and rows %d-%d of the grid, not the window "
                  "of the observation (columns %d-%d, rows %d-%d)",
                  aux.GetFileName().GetString(), ax, ax + aux.GetXDim() - 1, ay, ay + aux.GetYDim() - 1, x,
                  x + observation.GetXDim() - 1, y, y + observation.GetYDim() - 1);
    return 0;
}

// Has to run before the run writes to the folder, or the run's own files would count as older
// ones. The keys are bare file names, the form IsRunFile looks up.
void WvL2GeneratorEngine::SnapshotOutputFolder()
{
    m_outputFolderBefore.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_strOutputFolder.GetString(), ec))
        m_outputFolderBefore[entry.path().filename().string()] = InodeOf(entry.path());
}

// True for a name that was not in the folder at the snapshot, or that now has another inode. A
// file recorded with inode 812 is the run's once its name leads to inode 977, and is not while it
// still leads to 812.
bool WvL2GeneratorEngine::IsRunFile(const CString& name) const
{
    const auto before = m_outputFolderBefore.find(name.GetString());
    // Files are written under a temporary name and renamed: a rewritten
    // file is a new inode.
    return before == m_outputFolderBefore.end() ||
           before->second != InodeOf(fs::path(m_strOutputFolder.GetString()) / name.GetString());
}

// Lists the run's side files directly in the output folder, as bare names with the kind of the
// product they belong to. A product does not match its own title, because its name has no
// underscore after the stem.
std::vector<WvL2GeneratorEngine::RunFile> WvL2GeneratorEngine::FindRunFiles(const char* extension) const
{
    const struct {
        const CString* name;
        int kind;
    } outputs[] = {{&m_files.l2aName, SUBTYPE_L2A},
                   {&m_files.l2bName, SUBTYPE_L2B},
                   {&m_files.l2cName, SUBTYPE_L2C},
                   {&m_files.l2pName, SUBTYPE_L2P}};
    std::vector<RunFile> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_strOutputFolder.GetString(), ec)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || entry.path().extension() != extension || !IsRunFile(file.c_str()))
            continue;
        // The longest title that the name begins with, as a plain prefix.
        int kind = -1;
        // With products titled A and A_B, the file A_B_x.he5 begins with both "A_" and "A_B_"; the
        // length decides for the second.
        size_t longest = 0;
        for (const auto& o : outputs) {
            const std::string title = fs::path(o.name->GetString()).stem().string() + "_";
            if (file.size() > title.size() && file.compare(0, title.size(), title) == 0 && title.size() > longest) {
                longest = title.size();
                kind = o.kind;
            }
        }
        if (kind >= 0)
            files.push_back({file.c_str(), kind});
    }
    return files;
}

// Stamps the four products and their .he5 side files with inputs, times and algorithms. It returns
// 0 when a set is not open; a file that cannot be reopened is skipped and does not change the
// result.
int WvL2GeneratorEngine::WriteL2Provenance()
{
    if (!m_pScheduleL2N || !m_pL2A || !m_pL2B || !m_pL2C || !m_pL2P)
        return 0;
    CStringArray inputs;
    inputs.Add(WvDataSetUtil::GetFileTokenName(m_files.l1bName));
    // The same for every kind of run: readers of the products rely on it.
    const CString mode = "interactive";
    const CString algorithms = m_pScheduleL2N->GetWorkModeString();

    // The run's own sets are closed first, so that no open handle of theirs
    // writes over the provenance later.
    std::vector<RunFile> files;
    const struct {
        WvDataSetL2* set;
        int kind;
    } outputs[] = {{m_pL2A.get(), SUBTYPE_L2A},
                   {m_pL2B.get(), SUBTYPE_L2B},
                   {m_pL2C.get(), SUBTYPE_L2C},
                   {m_pL2P.get(), SUBTYPE_L2P}};
    for (const auto& o : outputs) {
        files.push_back({o.set->GetFileName(), o.kind});
        o.set->CloseFile();
    }
    // FindRunFiles gives bare names, so the folder is put in front to match the paths taken from
    // the open sets.
    for (RunFile& side : FindRunFiles(".he5"))
        files.push_back({m_strOutputFolder + "/" + side.name, side.kind});
    for (const RunFile& file : files) {
        WvDataSetL2 set(2, "");
        if (!set.OpenDataSet(file.name, file.kind))
            continue;
        set.WriteInputFileName(inputs);
        set.WriteProcessingTime(m_procTime);
        set.WriteProcessingModeAndAlg(mode, algorithms);
        set.CloseFile();
    }
    return 1;
}

// Reads the keep flag that RemoveSideFiles clears, so the answer holds only before that call: a
// wizard run that keeps its data gets false before it and true after it.
bool WvL2GeneratorEngine::RemovesProductFiles() const
{
    return m_nRunKind == RUN_L2_COMMAND || (m_nRunKind == RUN_L2_WIZARD && !m_nKeepProductData);
}

bool WvL2GeneratorEngine::RemovesProductPictures() const
{
    return m_nRunKind == RUN_L2_COMMAND || (m_nRunKind == RUN_L2_WIZARD && !m_nKeepProductImage);
}

// Deletes the run's side files the user did not ask to keep. A command run keeps none, a wizard
// run follows its two flags, and other kinds of run delete nothing.
void WvL2GeneratorEngine::RemoveSideFiles()
{
    int keepData = m_nKeepProductData;
    int keepImage = m_nKeepProductImage;
    // The keep flags serve one run. They are cleared before the early returns, so a stopped run
    // does not pass its choice on to the next.
    m_nKeepProductData = m_nKeepProductImage = 0;
    if (WvProcess::GetForceStopFlag())
        return;
    if (m_nRunKind == RUN_L2_COMMAND)
        keepData = keepImage = 0;
    else if (m_nRunKind != RUN_L2_WIZARD)
        return;
    // Data and pictures are decided separately: a wizard run with keepData 1 and keepImage 0 loses
    // its .jpg files and keeps its .he5 files.
    for (const auto& [extension, keep] : {std::pair{".he5", keepData}, std::pair{".jpg", keepImage}}) {
        if (keep)
            continue;
        for (const RunFile& file : FindRunFiles(extension))
            WvUtil::RemoveFile(m_strOutputFolder + "/" + file.name);
    }
}

// Removes the grid files named after L2B and then the L2B file itself, which counts as a work file
// here.
void WvL2GeneratorEngine::RemoveWorkFiles()
{
    // A run whose schedule let no step run never opened it.
    CString path = m_strOutputFolder + "/" + m_files.l2bName;
    if (m_pL2B) {
        for (int i = 0; i <= 40; ++i) {
            const CString grid = m_pL2B->MakeGridFileName(i, "", "he5");
            // The snapshot is keyed by bare names, so the folder is cut off before the lookup; a
            // grid file that was there before the run and was not rewritten stays.
            if (WvDataSet::GetFileStatus(grid) != -1 && IsRunFile(WvUtil::ExtractFileName(grid)))
                WvUtil::RemoveFile(grid);
        }
        // Closed before its file is removed below, and its path is taken from the set itself.
        m_pL2B->CloseFile();
        path = m_pL2B->GetFileName();
    }
    if (WvDataSet::GetFileStatus(path) != -1)
        WvUtil::RemoveFile(path);
}
