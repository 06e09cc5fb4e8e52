/*
 * Moves products stored in separate he5 files into the L2A, L2B, L2C and L2P data sets. GenerateL2
 * opens all four sets, then MergeProducts walks the product ids of each one, reading a stored
 * product and writing it into its set. When m_nRemoveL2P is set, the stored L2P files are deleted
 * instead of merged. Failures are counted across the sets, so one bad product does not keep the
 * others from being tried, but it does make the step return 0.
 */
#include "WvProc/WvProcL2Merge.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(WvProcL2Merge, WvProcL2)

WvProcL2Merge::WvProcL2Merge(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L2 MERGE]";
}

WvProcL2Merge::~WvProcL2Merge() { DestroyForDeletion(); }

int WvProcL2Merge::Create(int bands, int xdim, int ydim, CString parameterFile, int start[2], int edge[2],
                          CString configFolder, CString workFolder, CString l2aPath, CString l2bPath, CString l2cPath,
                          CString l2pPath, int removeL2P)
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    SetWindow(start, edge);
    m_strConfigFolder = configFolder;
    m_strWorkFolder = workFolder;
    m_strL2A = l2aPath;
    m_strL2B = l2bPath;
    m_strL2C = l2cPath;
    m_strL2P = l2pPath;
    m_nRemoveL2P = removeL2P;
    return 1;
}

int WvProcL2Merge::GenerateL2()
{
    WvDataSetL2 l2a(WvDataSet::kModeUpdate, m_strConfigFolder), l2b(WvDataSet::kModeUpdate, m_strConfigFolder),
        l2c(WvDataSet::kModeUpdate, m_strConfigFolder), l2p(WvDataSet::kModeUpdate, m_strConfigFolder);
    // Create accepts empty paths without complaint, so they are rejected here before any set is
    // opened.
    if (m_strConfigFolder.IsEmpty() || m_strWorkFolder.IsEmpty() || m_strL2A.IsEmpty() || m_strL2B.IsEmpty() ||
        m_strL2C.IsEmpty() || m_strL2P.IsEmpty()) {
        SendProgressEx("Path of confg or work is empty.");
        return 0;
    }
    // lastId is the mask's id in each set, and MergeProducts takes it as an inclusive upper bound.
    const struct {
        WvDataSetL2& set;
        const CString& path;
        int kind;
        const char* level;
        int lastId;
    } files[] = {{l2a, m_strL2A, SUBTYPE_L2A, "L2A", WvProductId::L2A_MASK},
                 {l2b, m_strL2B, SUBTYPE_L2B, "L2B", WvProductId::L2B_MASK},
                 {l2c, m_strL2C, SUBTYPE_L2C, "L2C", WvProductId::L2C_MASK},
                 {l2p, m_strL2P, SUBTYPE_L2P, "L2P", WvProductId::L2P_MASK}};
    // All sets are opened before the first merge, so a set that cannot be opened ends the step
    // with no stored product touched.
    for (const auto& f : files) {
        if (!f.set.OpenDataSet(f.path, f.kind)) {
            SendProgressEx("Failed to Open DataSet %s : %s [%s]", f.level, f.set.GetFileName().GetString(),
                           f.set.GetLastError().GetString());
            return 0;
        }
    }
    int failed = 0;
    for (const auto& f : files) {
        if (f.kind == SUBTYPE_L2P && m_nRemoveL2P) {
            RemoveStoredL2P(f.set);
            continue;
        }
        SendProgressEx("Start %s merger.", f.level);
        // False means a forced stop only; product failures arrive through the shared counter,
        // which keeps adding up over the sets.
        if (!MergeProducts(f.set, f.level, f.lastId, failed))
            return 0;
        SendProgressEx("End %s merger.", f.level);
    }
    // One unreadable L2A product and two failed L2C writes give 3, reported once after every set
    // has been handled.
    if (failed > 0) {
        SendProgressEx("%d stored products were not merged and are kept.", failed);
        return 0;
    }
    return 1;
}

bool WvProcL2Merge::MergeProducts(WvDataSetL2& set, const char* level, int lastId, int& failed)
{
    for (int id = 0; id <= lastId; ++id) {
        // The stop request is checked between products, so it never falls between the read and the
        // write of one product. Products merged before it stay merged.
        if (IsForceStop())
            return false;
        void* buffer = set.ReadProductFile(id, m_nStart, m_nEdge, nullptr, 0);
        if (buffer == nullptr) {
            // Nothing stored is no loss; a stored product that cannot be read is.
            if (WvDataSet::GetFileStatus(set.MakeGridFileName(id, "", "he5")) != -1) {
                SendProgressEx("Failed to read %s product %d : %s", level, id, set.GetLastError().GetString());
                ++failed;
            }
            continue;
        }
        if (!set.WriteProduct(id, m_nStart, m_nEdge, buffer)) {
            SendProgressEx("Failed to merge %s product %d : %s", level, id, set.GetLastError().GetString());
            ++failed;
        }
        set.RemoveProduct(id);
    }
    return true;
}

// Covers the same id range and builds the same file names as the merge would for L2P, but neither
// reads a product nor adds to the failure count. The set must already be open, as GenerateL2
// ensures.
void WvProcL2Merge::RemoveStoredL2P(WvDataSetL2& set)
{
    for (int id = 0; id <= WvProductId::L2P_MASK; ++id) {
        const CString name = set.MakeGridFileName(id, "", "he5");
        if (WvDataSet::GetFileStatus(name) != -1)
            std::remove(name.GetString());
    }
}
