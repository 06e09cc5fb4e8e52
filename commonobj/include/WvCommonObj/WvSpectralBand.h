// One spectral-profile series: a picked pixel, the colour of its curve and
// its value in each band, with the range of the drawn values for the
// chart's axis (1e38 / -1e38 while nothing is drawn).
#pragma once

#include <platform/afx.h>

struct WvBandInfo
{
    float value = 0;
    CString name;
    int32_t draw = 0;  // nonzero: drawn
};

class WvSpectralBand
{
public:
    WvSpectralBand(int x = 0, int y = 0, float lon = 0, float lat = 0, COLORREF colour = 0);
    ~WvSpectralBand();
    WvSpectralBand(const WvSpectralBand&) = delete;
    WvSpectralBand& operator=(const WvSpectralBand&) = delete;

    void SetData(int x, int y, float lon, float lat, COLORREF colour);
    void GetData(int& x, int& y, float& lon, float& lat, COLORREF& colour) const;
    // x, y as "%d", lon, lat as "%g", values: the drawn bands' values as
    // "%g" joined by ",".
    void GetData(CString& x, CString& y, CString& lon, CString& lat, CString& values) const;
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    COLORREF GetLineColor() const { return m_colour; }

    // Appends a band named by its centre wavelength ("412" ... "865", then
    // "-999"); a drawn value extends the range. Returns 0.
    int AddBandData(float value, int draw);
    // 0 when there is no band i. The range only grows (ResetMinMax).
    int SetBandData(int i, float value, int draw);
    float GetBandData(int i) const;  // -1 when there is no band i
    int IsDraw(int i) const;         // 0 when there is no band i
    CString GetBandName(int i) const;
    WvBandInfo* GetAt(int i) const;
    int GetCount() const { return static_cast<int>(m_bands->GetCount()); }

    void ResetMinMax();
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }

private:
    void Extend(float value);

    CTypedPtrList<CPtrList, WvBandInfo*>* m_bands;
    float m_min = 1e38f;
    float m_max = -1e38f;
    int32_t m_x, m_y;
    float m_lon, m_lat;
    COLORREF m_colour;
};
