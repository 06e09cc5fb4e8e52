// The product merge, last step of the level-2 chain: every product an
// earlier step stored on its own (WriteProductFile) is copied into its
// level-2 file (L2A ids 0..26, L2B 0..40, L2C 0..8, L2P 0..24), so that each
// file holds all its products. With the removal flag the stored level-2P
// products are deleted instead of copied.
//
// The generator deletes the stored products after a successful chain, so a
// product that could not be copied makes the step fail: its stored copy is
// then the only one and must stay.
//
// The files are changed in place, so a caller hands it files no user keeps
// yet: the generator's run made them (or copied the kept ones) in a hidden
// work folder of its own, and puts them in place as one set only when the
// whole run succeeded (WvRunOutputs).
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2Merge : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Merge)
public:
    WvProcL2Merge(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Merge() override;

    // Keeps the folders, the four file paths and the window. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, int start[2], int edge[2], CString configFolder,
               CString workFolder, CString l2aPath, CString l2bPath, CString l2cPath, CString l2pPath,
               int removeL2P);

protected:
    // 1 when every stored product reached its file (or, with the removal
    // flag, every stored level-2P product was deleted).
    int GenerateL2() override;

private:
    // Copies the stored products 0 .. lastId into the file; false at
    // a stop. Products that could not be copied are counted in `failed`.
    bool MergeProducts(WvDataSetL2& set, const char* level, int lastId, int& failed);
    // Deletes the stored level-2P products.
    void RemoveStoredL2P(WvDataSetL2& set);

    int m_nRemoveL2P = 0;
    CString m_strConfigFolder;
    CString m_strWorkFolder;
    CString m_strL2A;
    CString m_strL2B;
    CString m_strL2C;
    CString m_strL2P;
};
