/*
 * Reads a line, a fixed-size header followed by its cells, from an open file and derives the time,
 * position, irradiance and sun angle that belong to it. Create must attach the caller's buffers
 * before Load can run. GetHighLowTime and GetNormalised then interpret single cells by the header
 * of the last line loaded.
 */
#include "WvRC/WvLVCLine.h"

#include "WvRC/WvRC.h"
#include "WvRC/WvRCUtil.h"
#include "WvRC/WvSolarAngle.h"
#include "WvRC/WvSolarIrradiance.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Band of the last header line logged in the process; 10 is no band, so the
// first line of every band is logged, also of a second file.
std::atomic<int> g_LastLoggedBand{10};

template <typename T>
T Take(const unsigned char* bytes, int at)
{
    T value;
    // Copying works at any alignment, where a cast pointer might not. The bytes are taken in the
    // machine's own order.
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

}  // namespace

// Needs at least 45 bytes, as Spare ends at offset 44. Bytes 11 to 15 are not read.
void tagLVCHDR_S::Decode(const unsigned char* b)
{
    Pattern = Take<uint16_t>(b, 0);
    line = Take<uint16_t>(b, 2);
    slot = b[4];
    VideoParm = b[5];
    SCM = Take<uint16_t>(b, 6);
    FWM = Take<uint16_t>(b, 8);
    Mirror = b[10];
    BoardTime = Take<uint32_t>(b, 16);
    for (int i = 0; i < 3; ++i)
        SpacePos[i] = Take<float>(b, 20 + 4 * i);
    std::memcpy(AvgCoeff, b + 32, 4);
    HighTime = b[36];
    AccImg = b[37];
    LowTime = b[38];
    std::memcpy(Spare, b + 39, 6);
}

WvLVCLine::WvLVCLine() : m_Time(CTime::GetCurrentTime()) {}

int WvLVCLine::Create(WORD* pxl, float* correct, int cells)
{
    Destroy();
    if (!pxl || !correct || cells <= 0)
        return 0;
    m_Pxl = pxl;
    m_Correct = correct;
    m_Cells = cells;
    return 1;
}

void WvLVCLine::Destroy()
{
    // Only forgets the buffers; they belong to the caller of Create and are not freed.
    m_Pxl = nullptr;
    m_Correct = nullptr;
    m_Cells = 0;
}

int WvLVCLine::Load(CFile& file, WvSolarPosFile& positions, int band, int line)
{
    if (!m_Pxl || m_Cells <= 0)
        return 0;
    unsigned char header[tagLVCHDR_S::kSize];
    if (file.Read(header, sizeof header) != sizeof header) {
        WvRCPrintLog("The end of file was reached. [L0C header info]");
        return 0;
    }
    const UINT bytes = static_cast<UINT>(m_Cells) * sizeof(WORD);
    if (file.Read(m_Pxl, bytes) != bytes) {
        WvRCPrintLog("The end of file was reached. [L0C pixel file]");
        return 0;
    }
    // Decoded only after both reads succeed, so a cut-off line leaves the previous header in
    // place.
    m_Hdr.Decode(header);
    // Time, day and position come first because the irradiance and the sun angle are computed from
    // them.
    ExtractOnBoardTime(m_Time, m_Day);
    ExtractSatellitePos(m_X, m_Y, m_Z);
    // Bands 0 and 9 get no irradiance of their own, and m_Irradiance is left as it was.
    if (band != 0 && band != 9)
        m_Irradiance = WvSolarIrradiance::CalcBandIrradiance(
            static_cast<unsigned long>(WvRCUtil::GetLVCRealBand(static_cast<tagLVCBAND_E>(band))), m_Day);
    CalcSunAngle(m_Time, positions, &m_Theta, &m_Phi);
    if (!std::isfinite(m_Theta) || !std::isfinite(m_Phi))
        WvRCPrintLog("warning> The digit of infinity. sun angle => band:%d, line:%d, Theta:%g, Phi:%g", band, line,
                     m_Theta, m_Phi);
    // exchange stores and compares in one step, so threads that load the same band at once log it
    // a single time.
    if (g_LastLoggedBand.exchange(band) != band)
        WvRCPrintLog("header info> BL(%d,%d), HTime(%d), LTime(%d), AccImg(%d), AvgCoeff(%d,%d,%d,%d), SOA(%s), "
                     "Pos(%.2f, %.2f, %.2f), SunAngle(%.2f, %.2f)",
                     band, line, m_Hdr.HighTime, m_Hdr.LowTime, m_Hdr.AccImg, m_Hdr.AvgCoeff[0], m_Hdr.AvgCoeff[1],
                     m_Hdr.AvgCoeff[2], m_Hdr.AvgCoeff[3], WvRCUtil::GetTimeString(m_Time).GetString(), m_X, m_Y,
                     m_Z, m_Theta, m_Phi);
    return 1;
}

void WvLVCLine::ExtractOnBoardTime(CTime& time, unsigned long& dayOfYear) const
{
    time = CTime(static_cast<int64_t>(m_Hdr.BoardTime));
    struct tm local{};
    // tm_yday counts from 0, so 1 January becomes 1, and 0 is free to mark a failed conversion.
    // The day is that of the local time zone.
    dayOfYear = time.GetLocalTm(&local) ? static_cast<unsigned long>(local.tm_yday + 1) : 0;
}

void WvLVCLine::ExtractSatellitePos(float& x, float& y, float& z) const
{
    x = m_Hdr.SpacePos[0];
    y = m_Hdr.SpacePos[1];
    z = m_Hdr.SpacePos[2];
}

void WvLVCLine::GetSatellitePos(float& x, float& y, float& z) const
{
    x = m_X;
    y = m_Y;
    z = m_Z;
}

int WvLVCLine::CalcSunAngle(CTime time, WvSolarPosFile& positions, float* theta, float* phi) const
{
    WvSolarPosItem first, second;
    if (!positions.GetSuitablePos(time, first, second))
        return 0;
    return WvSolarAngle::Calc(first, second, time, m_X, m_Y, m_Z, theta, phi);
}

int WvLVCLine::GetHighLowTime(int cell, int* isHigh) const
{
    *isHigh = 0;
    if (!m_Pxl || cell < 0 || cell >= m_Cells)
        return 0;
    // 4096 is the first value above the 12-bit count, so any higher bit marks a high-time cell.
    if (m_Pxl[cell] >= 4096) {
        *isHigh = 1;
        return m_Hdr.HighTime;
    }
    return m_Hdr.LowTime;
}

int WvLVCLine::GetNormalised(int cell, float* value) const
{
    if (!m_Pxl || cell < 0 || cell >= m_Cells)
        return 0;
    const WORD word = m_Pxl[cell];
    const float count = static_cast<float>(word & 0xFFF);
    if (word < 4096) {
        *value = count;
        return 1;
    }
    // For word 0x1064 the count is 100; with AccImg 4 and a coefficient of 2 the scale is 8, and
    // the result is 100 * 1024 / 8 = 12800. A scale of 0 returns 0 before the division and leaves
    // value unwritten.
    const int scale = m_Hdr.AccImg * m_Hdr.AvgCoeff[LVCZone(cell)];
    if (scale == 0)
        return 0;
    *value = count * (1024.0f / static_cast<float>(scale));
    return 1;
}
