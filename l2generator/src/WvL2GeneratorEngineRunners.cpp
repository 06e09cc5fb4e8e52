// The step runners of the level-2 chain, one table row each: the data sets
// the step needs (tested in the row's order), its parameter files, its
// process class and the arguments of its Create.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvL2GeneratorEngineRunner.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvProc/WvProcL2ABR.h"
#include "WvProc/WvProcL2BD.h"
#include "WvProc/WvProcL2BF.h"
#include "WvProc/WvProcL2CDOM.h"
#include "WvProc/WvProcL2CHL.h"
#include "WvProc/WvProcL2Dust.h"
#include "WvProc/WvProcL2IOP.h"
#include "WvProc/WvProcL2KD.h"
#include "WvProc/WvProcL2Land.h"
#include "WvProc/WvProcL2Mask.h"
#include "WvProc/WvProcL2Merge.h"
#include "WvProc/WvProcL2RI.h"
#include "WvProc/WvProcL2Rrs.h"
#include "WvProc/WvProcL2TSS.h"
#include "WvProc/WvProcL2VIS.h"

#include <array>

namespace {

// The order matters: RunL2Runner uses the value as the index of its message table. A new member
// needs a message at the same place and a branch of its own in the test there.
enum class Need { L1B, L2A, L2B, L2C, L2P };

// The settings of the alternative correction, from the auxiliary-data and
// output folders.
WvPlxaParam PlxaSettings(const CString& auxFolder, const CString& outputFolder)
{
    // The folder setting ends in a slash and the auxiliary folder is passed on as given: "/aux"
    // yields "/aux/plxa/plxa.ini", "/aux/plxa/" and "/aux".
    WvPlxaParam plxa;
    plxa.m_strConfigFile = auxFolder + "/plxa/plxa.ini";
    plxa.m_strConfigFolder = auxFolder + "/plxa/";
    plxa.m_strAuxFolder = auxFolder;
    plxa.m_strOutFolder = outputFolder;
    return plxa;
}

// The three tables of the dust retrieval in the auxiliary-data folder.
WvDustParam DustTables(const CString& auxFolder)
{
    WvDustParam tables;
    tables.m_strMergedLut = auxFolder + "/dust/LUT_merge.data";
    tables.m_strRayleighLut = auxFolder + "/dust/LUT_ray.data";
    tables.m_strTransmittance = auxFolder + "/dust/trans_ori.data";
    return tables;
}

}  // namespace

// One row of the step table. Entries of tests past testCount are zero, which reads as Need::L1B,
// so testCount must match the needs listed or the loop would ask for L1B by mistake. The queue
// member is a plain function pointer: its lambda captures nothing and gets the engine, record and
// failure text through RunnerCall.
struct WvL2GeneratorEngine::L2Runner {
    const char* name;
    std::array<Need, 5> tests;
    int testCount;
    int (*queue)(RunnerCall&);
};

// The step number is the row's position, so step 0 is PrepareL2BF and step 3 is PrepareL2BD;
// moving a row renumbers the steps. A number outside the table gives null, which both callers test
// before they use the row.
const WvL2GeneratorEngine::L2Runner* WvL2GeneratorEngine::FindL2Runner(int step)
{
    using N = Need;
    using C = RunnerCall;
    // Built once, on the first call, and kept to the end of the program, so the row pointers
    // handed out stay valid. The array has kL2StepCount places: with fewer rows than that, the
    // last ones would hold a null name and a null function.
    static const L2Runner kRunners[kL2StepCount] = {
        {"PrepareL2BF", {N::L1B, N::L2A, N::L2P}, 3,
         [](C& c) {
             // Queue puts 8, the columns and the rows before these arguments. The sets go in as
             // plain pointers and the engine keeps the ownership, so they must outlast any use the
             // queued process makes of them.
             return c.Queue<WvProcL2BF>(c.Parameter("L2ParameterBF.ini"), c.e.m_strAuxFolder, c.e.m_strOutputFolder,
                                        c.e.m_strConfigFolder, c.e.m_pL1B.get(), c.e.m_pL2A.get(), c.e.m_pL2P.get(),
                                        c.e.m_nStart, c.e.m_nEdge, c.e.m_nBrowseImage);
         }},
        {"PrepareL2Mask", {N::L1B, N::L2A, N::L2B, N::L2C, N::L2P}, 5,
         [](C& c) {
             // The order of the sets belongs to each Create: here L2P comes before L2A, in the row
             // above it comes after. Copying an argument list from one row to another can swap
             // them.
             return c.Queue<WvProcL2Mask>(c.Parameter("L2ParameterMask.ini"), c.e.m_pL1B.get(), c.e.m_pL2P.get(),
                                          c.e.m_pL2A.get(), c.e.m_pL2B.get(), c.e.m_pL2C.get(), c.e.m_nStart,
                                          c.e.m_nEdge);
         }},
        {"PrepareL2AC", {N::L1B, N::L2A, N::L2B, N::L2C, N::L2P}, 5,
         [](C& c) {
             // This step takes two parameter files. L2ParameterRRS.ini is also read for
             // PrepareL2Rrs, PrepareL2Dust and PrepareL2Land, so a change in it reaches four
             // steps.
             WvPlxaParam plxa = PlxaSettings(c.e.m_strAuxFolder, c.e.m_strOutputFolder);
             return c.Queue<WvProcL2ABR>(c.Parameter("L2ParameterAC.ini"), c.Parameter("L2ParameterRRS.ini"),
                                         c.e.m_pL1B.get(), c.e.m_pL2A.get(), c.e.m_pL2B.get(), c.e.m_pL2C.get(),
                                         c.e.m_pL2P.get(), c.e.m_nStart, c.e.m_nEdge, plxa, c.e.m_strAuxFolder,
                                         c.e.ScratchFolder());
         }},
        {"PrepareL2BD", {N::L2P, N::L2A}, 2,
         [](C& c) {
             // The order of the needs decides the message: with both sets missing this step
             // reports L2P, while PrepareL2Rrs below, which lists L2A first, reports L2A.
             return c.Queue<WvProcL2BD>(c.Parameter("L2ParameterBD.ini"), c.e.m_pL2A.get(), c.e.m_pL2P.get(),
                                        c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2Rrs", {N::L2A, N::L2P}, 2, 
         [](C& c) {
             return c.Queue<WvProcL2Rrs>(c.Parameter("L2ParameterRRS.ini"), c.e.m_pL2A.get(), c.e.m_pL2P.get(),
                                         c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2CDOM", {N::L2P, N::L2A}, 2,
         [](C& c) {
             return c.Queue<WvProcL2CDOM>(c.Parameter("L2ParameterCDOM.ini"), c.e.m_pL2P.get(), c.e.m_pL2A.get(),
                                          c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2TSS", {N::L2P, N::L2A}, 2,
         [](C& c) {
             return c.Queue<WvProcL2TSS>(c.Parameter("L2ParameterTSS.ini"), c.e.m_pL2P.get(), c.e.m_pL2A.get(),
                                         c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2CHL", {N::L2P, N::L2A}, 2,
         [](C& c) {
             return c.Queue<WvProcL2CHL>(c.Parameter("L2ParameterCHL.ini"), c.e.m_pL2P.get(), c.e.m_pL2A.get(),
                                         c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2IOP", {N::L2P, N::L2A, N::L2B}, 3,
         [](C& c) {
             // The scratch folder is asked for when the step is queued, not when the table is
             // built, so it is the one the engine has at that moment.
             return c.Queue<WvProcL2IOP>(c.Parameter("L2ParameterIOP.ini"), c.e.m_pL2A.get(), c.e.m_pL2P.get(),
                                         c.e.m_pL2B.get(), c.e.m_nStart, c.e.m_nEdge, c.e.ScratchFolder());
         }},
        {"PrepareL2Kd", {N::L2P, N::L2A, N::L2B}, 3,
         [](C& c) {
             return c.Queue<WvProcL2KD>(c.Parameter("L2ParameterKD.ini"), c.e.m_pL2P.get(), c.e.m_pL2A.get(),
                                        c.e.m_pL2B.get(), c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2VIS", {N::L2A}, 1,
         [](C& c) {
             return c.Queue<WvProcL2VIS>(c.Parameter("L2ParameterVIS.ini"), c.e.m_pL2A.get(), c.e.m_pL2B.get(),
                                         c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2RI", {N::L2A}, 1,
         [](C& c) {
             return c.Queue<WvProcL2RI>(c.Parameter("L2ParameterRI.ini"), c.e.m_pL2A.get(), c.e.m_nStart,
                                        c.e.m_nEdge);
         }},
        {"PrepareL2Dust", {N::L1B, N::L2A, N::L2B, N::L2P}, 4, 
         [](C& c) {
             WvDustParam tables = DustTables(c.e.m_strAuxFolder);
             return c.Queue<WvProcL2Dust>(c.Parameter("L2ParameterDUST.ini"), c.Parameter("L2ParameterRRS.ini"),
                                          c.e.m_pL1B.get(), c.e.m_pL2A.get(), c.e.m_pL2B.get(), c.e.m_pL2P.get(),
                                          c.e.m_nStart, c.e.m_nEdge, tables, c.e.ScratchFolder());
         }},
        {"PrepareL2Land", {N::L1B, N::L2P, N::L2A}, 3, 
         [](C& c) {
             // Three parameter files in a fixed order: the step's own, then those of the AC and
             // RRS steps.
             return c.Queue<WvProcL2Land>(c.Parameter("L2ParameterLAND.ini"), c.Parameter("L2ParameterAC.ini"),
                                          c.Parameter("L2ParameterRRS.ini"), c.e.m_pL1B.get(), c.e.m_pL2P.get(),
                                          c.e.m_pL2A.get(), c.e.m_nStart, c.e.m_nEdge);
         }},
        {"PrepareL2Merge", {}, 0,
         [](C& c) {
             // The row lists no needs because one message covers all four sets here, where the
             // shared loop would name the first missing one. These tests therefore run inside the
             // queue function, after RunL2Runner has set the image window.
             WvL2GeneratorEngine& e = c.e;
             if (!e.m_pL2A || !e.m_pL2B || !e.m_pL2C || !e.m_pL2P) {
                 *c.failure = "Failed to Load L2A, L2B, L2C or L2P DataSet";
                 return 0;
             }
             if (e.m_strConfigFolder.IsEmpty()) {
                 *c.failure = "Path of confg is empty.";
                 return 0;
             }
             if (e.m_strOutputFolder.IsEmpty()) {
                 *c.failure = "Path of work is empty.";
                 return 0;
             }
             // The step is given file names, not set pointers, so a set that is held but has no
             // name cannot be merged. The null test above must come first, since the names are
             // read through the pointers.
             if (e.m_pL2A->GetFileName().IsEmpty() || e.m_pL2B->GetFileName().IsEmpty() ||
                 e.m_pL2C->GetFileName().IsEmpty() || e.m_pL2P->GetFileName().IsEmpty()) {
                 *c.failure = "L2A, L2B, L2C or L2P filename is empty.";
                 return 0;
             }
             return c.Queue<WvProcL2Merge>(CString(), e.m_nStart, e.m_nEdge, e.m_strConfigFolder, e.m_strOutputFolder,
                                           e.m_pL2A->GetFileName(), e.m_pL2B->GetFileName(),
                                           e.m_pL2C->GetFileName(), e.m_pL2P->GetFileName(), 0);
         }},
    };
    return step >= 0 && step < kL2StepCount ? &kRunners[step] : nullptr;
}

const char* WvL2GeneratorEngine::GetL2RunnerName(int step)
{
    // An unknown step gives an empty name, not null, so the result can be printed without a test.
    const L2Runner* runner = FindL2Runner(step);
    return runner ? runner->name : "";
}

// Finds the row, tests its needs in order, then lets the row create and queue its process. Returns
// 1 once the process is in the queue; on 0 nothing was queued and failure, which must not be null,
// says why. The process is not started here.
int WvL2GeneratorEngine::RunL2Runner(int step, tagWvParmWork* record, CString* failure)
{
    const L2Runner* runner = FindL2Runner(step);
    if (!runner) {
        failure->Format("No runner for step %d", step);
        return 0;
    }
    // Done before the tests, so the call has been made for the record even when a missing set ends
    // the step below.
    SetImageWindow(record);
    for (int i = 0; i < runner->testCount; ++i) {
        // In the order of Need: Need::L2B has the value 2 and picks "Failed to Load L2B DataSet".
        static constexpr const char* kMissing[] = {"Failed to Load L1B DataSet", "Failed to Load L2A DataSet",
                                                   "Failed to Load L2B DataSet", "Failed to Load L2C DataSet",
                                                   "Failed to Load L2P DataSet"};
        const Need need = runner->tests[static_cast<size_t>(i)];
        // The last branch takes whatever is not named above it as L2P. The loop stops at the first
        // set not held, so one message is given even when several are missing.
        const bool held = need == Need::L1B   ? m_pL1B != nullptr
                          : need == Need::L2A ? m_pL2A != nullptr
                          : need == Need::L2B ? m_pL2B != nullptr
                          : need == Need::L2C ? m_pL2C != nullptr
                                              : m_pL2P != nullptr;
        if (!held) {
            *failure = kMissing[static_cast<int>(need)];
            return 0;
        }
    }
    RunnerCall call{*this, record, failure};
    return runner->queue(call);
}
