// The diagnostic dumps of an L0C acquisition and the synthetic acquisition
// writer of the tests.
#include "WvRC/WvLVCSlot.h"

#include "LvcDumpFile.h"
#include "WvRC/WvRC.h"
#include "WvRC/WvRCUtil.h"

#include "platform/atomicfile.h"

#include <cstring>
#include <string>
#include <time.h>

// Writes one text line per image line: both times, the sun angle and the samples. Results of
// single prints are not looked at; the value of Close is what the caller gets, and in Create a 0
// there ends the run.
int WvLVCSlot::DumpL0CPixel(CString path) const
{
    LvcDumpFile out(path);
    out.Print("#Dump L0C Pixel");
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b) {
        out.Print("\n#Band data : band(%d)", static_cast<int>(b));
        for (int l = 0; l < m_Bands[b]->GetCount(); ++l) {
            const WvLVCLine* line = m_Bands[b]->GetLine(l);
            float theta = 0, phi = 0;
            line->GetSunAngle(theta, phi);
            out.Print("\n#BL(%d,%d), HT(%d), LT(%d), SunAngle(%.2f, %.2f) => ", static_cast<int>(b), l,
                      line->GetLineHdr().HighTime, line->GetLineHdr().LowTime, theta, phi);
            for (int c = 0; c < line->GetCells(); ++c)
                out.Print("%d, ", line->GetPxlData(c));
        }
    }
    return out.Close();
}

// Writes the header fields of each line. Create calls it before the flip, so the line index
// printed then is still the position of the record within its band in the file.
int WvLVCSlot::DumpL0CHeader(CString path) const
{
    LvcDumpFile out(path);
    out.Print("#Dump L0C Header");
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b) {
        out.Print("\n#Band data : band(%d)", static_cast<int>(b));
        for (int l = 0; l < m_Bands[b]->GetCount(); ++l) {
            const tagLVCHDR_S& h = m_Bands[b]->GetLine(l)->GetLineHdr();
            const CTime board(static_cast<int64_t>(h.BoardTime));
            out.Print("\n#BL(%d,%d), Pattern(%d), line(%d), slot(%d), VideoParm(%d), SCM(%d), FWM(%d), Mirror(%d), "
                      "BoardTime(%s), SpacePos(%g,%g,%g), AvgCoeff(%d,%d,%d,%d), HighTime(%d), AccImg(%d), "
                      "LowTime(%d), Spare(%d,%d,%d,%d,%d,%d)",
                      static_cast<int>(b), l, h.Pattern, h.line, h.slot, h.VideoParm, h.SCM, h.FWM, h.Mirror,
                      WvRCUtil::GetTimeString(board).GetString(), h.SpacePos[0], h.SpacePos[1], h.SpacePos[2],
                      h.AvgCoeff[0], h.AvgCoeff[1], h.AvgCoeff[2], h.AvgCoeff[3], h.HighTime, h.AccImg, h.LowTime,
                      h.Spare[0], h.Spare[1], h.Spare[2], h.Spare[3], h.Spare[4], h.Spare[5]);
        }
    }
    return out.Close();
}

// Returns 0 before any dump file is opened when there is no model. Each cell is printed as
// offset:fixed.
int WvLVCSlot::DumpOffsetFixed(CString path) const
{
    if (!m_Offset || !m_Fixed)
        return 0;
    // The arrays hold the model packed, row by row of the inner lines.
    LvcDumpFile out(path);
    out.Print("#Dump OffsetFixed");
    for (int row = 0; row < kLVCInnerLines; ++row) {
        out.Print("\n#line(%d) => ", row);
        const size_t at = static_cast<size_t>(row) * kLVCInnerCells;
        for (size_t k = at; k < at + kLVCInnerCells; ++k)
            out.Print("%g:%g, ", m_Offset[k], m_Fixed[k]);
    }
    return out.Close();
}

// Covers bands 1 to 8, the ones CalcOffsetCorrect handles, and skips an absent band as it does.
// Whole lines are printed, including the border cells that the correction leaves alone.
int WvLVCSlot::DumpOffsetCorrect(CString path) const
{
    if (!m_Offset || !m_Fixed)
        return 0;
    LvcDumpFile out(path);
    out.Print("#Dump OffsetCorrect");
    for (int band = 1; band <= 8; ++band) {
        const WvLVCBand* b = GetBand(band);
        if (!b)
            continue;
        out.Print("\n#Band data : band(%d)", band);
        for (int l = 0; l < b->GetCount(); ++l) {
            const WvLVCLine* line = b->GetLine(l);
            if (!line->GetOffsetCorrect()) {
                // The dump ends at the first line without corrected values. The result of Close is
                // dropped because the call fails in either case.
                out.Close();
                return 0;
            }
            out.Print("\n#BL:%d,%d => ", band, l);
            for (int c = 0; c < line->GetCells(); ++c)
                out.Print("%g, ", line->GetOffsetCorrect()[c]);
        }
    }
    return out.Close();
}

// Prints only the first and last cell of each line. On a line of four full zones ImageZoneArrange
// maps both onto themselves, so they hold the first and last word of the record even after
// rearrangement.
int WvLVCSlot::DumpTemperaturePixel(CString path) const
{
    LvcDumpFile out(path);
    out.Print("#Dump Temperature Pixel");
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b) {
        out.Print("\n#band:%d", static_cast<int>(b));
        for (int l = 0; l < m_Bands[b]->GetCount(); ++l) {
            const WvLVCLine* line = m_Bands[b]->GetLine(l);
            out.Print("\n#BL:%d,%d => %d,%d, ", static_cast<int>(b), l, line->GetPxlData(0),
                      line->GetPxlData(line->GetCells() - 1));
        }
    }
    return out.Close();
}

// Builds the whole file in memory and writes it in one call; returns 0, with a log line, when that
// call reports an error.
int WvLVCSlot::test_CreateL0C(CString path)
{
    // Ten bands of 1415 lines: Pattern = band, line = index, slot 100,
    // BoardTime = the tick count in milliseconds, SpacePos words the
    // integers 100, 200, 300, AvgCoeff 0..3, HighTime 50, AccImg = low byte
    // of the line, LowTime 49; samples 998 at cell 0, 999 at the last cell
    // and a count of the lines written before elsewhere.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Cut to the 32 bits of the header field, so the count wraps about every 49.7 days of clock
    // time.
    const auto ticks = static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    const size_t record = tagLVCHDR_S::kSize + 2 * size_t{kLVCCells};
    // Filled with zeros, so the header bytes not set below, such as 5 to 15, are zero in each
    // record.
    std::string data(record * kLVCBands * kLVCLines, '\0');
    size_t written = 0;
    for (int b = 0; b < kLVCBands; ++b) {
        for (int l = 0; l < kLVCLines; ++l, ++written) {
            unsigned char* r = reinterpret_cast<unsigned char*>(data.data()) + written * record;
            const auto pattern = static_cast<uint16_t>(b), number = static_cast<uint16_t>(l);
            // Fields are copied bytewise to fixed offsets, so no alignment is assumed; the numbers
            // take the byte order of the machine that runs this.
            std::memcpy(r, &pattern, 2);
            std::memcpy(r + 2, &number, 2);
            r[4] = 100;
            std::memcpy(r + 16, &ticks, 4);
            const int32_t pos[3] = {100, 200, 300};
            std::memcpy(r + 20, pos, sizeof pos);
            for (int z = 0; z < 4; ++z)
                r[32 + z] = static_cast<unsigned char>(z);
            r[36] = 50;
            r[37] = static_cast<unsigned char>(l & 0xFF);
            r[38] = 49;
            unsigned char* s = r + tagLVCHDR_S::kSize;
            for (int c = 0; c < kLVCCells; ++c) {
                // With ten bands of 1415 lines the count ends at 14149, so it fits the 16-bit
                // sample without loss.
                const auto word = static_cast<uint16_t>(c == 0 ? 998 : c == kLVCCells - 1 ? 999 : written);
                std::memcpy(s + 2 * c, &word, 2);
            }
        }
    }
    if (platform::WriteFileAtomically(path.GetString(), data) != 0) {
        WvRCPrintLog("File create error. [file:%s]", path.GetString());
        return 0;
    }
    return 1;
}
