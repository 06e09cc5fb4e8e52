// One image of an opened product file: its display state (colour table,
// angle, graticule and overlay switches), its values loaded as floats and
// shared by a holder count, their statistics, the graticule computed for
// the rotated image, and the image's annotation, contour and mask records.
// Data access goes through the file's WvObjectHDFMeta, which the item does
// not own.
#pragma once

#include <platform/afx.h>

#include <memory>
#include <mutex>

class WvObjectHDFMeta;
class WvDataParmAnnotation;
class WvDataParmContour;
class WvDataParmMaskConfig;
class WvDataParmColorTable;
class WvParmColorTable;
class QWidget;

class WvObjectTreeItem : public CObject
{
    DECLARE_DYNAMIC(WvObjectTreeItem)
public:
    WvObjectTreeItem(WvObjectHDFMeta* meta, int index);
    ~WvObjectTreeItem() override;
    WvObjectTreeItem(const WvObjectTreeItem&) = delete;
    WvObjectTreeItem& operator=(const WvObjectTreeItem&) = delete;

    // ---- display state ----
    // The window that shows the image (not owned); null when none.
    QWidget* GetWindowPointer() const { return m_window; }
    void SetWindowPointer(QWidget* window) { m_window = window; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    WvObjectHDFMeta* GetMeta() const { return m_meta; }
    void SetMeta(WvObjectHDFMeta* meta) { m_meta = meta; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }
    int IsShowGraticule() const { return m_showGraticule; }
    void SetShowGraticule(int on) { m_showGraticule = on; }
    int IsShowCompass() const { return m_showCompass; }
    void SetShowCompass(int on) { m_showCompass = on; }
    int IsShowScaleRuler() const { return m_showScaleRuler; }
    void SetShowScaleRuler(int on) { m_showScaleRuler = on; }
    int IsShowScale() const { return m_showScale; }
    void SetShowScale(int on) { m_showScale = on; }
    DWORD GetGridLineSize() const { return m_gridLineSize; }
    void SetGridLineSize(DWORD size) { m_gridLineSize = size; }
    DWORD GetGridFontSize() const { return m_gridFontSize; }
    void SetGridFontSize(DWORD size) { m_gridFontSize = size; }
    void GetGridColor(COLORREF& line, COLORREF& label, int& transparentLabels) const;
    void SetGridColor(COLORREF line, COLORREF label, int transparentLabels);
    void GetGrid(float& lonSpacing, float& latSpacing) const;
    // Stores the spacings and recomputes the graticule when one changed. A
    // spacing that is not a positive number is refused: nothing changes.
    void SetGrid(float lonSpacing, float latSpacing);
    WvDataParmMaskConfig* GetMaskConfig() const { return m_maskConfig.get(); }
    WvDataParmContour* GetContourInfo() const { return m_contour.get(); }
    WvDataParmAnnotation* GetAnnoInfo() const { return m_annotations.get(); }
    WvParmColorTable* GetColorTable() const { return m_colorTable.get(); }
    void SetColorTable(const WvParmColorTable& table);
    BOOL SetColorTable(WvDataParmColorTable& set);
    BOOL ReadColorTable(CString path);
    int IsLogScale() const;
    BOOL IsComposite3BandImage() const;

    // ---- forwarding to the file for this image ----
    CString GetImageName() const;
    float GetFillValue() const;
    void GetScaleOffset(float& scale, float& offset) const;
    float ConvertDigital2Physical(float v) const;
    float GetDigitalValue(int x, int y) const;
    float GetDigitalValue(CPoint p) const { return GetDigitalValue(p.x, p.y); }
    float GetPhysicalValue(int x, int y) const;
    float GetPhysicalValue(CPoint p) const { return GetPhysicalValue(p.x, p.y); }
    CString GetImageUnitPhysical() const;
    int IsLoaded() const;
    void SetLoad(int value);
    int GetDataPosition(int x, int y) const;
    int GetDataPositionDraw(int x, int y) const;
    int GetMaskIndex() const;
    int GetDataSetTypeSub() const;
    int GetDataSetType() const;
    int GetProductIndex(int i) const;
    int GetImageIndex(int product) const;

    // ---- values ----
    // The image, or its rectangle at start (x, y) of size edge (width,
    // height), as floats; null pointers mean the whole image. Every holder
    // of the buffer gets the same one; a request for another rectangle or
    // another scaling while it is held gets null, never a buffer of another
    // size. Safe to call from the loader's worker thread.
    float* LoadData(int statistics, int scaled, int start[2], int edge[2]);
    BOOL UnLoadData(int release);
    float* LoadPhysicalData();
    BOOL UnLoadPhysicalData();
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    float GetDataMinPhysical() const { return m_dataMin; }
    float GetDataMaxPhysical() const { return m_dataMax; }
    BOOL GetProperty(float* min, float* max, float* mean, float* stddev) const;
    CString GetProperty() const;
    int GetDataType() const { return m_dataType; }

    // ---- graticule ----
    void MakeGridData();
    void RemoveGridData();
    int* GetGridDataX(int& count);
    int* GetGridDataY(int& count);
    CString* GetGridLabelX(int& count);
    CString* GetGridLabelY(int& count);

    // Most longitude or latitude lines a graticule gets; a finer spacing
    // over a wide image gives none rather than a huge table.
    static constexpr int kMaxGridLines = 4096;

private:
    QWidget* m_window = nullptr;
    int32_t m_index;
    int32_t m_dataType = -1;
    float* m_buffer = nullptr;
    std::unique_ptr<float[]> m_ownBuffer;  // the converted values of types other than 10
    std::unique_ptr<float[]> m_physical;
    int32_t m_physicalHolders = 0;
    float m_angle = 0;
    int32_t m_holders = 0;
    WvObjectHDFMeta* m_meta;
    std::unique_ptr<WvDataParmAnnotation> m_annotations;
    std::unique_ptr<WvDataParmContour> m_contour;
    std::unique_ptr<WvDataParmMaskConfig> m_maskConfig;
    int32_t m_showGraticule = 0;
    int32_t m_showCompass = 0;
    int32_t m_showScaleRuler = 0;
    int32_t m_showScale = 0;
    float m_dataMin = 0;
    float m_dataMax = 0;
    float m_min;
    float m_max;
    int32_t m_statisticsDone = 0;
    float m_stddev = 0;
    float m_mean = 0;
    float m_lonSpacing = 1;
    float m_latSpacing = 1;
    std::unique_ptr<int[]> m_gridX;
    std::unique_ptr<int[]> m_gridY;
    int32_t m_gridColumns = 0;
    int32_t m_gridRows = 0;
    std::unique_ptr<CString[]> m_latLabels;
    std::unique_ptr<CString[]> m_lonLabels;
    COLORREF m_gridColor = RGB(240, 240, 240);
    COLORREF m_labelColor = RGB(255, 255, 255);
    int32_t m_transparentLabels = 1;
    DWORD m_gridFontSize = 16;
    DWORD m_gridLineSize = 1;
    std::unique_ptr<WvParmColorTable> m_colorTable;

    // What the held buffer is: its rectangle and scaling.
    int m_loadedStart[2] = {0, 0};
    int m_loadedEdge[2] = {0, 0};
    int m_loadedScaled = 0;
    // Guards the buffer and both holder counts across the loader thread.
    mutable std::mutex m_loadLock;
};
