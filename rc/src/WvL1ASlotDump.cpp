/*
 * Writes the slot's shape, and then each band's L0 header values and pixel rows, to a text file
 * named after the pixel file.
 */
#include "WvRC/WvL1ASlot.h"

#include "LvcDumpFile.h"

int WvL1ASlot::Dump(int asInteger) const
{
    if (m_strPxlFile.IsEmpty() || m_Bands.empty())
        return 0;
    LvcDumpFile out(m_strPxlFile + "_dump.txt");
    out.Print("#slot data(band:%d, line:%d, cell:%d)\n", m_nBands, m_nLines, m_nCells);
    for (size_t i = 0; i < m_Bands.size(); ++i) {
        const WvL1ABand* band = m_Bands[i].get();
        // Bands without pixels are skipped, but the printed number is the index, so the others
        // keep their band numbers.
        if (band == nullptr || band->GetPxlData() == nullptr)
            continue;
        const tagL0HDR_S& r = *band->GetL0Hdr();
        out.Print("#band(%d) : AvgCoeff=%d,%d,%d,%d, HighTime=%g, LowTime=%g, AccImageNumber=%d \n",
                  static_cast<int>(i), r.AvgCoeff[0], r.AvgCoeff[1], r.AvgCoeff[2], r.AvgCoeff[3], r.HighTime,
                  r.LowTime, r.AccImageNumber);
        const CSize size = band->GetPxlSize();
        // Rows lie end to end, so row l starts l * cx values in.
        for (int l = 0; l < size.cy; ++l)
            out.PrintLine(band->GetPxlData() + static_cast<size_t>(l) * size.cx, size.cx, asInteger != 0);
    }
    return out.Close();
}
