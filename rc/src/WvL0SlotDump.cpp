/*
 * Writes the raw samples of a slot as text, band by band and line by line, to a file named after
 * the pixel file; without a pixel path or bands it writes nothing and returns 0.
 */
#include "WvRC/WvL0Slot.h"

#include "LvcDumpFile.h"

int WvL0Slot::Dump() const
{
    if (m_strPxlFile.IsEmpty() || m_Bands.empty())
        return 0;
    LvcDumpFile out(m_strPxlFile + "_dump.txt");
    out.Print("#slot data(band:%d, line:%d, cell:%d)\n", m_nBands, m_nLines, m_nCells);
    for (size_t i = 0; i < m_Bands.size(); ++i) {
        const WvL0Band* band = m_Bands[i].get();
        if (band == nullptr || band->GetPxlData() == nullptr)
            continue;
        out.Print("#band(%d)\n", static_cast<int>(i));
        for (int l = 0; l < band->GetMaxLine(); ++l)
            out.PrintLine(band->GetPxlData() + static_cast<size_t>(l) * band->GetMaxCell(), band->GetMaxCell());
    }
    return out.Close();
}
