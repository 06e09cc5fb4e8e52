// An L0C calibration acquisition: ten bands (dark A, spectral bands 1 to 8,
// dark B) of lines of 16-bit samples, each line led by its header. Create
// loads the file with its TM file, puts lines and cells in image order,
// estimates the dark signal model from the two dark bands and subtracts it
// from every spectral sample of the inner 1413 lines x 1430 cells.
//
// File: bands one after the other, a band its lines in file order, a line
// the 45-byte header then one little-endian 16-bit word per cell; bytes
// after the bands x lines records are ignored. The file's size is held
// against the records before anything is allocated or read.
#pragma once

#include "WvRC/WvLVCLine.h"
#include "WvRC/WvRCPlane.h"
#include "WvRC/WvSolarPosFile.h"

#include "platform/afx.h"

#include <memory>

class WvLVCBand {
public:
    virtual ~WvLVCBand();
    int Create(int lines, int cells);
    int Load(CFile& file, WvSolarPosFile& positions, int band);
    WvLVCLine* GetLine(int index) const;
    void Destroy();
    // Reverses the order of the lines.
    void Flip();
    int GetCount() const { return static_cast<int>(m_Lines.GetSize()); }

private:
    CTypedPtrArray<CPtrArray, WvLVCLine*> m_Lines;
    // Every line's samples and corrections, one plane each: blocks of
    // their own would be some thirty thousand small blocks an acquisition,
    // each page of them a fault of its own.
    WvRCPlane<WORD> m_Pxl;
    WvRCPlane<float> m_Correct;
};

inline constexpr int kLVCBands = 10;
inline constexpr int kLVCLines = 1415;
inline constexpr int kLVCCells = 1432;
// The inner part the computations use: lines 1..1413, cells 1..1430.
inline constexpr int kLVCInnerLines = kLVCLines - 2;
inline constexpr int kLVCInnerCells = kLVCCells - 2;

class WvLVCSlot {
public:
    virtual ~WvLVCSlot();

    int Create(int dump, CString l0cPath, CString tmPath, int bands, int lines, int cells);
    int CreateAllSlot(int bands, int lines, int cells);
    int CreateOffsetFixed(int lines, int cells);
    int Load(CString l0cPath, WvSolarPosFile& positions);
    int ImageVerticalFlip();
    int ImageZoneArrange();
    int CalcOffsetFixed();
    int CalcOffsetCorrect();
    static int CalcZone(int cell) { return LVCZone(cell); }

    WvLVCBand* GetBand(int index) const;
    WvLVCLine* GetLine(int band, int line) const;
    WORD GetPxlData(int band, int line, int cell) const;
    // Offset and Fixed of the dark signal model (offset x t + fixed), packed
    // as 1413 rows of 1430 for lines 1..1413 and cells 1..1430.
    float* GetOffset() const { return m_Offset.get(); }
    float* GetFixed() const { return m_Fixed.get(); }
    const WvSolarPosFile& GetSolarPos() const { return m_SolarPos; }

    void Destroy();
    void DestroyAllSlot();
    void DestroyOffsetFixed();

    void PrintImageInfo(CString title) const;
    // Diagnostic text dumps; 1, or 0 when the file cannot be written whole.
    int DumpL0CPixel(CString path) const;
    int DumpL0CHeader(CString path) const;
    int DumpOffsetFixed(CString path) const;
    int DumpOffsetCorrect(CString path) const;
    int DumpTemperaturePixel(CString path) const;

    // Day of year (1..366) of a name "........._YYYY_MM_DD_hh_mm_ss..."
    // (characters 10..28) longer than 30 characters; -1 otherwise.
    static int SolveLvcFileTime(CString name);
    // Writes a standard acquisition of synthetic lines (see the source).
    static int test_CreateL0C(CString path);

private:
    CString m_L0CPath;
    CString m_TMPath;
    CTypedPtrArray<CPtrArray, WvLVCBand*> m_Bands;
    WvSolarPosFile m_SolarPos;
    WvRCPlane<float> m_Offset;
    WvRCPlane<float> m_Fixed;
};
