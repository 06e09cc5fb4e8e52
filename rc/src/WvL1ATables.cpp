/*
 * Loads and dumps two tables: a G and a b value for each pixel of each band, and one gain and
 * offset per band. Both loads go through ReadTable into temporary storage and replace the stored
 * values only once the whole table is accepted, so a failed load keeps the old ones. The dumps are
 * named after the path given to Load and do nothing without one.
 */
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AGain.h"

#include "LvcDumpFile.h"
#include "WvRC/WvRC.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQRTSData.h"
#include "platform/commitset.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads a table's data block; the reader's own reason (a file that is no
// regular file, a damaged header) goes to the log ahead of the caller's line.
bool ReadTable(WvQRTSData& reader, WvQRTSData::tagQRTSID_E kind, const CString& path, void* buffer,
               unsigned long size)
{
    // Cleared first, so a reason left by an earlier call is not logged as this one's.
    WvUtil_SetLastError("%s", "");
    if (reader.ReadQRTS(kind, path, buffer, size))
        return true;
    if (const CString why = WvUtil_GetLastError(); !why.IsEmpty())
        WvRCPrintLog("%s", why.GetString());
    return false;
}

}  // namespace

int WvL1AGain::Load(CString path, int bands, int lines, int cells)
{
    if (bands != 8)
        return 0;
    // The factor 2 is for G and b. The int64_t operand comes early enough that the whole product
    // is 64 bits wide: 8 bands of 100 by 100 make 160000 floats, or 640000 bytes.
    const int64_t count = 2 * int64_t{bands} * lines * cells;
    const int64_t bytes = count * static_cast<int64_t>(sizeof(float));
    WvRCPlane<float> planes;
    // The size is later cast to unsigned long, which has 32 bits on Windows. A shape refused here
    // leaves planes empty and is reported as a failed allocation.
    if (lines > 0 && cells > 0 && bytes <= int64_t{UINT32_MAX})
        planes = WvRCAllocPlane<float>(static_cast<size_t>(count));
    if (!planes) {
        WvRCPrintLog("Failed to memory allocation. [size=%lld]", static_cast<long long>(bytes));
        return 0;
    }
    WvQRTSData reader;
    // A payload of another size is not a table of these planes.
    if (!ReadTable(reader, WvQRTSData::QRTSID_GAIN, path, planes.get(), static_cast<unsigned long>(bytes)) ||
        reader.GetDataLength() != static_cast<unsigned long>(bytes)) {
        WvRCPrintLog("Failed to read G,b file. [file=%s]", path.GetString());
        return 0;
    }
    m_strPath = path;
    m_pPlanes = std::move(planes);
    m_nBands = bands;
    m_nLines = lines;
    m_nCells = cells;
    return 1;
}

int WvL1AGain::Dump() const
{
    if (m_strPath.IsEmpty() || !m_pPlanes)
        return 0;
    // Both files or neither: a file that cannot be made leaves the other
    // uncommitted.
    LvcDumpFile files[2] = {LvcDumpFile(m_strPath + "_dump_G.txt"), LvcDumpFile(m_strPath + "_dump_b.txt")};
    if (!files[0].IsOpen() || !files[1].IsOpen()) {
        for (LvcDumpFile& file : files) {
            if (!file.IsOpen())
                file.Close();  // says which
        }
        return 0;
    }
    const char* names[2] = {"G", "b"};
    for (int k = 0; k < 2; ++k) {
        LvcDumpFile& out = files[k];
        out.Print("#%s data(band:%d, line:%d, cell:%d)\n", names[k], m_nBands, m_nLines, m_nCells);
        for (int band = 0; band < m_nBands; ++band) {
            out.Print("#%s band(%d)\n", names[k], band);
            // The b planes follow all the G planes: with 8 bands, k = 1 and band 2 give plane 10.
            const float* plane = Plane(k * m_nBands + band);
            for (int l = 0; l < m_nLines; ++l)
                out.PrintLine(plane + static_cast<size_t>(l) * m_nCells, m_nCells, false);
        }
    }
    // Put in place together: never one plane's dump beside the other's of
    // an earlier run, nor alone.
    if (!files[0].Finish() || !files[1].Finish())
        return 0;
    platform::CommitSet set;
    for (LvcDumpFile& file : files)
        set.Add(file.Staged());
    if (const int error = set.Commit(); error != 0) {
        WvRCPrintLog("Failed to write dump file. [file=%s] %s", (m_strPath + "_dump_G.txt").GetString(),
                     std::strerror(error));
        return 0;
    }
    return 1;
}

void WvL1AGain::Destroy()
{
    // m_strPath stays set, which is why Dump tests the planes as well.
    m_pPlanes.reset();
    m_nBands = m_nLines = m_nCells = 0;
}

// Does no range check: the index must lie in 0 to 2 * m_nBands - 1 with planes loaded. GetG and
// Getb check before they call.
const float* WvL1AGain::Plane(int index) const
{
    return m_pPlanes.get() + static_cast<size_t>(index) * m_nLines * m_nCells;
}

const float* WvL1AGain::GetG(int band) const
{
    return m_pPlanes && band >= 0 && band < m_nBands ? Plane(band) : nullptr;
}

const float* WvL1AGain::Getb(int band) const
{
    return m_pPlanes && band >= 0 && band < m_nBands ? Plane(m_nBands + band) : nullptr;
}

WvL1AConvTable::WvL1AConvTable()
{
    for (int i = 0; i < kBands; ++i) {
        // Gain 1 and offset 0 are neutral in a linear conversion, so a table that was never loaded
        // still has usable values.
        m_Gain[i] = 1.0;
        m_Offset[i] = 0.0;
    }
}

int WvL1AConvTable::Load(CString path)
{
    m_strPath = path;
    double values[2 * kBands];
    WvQRTSData reader;
    // The array is uninitialised until the read fills it; the loop below tests ok before it looks
    // at any value.
    bool ok = ReadTable(reader, WvQRTSData::QRTSID_CONVERSION, path, values, sizeof values) &&
              reader.GetDataLength() == sizeof values;
    // A zero or non-finite gain would make every radiance of its band
    // unrepresentable.
    for (int i = 0; ok && i < kBands; ++i)
        ok = std::isfinite(values[2 * i]) && values[2 * i] != 0.0 && std::isfinite(values[2 * i + 1]);
    if (!ok) {
        WvRCPrintLog("Failed to read conversion table file. [file=%s]", path.GetString());
        return 0;
    }
    for (int i = 0; i < kBands; ++i) {
        // The file interleaves the pairs: band 3 has its gain at index 6 and its offset at 7.
        m_Gain[i] = values[2 * i];
        m_Offset[i] = values[2 * i + 1];
    }
    return 1;
}

// A band out of range gives 0.0, a gain that Load refuses but Set would store.
double WvL1AConvTable::GetGain(int band) const { return band >= 0 && band < kBands ? m_Gain[band] : 0.0; }

double WvL1AConvTable::GetOffset(int band) const { return band >= 0 && band < kBands ? m_Offset[band] : 0.0; }

void WvL1AConvTable::Set(int band, double gain, double offset)
{
    // A band out of range is ignored without a report.
    if (band >= 0 && band < kBands) {
        m_Gain[band] = gain;
        m_Offset[band] = offset;
    }
}

int WvL1AConvTable::Dump() const
{
    if (m_strPath.IsEmpty())
        return 0;
    LvcDumpFile out(m_strPath + "_dump.txt");
    // Each band prints two lines with the same label, the gain first and the offset second.
    for (int i = 0; i < kBands; ++i)
        out.Print("band(%d)=%g\nband(%d)=%g\n", i, m_Gain[i], i, m_Offset[i]);
    return out.Close();
}
