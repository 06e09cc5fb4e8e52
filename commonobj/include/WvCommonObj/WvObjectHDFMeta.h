// One opened product file: the data set it owns, where the file lies, and a
// null-safe layer over the data set (images, values, header fields,
// pixel <-> longitude/latitude) with per-image flags of its owners. A
// temporary file (a result the user has not saved) is deleted with it.
#pragma once

#include <platform/afx.h>

#include <memory>

class WvDataSet;
class WvDataCoastLine;

class WvObjectHDFMeta : public CObject
{
    DECLARE_DYNAMIC(WvObjectHDFMeta)
public:
    WvObjectHDFMeta();
    ~WvObjectHDFMeta() override;
    WvObjectHDFMeta(const WvObjectHDFMeta&) = delete;
    WvObjectHDFMeta& operator=(const WvObjectHDFMeta&) = delete;

    // ---- opening and moving ----
    BOOL ReadFileMeta(CString folder, CString name);
    BOOL ReadFileMeta(CString path);
    // Takes ownership of a non-null dataSet at once, also when opening fails.
    BOOL ReadFileMeta(WvDataSet* dataSet, CString folder, CString name);
    // Moves the opened file; 1 only when the file lies at the new place and
    // is open again there. A failed copy leaves its reason in errno and the
    // object at the old place; a moved file that cannot be opened again
    // leaves the object at the new place, with GetReopenFailure saying why.
    BOOL RenameFile(CString newFolder, CString newName);
    // Why the file RenameFile moved could not be opened at its new place;
    // empty when it was, or when it did not move.
    CString GetReopenFailure() const { return m_reopenFailure; }

    // ---- names and file ----
    CString GetFilePath() const { return m_folder; }
    CString GetFilename() const { return m_name; }
    CString GetFullPath() const;
    void SetFilePath(CString folder, CString name);
    void SetTempFile(int temporary) { m_temporary = temporary; }
    int IsTempFile() const { return m_temporary; }
    void SetFileOpenSequence(int n) { m_openSequence = n; }
    int GetFileOpenSequence() const { return m_openSequence; }
    void SetSelectIndex(int i) { m_selectIndex = i; }
    int GetSelectIndex() const { return m_selectIndex; }
    int GetDataSetType() const { return m_dataSetType; }
    WvDataSet* GetDataSetObject() const { return m_dataSet; }
    WvDataCoastLine* GetCoastData() const { return m_coast.get(); }
    void AddCoastData(CPoint* points, int count);
    // Shows text verbatim through the message-box facade; returns 0.
    int DoPrintError(CString text);

    // ---- per-image flags ----
    int GetDrawSpectral(int i) const;
    void SetDrawSpectral(int i, int value);
    // An index outside the images reads 0 and is not written.
    int IsLoaded(int i) const { return i >= 0 && i < m_count ? m_loaded[i] : 0; }
    void SetLoad(int i, int value)
    {
        if (i >= 0 && i < m_count)
            m_loaded[i] = value;
    }

    // ---- forwarding to the data set ----
    int GetDataCount() const;
    int GetDataLen() const;
    CSize GetDimSize() const;
    int GetDataSetTypeSub() const;
    int GetMaskIndex() const;
    int GetProductIndex(int i) const;
    int GetImageIndex(int product) const;
    int GetAllProductIndex(CArray<int, const int&>& ids) const;
    int GetAllImageName(CStringArray& names) const;
    CString GetDataSetName() const;
    CString GetImageName(int i) const;
    CString GetImageUnitPhysical(int i) const;
    CString GetDataProperty() const;
    CString GetImageProperty(int i) const;
    CString GetFileNameTimeString() const;
    CTime GetFileNameTime() const;
    float GetFillValue(int i) const;
    void GetScaleOffset(int i, float& scale, float& offset) const;
    float ConvertDigital2Physical(int i, float v) const;
    float ConvertPhysical2Digital(int i, float v) const;
    float GetPhysicalValue(int i, int x, int y);
    float GetDigitalValue(int i, int x, int y);
    int GetReadCount(int i) const;
    void* LoadDataImage(int i, int& dataType, int start[2], int edge[2]);
    BOOL LoadPhysicalDataImage(int i, float* out, int start[2], int edge[2]);
    void UnLoadDataImage(int i);
    BYTE* LoadDataMask();
    void UnLoadDataMask();

    // ---- header fields ----
    CString GetSceneTitle() const;
    CString GetScanCenterTime() const;
    CString GetImageSize() const;
    CString GetImageStartInfo() const;
    BOOL GetStartPosition(int& x, int& y) const;
    CString GetDescription() const;
    CString GetMapProjectionInfo() const;
    BOOL GetScalePerPixel(float& x, float& y) const;
    BOOL GetCenterCoordinate(float& lon, float& lat) const;
    BOOL GetScanTime(CTime* first, CTime* centre, CTime* last) const;
    // Always 0; r is the file's window in the system grid.
    BOOL GetRect(CRect& r) const;

    // ---- coordinates ----
    BOOL ConvertPixel2Degree(float& lon, float& lat, int& x, int& y, int toDegree) const;
    BOOL ConvertPixel2Degree(double& lon, double& lat, int& x, int& y, int toDegree) const;
    BOOL ConvertPixel2Degree(float& lon, float& lat, CPoint& p, int toDegree) const;
    CString ConvertPixel2DegreeS(float degrees) const;
    BOOL ConvertPixel2Meter(int& x, int& y, double& mx, double& my) const;
    int GetDataPosition(int x, int y) const;
    int GetDataPositionDraw(int x, int y) const;
    int GetDataPositionDraw(int x, int y, CPoint& p) const;

    // ---- brief opens of a file by path ----
    static BOOL GetAllProductIndex(CString path, CArray<int, const int&>& ids);
    static BOOL GetScanTime(CString path, CTime* first, CTime* centre, CTime* last);
    static BOOL GetMetaInfo(CString path, int* count, CStringArray* names, CSize* size, int* subType);
    // Why path is no product file ReadFileMeta takes (missing, unreadable,
    // of no known kind), in the data-set library's words where it has
    // them; empty when its kind reads. A file that passes and still fails
    // to open has its reason shown by ReadFileMeta itself.
    static CString GetProductFileError(const CString& path);

protected:
    BOOL ReadFileMeta(int mode);

private:
    void DeleteDataSet();
    // ReadFileMeta (mode) without its box: the data set tells why it failed.
    bool OpenDataSet(int mode);
    // Every image drawn in the spectral profile and none loaded.
    bool ResetImageFlags();

    std::unique_ptr<int32_t[]> m_drawSpectral;
    std::unique_ptr<int32_t[]> m_loaded;
    WvDataSet* m_dataSet = nullptr;
    int32_t m_openSequence = 0;
    int32_t m_selectIndex = 0;
    CString m_folder;
    CString m_name;
    int32_t m_temporary = 0;
    int32_t m_dataSetType = 0;
    std::unique_ptr<WvDataCoastLine> m_coast;
    int32_t m_count = 0;  // entries of the per-image arrays
    CString m_reopenFailure;
};
