// Term 3 of the bidirectional factor: a table over band, chlorophyll
// concentration, solar zenith, satellite zenith and relative azimuth, kept
// in the binary file "BidirCorrFactor_Term3" of the auxiliary folder and
// built once from 288 text sources ("412_00.1_00" ...). Lookups interpolate
// linearly along every float argument and clamp at the axis ends; an index
// argument outside its axis yields -1 (or null), never a read outside the
// table.
#pragma once

#include "WvProc/WvTableBracket.h"
#include "platform/cstring.h"

#include <vector>

class WvDataBFTable {
public:
    static constexpr char kFileName[] = "BidirCorrFactor_Term3";

    WvDataBFTable() = default;
    virtual ~WvDataBFTable() = default;

    // Stores the counts and makes all six arrays, zero-filled; 0 (and a log
    // line) when a count is not positive or memory runs out.
    int SetSize(int bands, int chls, int thetas, int thetav, int dphis);
    // As for the term-2 table.
    int ReadTable(CString folder);
    int WriteTable(CString folder);
    // The text sources of the first six bands; the later bands take band
    // 5's (681 nm) block. 0 when a source is missing or a line is short or
    // holds no number; the failing line is logged.
    int ReadSourceTxt(CString folder);

    int GetBandCount() const { return m_n[0]; }
    int GetCHLCount() const { return m_n[1]; }
    int GetThetasCount() const { return m_n[2]; }
    int GetThetavCount() const { return m_n[3]; }
    int GetDphiCount() const { return m_n[4]; }
    float* GetBand() { return Data(m_axis[0]); }
    float* GetCHL() { return Data(m_axis[1]); }
    float* GetThetas() { return Data(m_axis[2]); }
    float* GetThetav() { return Data(m_axis[3]); }
    float* GetDphi() { return Data(m_axis[4]); }
    float GetBand(int i) const { return Element(m_axis[0], i); }
    float GetCHL(int i) const { return Element(m_axis[1], i); }
    float GetThetas(int i) const { return Element(m_axis[2], i); }
    float GetThetav(int i) const { return Element(m_axis[3], i); }
    float GetDphi(int i) const { return Element(m_axis[4], i); }

    float* GetBF() { return Data(m_bf); }
    // Start of a block; null when an index is outside its range.
    float* GetBF(int band);
    float* GetBF(int band, int chl);
    float* GetBF(int band, int chl, int thetas);
    float* GetBF(int band, int chl, int thetas, int thetav);
    // Node value; -1 when an index is outside its range.
    float GetBF(int band, int chl, int thetas, int thetav, int dphi) const;
    // Interpolated along the float arguments. A relative azimuth outside
    // 0..180 degrees is folded into it first (the geometry is symmetric
    // about the sun's principal plane).
    float GetBF(int band, int chl, int thetas, int thetav, float dphi) const;
    float GetBF(int band, int chl, int thetas, float thetav, float dphi) const;
    float GetBF(int band, int chl, float thetas, float thetav, float dphi) const;
    float GetBF(int band, float chl, float thetas, float thetav, float dphi) const;
    // The same in two steps: the pixel located once on the four axes (the
    // azimuth folded first), then any band's value there (band in range).
    struct Where {
        bftable::Bracket chl, thetas, thetav, dphi;
    };
    Where Locate(float chl, float thetas, float thetav, float dphi) const;
    float GetBF(int band, const Where& at) const;
    float GetBF(float wavelength, float chl, float thetas, float thetav, float dphi) const;

private:
    static float* Data(std::vector<float>& v) { return v.empty() ? nullptr : v.data(); }
    static float Element(const std::vector<float>& v, int i)
    {
        return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : -1.0f;
    }
    // Offset of the block of the leading indices; -1 when one is outside.
    long long Offset(std::initializer_list<int> indices) const;

    int m_n[5] = {0, 0, 0, 0, 0};  // band, CHL, thetas, thetav, dphi
    std::vector<float> m_axis[5];
    std::vector<float> m_bf;  // dphi fastest, then thetav, thetas, CHL, band
};
