// Term 2 of the bidirectional factor: a table over band, aerosol optical
// thickness and solar zenith angle, kept in the binary file
// "BidirCorrFactor_Term2" of the auxiliary folder and built once from the
// text sources "taua_0.03", "taua_0.10" and "taua_0.50". Lookups
// interpolate linearly along every axis and clamp at the axis ends.
#pragma once

#include "WvProc/WvTableBracket.h"
#include "platform/cstring.h"

#include <vector>

class WvDataTCosTHS {
public:
    static constexpr char kFileName[] = "BidirCorrFactor_Term2";

    WvDataTCosTHS() = default;
    virtual ~WvDataTCosTHS() = default;

    // Stores the counts and makes all four arrays, zero-filled; 0 (and a log
    // line) when the counts are not positive or memory runs out.
    int SetSize(int bands, int tauas, int thetas);
    // The binary file; a missing, short or inconsistent file gives 0 and
    // leaves the table as it was.
    int ReadTable(CString folder);
    int WriteTable(CString folder);
    // The six-band text sources; bands 6 and 7 (745 and 865 nm, which the
    // sources lack) take band 5's values. 0 when a source is missing or a
    // line is short or holds no number; the failing line is logged.
    int ReadSourceTxt(CString folder);

    int GetBandsCount() const { return m_nBands; }
    int GetTauaCount() const { return m_nTauas; }
    int GetThetaCount() const { return m_nThetas; }
    float* GetBand() { return Data(m_band); }
    float* GetTaua() { return Data(m_taua); }
    float* GetTheta() { return Data(m_theta); }
    // Element i, or -1 outside the array.
    float GetBand(int i) const { return Element(m_band, i); }
    float GetTaua(int i) const { return Element(m_taua, i); }
    float GetTheta(int i) const { return Element(m_theta, i); }

    float* GetTCosTHS() { return Data(m_table); }
    // Start of a band's block or a row; indices clamped; null without data.
    float* GetTCosTHS(int band);
    float* GetTCosTHS(int band, int taua);
    // Node value, indices clamped; -1 without data.
    float GetTCosTHS(int band, int taua, int theta) const;
    // Interpolated along the float arguments; -1 without data.
    float GetTCosTHS(int band, int taua, float theta) const;
    float GetTCosTHS(int band, float taua, float theta) const;
    // The same in two steps: the depth and the zenith located once, then
    // any band's value there (band in range, table read).
    struct Where {
        bftable::Bracket taua, theta;
    };
    Where Locate(float taua, float theta) const;
    float GetTCosTHS(int band, const Where& at) const;
    float GetTCosTHS(float wavelength, float taua, float theta) const;

private:
    static float* Data(std::vector<float>& v) { return v.empty() ? nullptr : v.data(); }
    static float Element(const std::vector<float>& v, int i)
    {
        return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : -1.0f;
    }
    bool HasData() const { return !m_table.empty(); }
    size_t Index(int band, int taua, int theta) const;

    int m_nBands = 0;
    int m_nTauas = 0;
    int m_nThetas = 0;
    std::vector<float> m_band;
    std::vector<float> m_taua;
    std::vector<float> m_theta;
    std::vector<float> m_table;  // (band x tauas + taua) x thetas + theta
};
