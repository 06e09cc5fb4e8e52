// A PAR climatology table: values by wavelength band, day of the year and
// latitude, with its own binary file PAR_TABLE (README.md) and look-ups that
// interpolate linearly along each axis, clamped at both ends.
#pragma once

#include <platform/cstring.h>

#include <vector>

class WvDataParTable {
public:
    WvDataParTable();
    virtual ~WvDataParTable();
    // The table owns its arrays.
    WvDataParTable(const WvDataParTable&) = delete;
    WvDataParTable& operator=(const WvDataParTable&) = delete;

    // Allocates the arrays afresh for the counts; 0 when it cannot.
    int SetSize(int bands, int days, int latitudes);
    // <folder>/PAR_TABLE; 0 when the file cannot be opened, is short, long
    // or damaged (axes must ascend), or, for writing, the table is empty.
    int ReadTable(CString folder);
    int WriteTable(CString folder);
    // Sets the fixed table: band 490, days 1 to 365, latitudes 0 to 75 in
    // steps of 15, every value 0.1. The path is not read. Returns 1.
    int ReadSourceTxt(CString path);

    int GetBandsCount() const { return m_bandCount; }
    int GetDayCount() const { return m_dayCount; }
    int GetLatCount() const { return m_latCount; }
    float* GetBand() { return m_bands.empty() ? nullptr : m_bands.data(); }
    float* GetDay() { return m_days.empty() ? nullptr : m_days.data(); }
    float* GetLatitude() { return m_latitudes.empty() ? nullptr : m_latitudes.data(); }
    // One axis element; -1 for an index outside the axis.
    float GetBand(int index) const;
    float GetDay(int index) const;
    float GetLatitude(int index) const;

    float* GetPAR() { return m_values.empty() ? nullptr : m_values.data(); }
    // The band's day x latitude block, or the day's latitude values; null
    // outside the table.
    float* GetPAR(int band);
    float* GetPAR(int band, int day);
    // One value; -1 outside the table.
    float GetPAR(int band, int day, int latitudeIndex) const;

    // Interpolating look-ups: along latitude for one band and day index;
    // along day and latitude; along band wavelength, day and latitude. -1
    // for a band or day index outside the table, 0 for a NaN position.
    float GetPAR(int band, int day, float latitude) const;
    float GetPAR(int band, float day, float latitude) const;
    float GetPAR(float wavelength, float day, float latitude) const;
    // out[i] = GetPAR(0, day, latitudes[i]) for the width x height
    // latitudes; returns 1.
    int GetPAR(float day, int width, int height, float* latitudes, float* out) const;

private:
    int m_bandCount = 0;
    int m_dayCount = 0;
    int m_latCount = 0;
    std::vector<float> m_bands;
    std::vector<float> m_days;
    std::vector<float> m_latitudes;
    std::vector<float> m_values;  // (band x days + day) x latitudes + latitude
};
