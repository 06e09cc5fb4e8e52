// What the two coefficient jobs (in-orbit gain, diffuser aging) share about
// their per-cell arrays: the cells whose value could not be computed, and
// the text dump of an array in file order.
#pragma once

#include "WvRC/WvRCUtil.h"

#include "platform/afx.h"

// Cells of one band plane and of the eight planes of a coefficient array.
inline constexpr int kCoefficientPlane = kWvRCPlaneLines * kWvRCPlaneCells;
inline constexpr int kCoefficientCells = kWvRCPlanes * kCoefficientPlane;
// Bytes of one array of float coefficients, as its file holds them.
inline constexpr unsigned long kCoefficientBytes = kCoefficientCells * sizeof(float);

// Counts, per L0C band 1 to 8, the cells without a value. A job's array with
// such a cell is no calibration: the job fails and names the bands. Only the
// first few warnings of a kind per band are logged, the rest is counted, so
// a wholly unusable input costs a few lines and not millions.
class CellFaults {
public:
    static constexpr int kWarningsPerBand = 8;

    // Counts one fault of the kind (0 or 1) in the band; true when it is
    // among the first kWarningsPerBand of its kind there and gets its line.
    bool Warn(int band, int kind) { return ++m_Warned[band][kind] <= kWarningsPerBand; }
    // Counts one cell of the band as without value.
    void CountCell(int band) { ++m_Cells[band]; }
    // Every fault counted, of both kinds.
    int Errors() const;
    // Logs "<what>. [band:%d, cells without value:%d of %d]" for every band
    // with such cells; true when there was none.
    bool Report(const char* what) const;

private:
    int m_Warned[kWvRCPlanes + 1][2] = {};
    int m_Cells[kWvRCPlanes + 1] = {};
};

// Writes "<title>(n)" then, for the planes and rows of the array in file
// order (1430 rows of 1413 per plane), "\n#band:%d", "\n#BL:%d,%d => " and
// every value as "%g, ". 1, or 0 with a log line when the file could not be
// written whole.
int DumpCoefficientPlanes(const CString& path, const char* title, const float* values, int n);
