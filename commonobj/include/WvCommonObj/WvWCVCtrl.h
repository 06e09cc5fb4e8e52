// The current vectors laid over an image window: the vectors of one
// current-vector file with their pixel positions on the image shown, the
// styles they are drawn in and whether they are shown.
#pragma once

#include "WvParm/WvDataParmWCVList.h"
#include "WvProc/WvDataWCV.h"
#include "WvProc/WvFileWCV.h"

#include "platform/afx.h"

class WvObjectTreeItem;

class WvWCVCtrl {
public:
    WvWCVCtrl();
    ~WvWCVCtrl();
    WvWCVCtrl(const WvWCVCtrl&) = delete;
    WvWCVCtrl& operator=(const WvWCVCtrl&) = delete;

    void Destroy();
    // The vectors of frame 1 of a text (mode 0) or binary (1) file, in place
    // of those held. A file that cannot be opened gives 0 quietly; one that
    // cannot be read gives 0 with a message.
    BOOL Read(CString path, int mode);
    // The pixel positions of every vector's two ends on the item's image; 1.
    BOOL GetLLDeg2Pixel(WvObjectTreeItem* item);
    // "Line Count = ..., File1 = ..., File2 = ..." lines; empty without vectors.
    CString GetDesc();

    float GetMaxVelocity() const { return m_file.GetMaxVelocity(); }
    float GetMinVelocity() const { return m_file.GetMinVelocity(); }
    CString GetSection1Name() const { return m_file.GetSection1Name(); }
    CString GetSection2Name() const { return m_file.GetSection2Name(); }
    int GetLineCount() const { return m_file.GetLineCount(); }
    CString GetFileName() const { return m_file.GetFileName(); }

    WvDataParmWCVList* GetWCVStyeListPtr() { return &m_styles; }
    CTypedPtrList<CPtrList, WvDataWCV*>* GetWCVDataListPtr() { return &m_vectors; }

    void SetShowFlag(int show) { m_nShow = show; }
    int IsShow() const { return m_nShow; }
    int GetWCVCount() const { return static_cast<int>(m_vectors.GetCount()); }

    void ClearWCVList();
    void ClearStyleList() { m_styles.ClearList(); }

private:
    int32_t m_nShow = 1;
    WvFileWCV m_file;
    CTypedPtrList<CPtrList, WvDataWCV*> m_vectors;
    WvDataParmWCVList m_styles{1};
};
