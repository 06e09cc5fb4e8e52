// One line of an L0C calibration acquisition: its 45-byte header, its
// 16-bit samples and what the reader derives from them (on-board time, sun
// angles on the diffuser, band irradiance, offset-corrected values).
#pragma once

#include "WvRC/WvSolarPosFile.h"

#include "platform/afx.h"

#include <cstdint>

// The line header as the file holds it (45 bytes, little-endian, packed).
struct tagLVCHDR_S {
    uint16_t Pattern = 0;
    uint16_t line = 0;
    uint8_t slot = 0;
    uint8_t VideoParm = 0;
    uint16_t SCM = 0;
    uint16_t FWM = 0;
    uint8_t Mirror = 0;
    uint32_t BoardTime = 0;  // seconds since 1970-01-01 00:00:00
    float SpacePos[3] = {0, 0, 0};
    uint8_t AvgCoeff[4] = {0, 0, 0, 0};
    uint8_t HighTime = 0;
    uint8_t AccImg = 0;
    uint8_t LowTime = 0;
    uint8_t Spare[6] = {0, 0, 0, 0, 0, 0};

    static constexpr int kSize = 45;
    // Decodes the 45 bytes at `bytes` (the reserved bytes 11..15 are skipped).
    void Decode(const unsigned char* bytes);
};

// A line is read out in four zones of 358 cells.
inline constexpr int kLVCZoneCells = 358;
inline int LVCZone(int cell) { return cell < 3 * kLVCZoneCells ? cell / kLVCZoneCells : 3; }

class WvLVCLine {
public:
    WvLVCLine();
    virtual ~WvLVCLine() = default;

    // Takes the line's samples and corrections in memory its band owns
    // (zero-filled, `cells` of each); 0 without it.
    int Create(WORD* pxl, float* correct, int cells);
    // Reads the header and the samples at the file's position and derives
    // time, position, irradiance and sun angles.
    int Load(CFile& file, WvSolarPosFile& positions, int band, int line);
    void Destroy();

    void ExtractOnBoardTime(CTime& time, unsigned long& dayOfYear) const;
    void ExtractSatellitePos(float& x, float& y, float& z) const;
    void GetSatellitePos(float& x, float& y, float& z) const;
    int CalcSunAngle(CTime time, WvSolarPosFile& positions, float* theta, float* phi) const;

    // Integration time of the cell and its gain (1 high, 0 low); 0 and low
    // without samples or outside the line.
    int GetHighLowTime(int cell, int* isHigh) const;
    // The count of the cell, a high-gain one scaled by 1024 / (AccImg x
    // AvgCoeff of the cell's zone). 0 when the cell is outside the line or
    // the header gives a zero count or coefficient for a high-gain cell:
    // such a scale has no value.
    int GetNormalised(int cell, float* value) const;

    void GetSunAngle(float& theta, float& phi) const
    {
        theta = m_Theta;
        phi = m_Phi;
    }
    void SetSunIrradiance(float irradiance) { m_Irradiance = irradiance; }
    float GetSunIrradiance() const { return m_Irradiance; }
    CTime GetOnBoardTime() const { return m_Time; }
    unsigned long GetOnBoardTimeDay() const { return m_Day; }
    float* GetOffsetCorrect() const { return m_Correct; }
    WORD* GetPxl() const { return m_Pxl; }
    WORD GetPxlData(int cell) const { return m_Pxl && cell >= 0 && cell < m_Cells ? m_Pxl[cell] : 0; }
    const tagLVCHDR_S& GetLineHdr() const { return m_Hdr; }
    int GetCells() const { return m_Cells; }

private:
    tagLVCHDR_S m_Hdr;
    int m_Cells = 0;
    WORD* m_Pxl = nullptr;  // the band's
    float* m_Correct = nullptr;
    CTime m_Time;
    unsigned long m_Day = 0;
    float m_Irradiance = 0;
    float m_Theta = 0;
    float m_Phi = 0;
    float m_X = 0, m_Y = 0, m_Z = 0;
};
