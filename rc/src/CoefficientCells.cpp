/*
 * Sums up and logs the per-band fault counters that Warn and CountCell filled, so both belong
 * after a job's cell loop, and independently prints a coefficient array as text through a staged
 * dump file.
 */
#include "CoefficientCells.h"

#include "LvcDumpFile.h"

#include "WvRC/WvRC.h"

int CellFaults::Errors() const
{
    // Faults past the logged few count too, as Warn increments before it compares.
    int errors = 0;
    for (const auto& band : m_Warned)
        errors += band[0] + band[1];
    return errors;
}

bool CellFaults::Report(const char* what) const
{
    bool none = true;
    for (int band = 1; band <= kWvRCPlanes; ++band)
        if (m_Cells[band] > 0) {
            WvRCPrintLog("%s. [band:%d, cells without value:%d of %d]", what, band, m_Cells[band],
                         kCoefficientPlane);
            none = false;
        }
    return none;
}

int DumpCoefficientPlanes(const CString& path, const char* title, const float* values, int n)
{
    LvcDumpFile out(path);
    out.Print("%s(%u)", title, static_cast<unsigned>(n));
    // Only whole planes are printed, at most eight, though the title gives n itself.
    const int planes = n / kCoefficientPlane < kWvRCPlanes ? n / kCoefficientPlane : kWvRCPlanes;
    for (int p = 0; p < planes; ++p) {
        out.Print("\n#band:%d", p);
        for (int row = 0; row < kWvRCPlaneCells; ++row) {
            out.Print("\n#BL:%d,%d => ", p, row);
            const float* v = values + static_cast<size_t>(p) * kCoefficientPlane +
                             static_cast<size_t>(row) * kWvRCPlaneLines;
            for (int k = 0; k < kWvRCPlaneLines; ++k)
                out.Print("%g, ", static_cast<double>(v[k]));
        }
    }
    return out.Close();
}
