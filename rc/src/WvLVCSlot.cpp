/*
 * Turns an L0C pixel file into image-ordered samples and removes the dark signal from them.
 * WvLVCSlot::Create drives the chain: it checks the file size, allocates, loads the solar
 * positions and the records, flips and rearranges the image, fits a dark model to bands 0 and 9
 * and subtracts it from bands 1 to 8. The order counts, because the model and the corrected values
 * are indexed by the rearranged line and cell. A band owns its two planes and its line objects,
 * which point into those planes; the slot owns the bands and the two model planes.
 */
#include "WvRC/WvLVCSlot.h"

#include "WvRC/WvRC.h"

#include "platform/inputfile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// A record is a line header followed by one 16-bit sample per cell. The result is 64-bit because
// callers multiply it by bands and lines: at the largest sizes SaneSize accepts that passes
// 85,000,000,000, far beyond an int.
int64_t RecordBytes(int cells) { return tagLVCHDR_S::kSize + 2 * int64_t{cells}; }

// Sizes the reader accepts: ten bands at most (the band mapping knows no
// more), and lines and cells within a 16-bit line number and count.
bool SaneSize(int bands, int lines, int cells)
{
    return bands > 0 && bands <= 10 && lines > 0 && lines <= 0xFFFF && cells > 0 && cells <= 0xFFFF;
}

// The L0C file held for reading; why not logged.
platform::InputFile OpenPixelFile(const CString& path)
{
    platform::InputFile file(path.str());
    // A missing file says no more; anything else adds why (a pipe, a folder).
    const std::string why = file.Error() == ENOENT ? std::string() : " " + file.Message();
    if (!file.Open())
        WvRCPrintLog("Pixel file could not be opened. [file:%s]%s", path.GetString(), why.c_str());
    // A file that did not open is returned too. Callers test Open() and just fail, as the reason
    // is already logged here.
    return file;
}

}  // namespace

WvLVCBand::~WvLVCBand() { Destroy(); }

// Allocates one plane of samples and one of corrected values for the whole band, then gives each
// line its slice of both. Sizes of zero or less fail, but only after the earlier contents are
// gone.
int WvLVCBand::Create(int lines, int cells)
{
    Destroy();
    if (lines <= 0 || cells <= 0)
        return 0;
    // Both factors are widened first, so the product is not computed in int.
    const size_t count = static_cast<size_t>(lines) * static_cast<size_t>(cells);
    m_Pxl = WvRCAllocPlane<WORD>(count);
    m_Correct = WvRCAllocPlane<float>(count);
    if (!m_Pxl || !m_Correct) {
        WvRCPrintLog("Can't allocate memory. [memsize=%d]", cells * 2);
        // One plane may exist although the other failed; it is held until the next Destroy, which
        // Create and the destructor both call.
        return 0;
    }
    for (int i = 0; i < lines; ++i) {
        auto* line = new WvLVCLine;
        m_Lines.Add(line);
        const size_t at = static_cast<size_t>(i) * static_cast<size_t>(cells);
        line->Create(m_Pxl.get() + at, m_Correct.get() + at, cells);
    }
    return 1;
}

// Lines take their records from the shared file in index order, so this must run before Flip
// changes which line an index means. The first line that fails ends the band.
int WvLVCBand::Load(CFile& file, WvSolarPosFile& positions, int band)
{
    for (int i = 0; i < GetCount(); ++i)
        if (!m_Lines[i]->Load(file, positions, band, i))
            return 0;
    return 1;
}

WvLVCLine* WvLVCBand::GetLine(int index) const { return index >= 0 && index < GetCount() ? m_Lines[index] : nullptr; }

// Leaves the band empty and ready for another Create. A second call finds no lines and does
// nothing more.
void WvLVCBand::Destroy()
{
    for (int i = 0; i < GetCount(); ++i)
        delete m_Lines[i];
    m_Lines.RemoveAll();
    m_Pxl.reset();
    m_Correct.reset();
}

// Swaps only the line pointers; no sample moves. Of 1415 lines, 0 trades with 1414 and 707 stays.
// Afterwards line i no longer starts at element i * cells of the planes, so samples have to be
// reached through the line.
void WvLVCBand::Flip()
{
    for (int i = 0, j = GetCount() - 1; i < j; ++i, --j)
        std::swap(m_Lines[i], m_Lines[j]);
}

WvLVCSlot::~WvLVCSlot() { Destroy(); }

void WvLVCSlot::Destroy()
{
    DestroyAllSlot();
    DestroyOffsetFixed();
}

void WvLVCSlot::DestroyAllSlot()
{
    for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i)
        delete m_Bands[i];
    m_Bands.RemoveAll();
}

void WvLVCSlot::DestroyOffsetFixed()
{
    m_Offset.reset();
    m_Fixed.reset();
}

int WvLVCSlot::CreateAllSlot(int bands, int lines, int cells)
{
    DestroyAllSlot();
    for (int b = 0; b < bands; ++b) {
        auto* band = new WvLVCBand;
        // The band joins the list before it is created, so that a band whose Create fails is still
        // deleted by DestroyAllSlot.
        m_Bands.Add(band);
        if (!band->Create(lines, cells))
            return 0;
    }
    return 1;
}

int WvLVCSlot::CreateOffsetFixed(int lines, int cells)
{
    DestroyOffsetFixed();
    const auto count = static_cast<size_t>(lines) * static_cast<size_t>(cells);
    m_Offset = WvRCAllocPlane<float>(count);
    m_Fixed = WvRCAllocPlane<float>(count);
    if (!m_Offset || !m_Fixed) {
        // The two planes are kept together or not at all: the later steps and dumps test for both
        // before they use the model.
        DestroyOffsetFixed();
        WvRCPrintLog("Can't allocate memory. [Offset, Fixed ]");
        return 0;
    }
    return 1;
}

// Starts from an empty slot, so one object can be used again. After a failure the slot keeps what
// was built so far until the next Create or its destruction. With dump set, text files are written
// beside the L0C file, and a dump that reports failure fails the whole call.
int WvLVCSlot::Create(int dump, CString l0cPath, CString tmPath, int bands, int lines, int cells)
{
    Destroy();
    m_L0CPath = l0cPath;
    m_TMPath = tmPath;
    // Hold the file against the records before allocating for them.
    {
        const platform::InputFile probe = OpenPixelFile(l0cPath);
        if (!probe.Open())
            return 0;
        // SaneSize comes first because it bounds the factors of the product after it. A file
        // longer than the records need is accepted.
        if (!SaneSize(bands, lines, cells) || probe.Size() < int64_t{bands} * lines * RecordBytes(cells)) {
            WvRCPrintLog("The end of file was reached. [L0C pixel file]");
            return 0;
        }
    }
    if (!CreateAllSlot(bands, lines, cells) || !CreateOffsetFixed(lines, cells))
        return 0;
    // The positions must be loaded first, since Load passes them on to each line as it reads.
    if (!m_SolarPos.Create(tmPath) || !Load(l0cPath, m_SolarPos))
        return 0;
    // These dumps show the records in file order; the pixel dump further down shows the same
    // samples after flip and rearrangement.
    if (dump && !(DumpL0CPixel(l0cPath + "_dump_L0C_Pixel.txt") && DumpL0CHeader(l0cPath + "_dump_L0C_Header.txt")))
        return 0;
    // Flipping reorders lines and zone arrangement reorders cells within a line, so either could
    // go first, but both must precede the model.
    ImageVerticalFlip();
    ImageZoneArrange();
    if (dump && !DumpL0CPixel(l0cPath + "_dump_L0C_Rearrange.txt"))
        return 0;
    PrintImageInfo("Rearrange data");
    // The correction subtracts what CalcOffsetFixed has just stored, so the two cannot change
    // places.
    if (!CalcOffsetFixed() || !CalcOffsetCorrect())
        return 0;
    if (dump && !(DumpOffsetFixed(l0cPath + "_dump_OffsetFixed.txt") &&
                  DumpOffsetCorrect(l0cPath + "_dump_OffsetCorrect.txt")))
        return 0;
    return 1;
}

// Opens the path anew, so the size is checked again here, this time against the lines and cells
// really allocated.
int WvLVCSlot::Load(CString l0cPath, WvSolarPosFile& positions)
{
    const platform::InputFile held = OpenPixelFile(l0cPath);
    if (!held.Open())
        return 0;
    const int64_t size = held.Size();
    // Read in order through the held descriptor, which stays the holder's.
    CFile file(held.Descriptor());
    // The bands as created must fit in the file; nothing is read otherwise.
    int64_t need = 0;
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b)
        for (int l = 0; l < m_Bands[b]->GetCount(); ++l)
            need += RecordBytes(m_Bands[b]->GetLine(l)->GetCells());
    if (size < need) {
        WvRCPrintLog("The end of file was reached. [L0C pixel file]");
        return 0;
    }
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b)
        if (!m_Bands[b]->Load(file, positions, static_cast<int>(b)))
            return 0;
    return 1;
}

WvLVCBand* WvLVCSlot::GetBand(int index) const
{
    return index >= 0 && index < m_Bands.GetSize() ? m_Bands[index] : nullptr;
}

WvLVCLine* WvLVCSlot::GetLine(int band, int line) const
{
    const WvLVCBand* b = GetBand(band);
    return b ? b->GetLine(line) : nullptr;
}

// Returns 0 for a band or line that does not exist, which a caller cannot tell from a sample of 0.
WORD WvLVCSlot::GetPxlData(int band, int line, int cell) const
{
    const WvLVCLine* l = GetLine(band, line);
    return l ? l->GetPxlData(cell) : 0;
}

int WvLVCSlot::ImageVerticalFlip()
{
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b)
        m_Bands[b]->Flip();
    return 1;
}

int WvLVCSlot::ImageZoneArrange()
{
    // Word p arrives as element p / 4 of zone p % 4.
    std::vector<WORD> scratch;
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b) {
        for (int l = 0; l < m_Bands[b]->GetCount(); ++l) {
            WvLVCLine* line = m_Bands[b]->GetLine(l);
            WORD* pxl = line->GetPxl();
            const int cells = line->GetCells();
            if (!pxl)
                continue;
            // The copy is needed because the loop writes into the same line: without it, words not
            // yet moved would be overwritten.
            scratch.assign(pxl, pxl + cells);
            for (int p = 0; p < cells; ++p) {
                // The incoming words cycle through the four zones. Word 6, for example, is element
                // 1 of zone 2 and lands in cell 1 + 2 * kLVCZoneCells.
                const int to = p / 4 + kLVCZoneCells * (p % 4);
                // On a line shorter than four zones some targets fall past its end; those words
                // are dropped.
                if (to < cells)
                    pxl[to] = scratch[static_cast<size_t>(p)];
            }
        }
    }
    return 1;
}

namespace {

// A dark line the model can use: present, whole and with samples.
bool WholeLine(const WvLVCLine* line) { return line && line->GetPxl() && line->GetCells() == kLVCCells; }

// Per-cell warnings: the first few of each kind get their line, the rest
// only the closing count, so a wholly unusable acquisition costs the host a
// few lines and not millions.
class CellWarnings {
public:
    static constexpr int kLinesPerKind = 8;

    // Counts one warning of the kind; true when it gets its line.
    bool Take(int kind)
    {
        // The total runs over all kinds together, while the limit applies to each kind by itself.
        ++m_Count;
        // Incremented before the comparison, so the eighth warning of a kind is still logged and
        // the ninth is not.
        return ++m_Lines[kind] <= kLinesPerKind;
    }
    int Count() const { return m_Count; }

private:
    // One counter per kind, so a kind passed to Take must be 0, 1 or 2.
    int m_Lines[3] = {};
    int m_Count = 0;
};

}  // namespace

// Fits, for each inner cell, the straight line value = offset * time + fixed through its two dark
// measurements. With times 2 and 4 and values 10 and 16, offset is (10 - 16) / (2 - 4) = 3 and
// fixed is (10 * 4 - 16 * 2) / (4 - 2) = 4; at time 2 that gives 10 again.
int WvLVCSlot::CalcOffsetFixed()
{
    const WvLVCBand* darkA = GetBand(0);
    const WvLVCBand* darkB = GetBand(9);
    if (!m_Offset || !m_Fixed || !darkA || !darkB || darkA->GetCount() != kLVCLines ||
        darkB->GetCount() != kLVCLines) {
        WvRCPrintLog("Fail to Offset parameter estimation.");
        return 0;
    }
    CellWarnings warnings;
    // The model is packed without the border: line l, cell c sits at (l - 1) * kLVCInnerCells + c
    // - 1. DumpOffsetFixed relies on the same layout.
    size_t k = 0;
    for (int l = 1; l <= kLVCInnerLines; ++l) {
        const WvLVCLine* a = darkA->GetLine(l);
        const WvLVCLine* b = darkB->GetLine(l);
        if (!WholeLine(a) || !WholeLine(b)) {
            WvRCPrintLog("Fail to Offset parameter estimation.");
            return 0;
        }
        for (int c = 1; c <= kLVCInnerCells; ++c, ++k) {
            float eA = 0, eB = 0;
            int highA = 0, highB = 0;
            const bool validA = a->GetNormalised(c, &eA) != 0;
            const bool validB = b->GetNormalised(c, &eB) != 0;
            const auto tA = static_cast<float>(a->GetHighLowTime(c, &highA));
            const auto tB = static_cast<float>(b->GetHighLowTime(c, &highB));
            // Low gain is only reported and counted; the cell still gets its model from the time
            // returned.
            if (!highA && warnings.Take(0))
                WvRCPrintLog("warning> OffsetFixed::DarkA pixel is low gain => line=%d, cell=%d, pixel=%d", l, c,
                             a->GetPxlData(c));
            if (!highB && warnings.Take(1))
                WvRCPrintLog("warning> OffsetFixed::DarkB pixel is low gain => line=%d, cell=%d, pixel=%d", l, c,
                             b->GetPxlData(c));
            // The division is not guarded beforehand: equal times give infinity or NaN, which the
            // isfinite test below catches.
            m_Offset[k] = (eA - eB) / (tA - tB);
            m_Fixed[k] = (eA * tB - eB * tA) / (tB - tA);
            // Equal times, or a header whose count or coefficient is zero,
            // give no model for the cell: it is left without dark signal.
            if (!validA || !validB || !std::isfinite(m_Offset[k]) || !std::isfinite(m_Fixed[k])) {
                m_Offset[k] = 0;
                m_Fixed[k] = 0;
                if (warnings.Take(2))
                    WvRCPrintLog("warning> OffsetFixed::The digit of infinity => offset[%zu]=%g, fixed[%zu]=%g, "
                                 "line=%d, cell=%d",
                                 k, m_Offset[k], k, m_Fixed[k], l, c);
            }
        }
    }
    if (warnings.Count())
        WvRCPrintLog("warning> OffsetFixed::The digit of infinity => file:%s, error count:%d", m_L0CPath.GetString(),
                     warnings.Count());
    return 1;
}

// Removes offset * time + fixed from each inner cell, with the time of the sun line itself. For
// offset 3, fixed 4, time 5 and value 30 the result is 30 - 15 - 4 = 11. Needs CalcOffsetFixed to
// have filled the model.
int WvLVCSlot::CalcOffsetCorrect()
{
    if (!m_Offset || !m_Fixed) {
        WvRCPrintLog("Fail to Offset correction for sun images.");
        return 0;
    }
    CellWarnings warnings;
    for (int band = 1; band <= 8; ++band) {
        const WvLVCBand* b = GetBand(band);
        if (!b)
            continue;
        // Restarts for each band, because one dark model serves all eight.
        size_t k = 0;
        for (int l = 1; l <= kLVCInnerLines; ++l) {
            const WvLVCLine* line = b->GetLine(l);
            if (!line)
                continue;
            if (b->GetCount() != kLVCLines || !line->GetOffsetCorrect() || !WholeLine(line)) {
                WvRCPrintLog("Fail to Offset correction for sun images.");
                return 0;
            }
            float* corrected = line->GetOffsetCorrect();
            for (int c = 1; c <= kLVCInnerCells; ++c, ++k) {
                float value = 0;
                int high = 0;
                const auto t = static_cast<float>(line->GetHighLowTime(c, &high));
                const bool valid = line->GetNormalised(c, &value) != 0;
                // The result is indexed by the cell within the full line, the model by its packed
                // position. Border cells are not written here.
                corrected[c] = value - m_Offset[k] * t - m_Fixed[k];
                if (!valid || !std::isfinite(corrected[c])) {
                    // Zero replaces a result that is invalid or not finite, so later steps meet no
                    // NaN from these cells.
                    corrected[c] = 0;
                    if (warnings.Take(0))
                        WvRCPrintLog("warning> OffsetCorrect::The digit of infinity. => band:%d, line:%d, cell:%d, "
                                     "value:%g",
                                     band, l, c, corrected[c]);
                } else if (corrected[c] == 0 && warnings.Take(1)) {
                    WvRCPrintLog("warning> OffsetCorrect::Value is zero. => band:%d, line:%d, cell:%d, image=%g ",
                                 band, l, c, corrected[c]);
                }
            }
        }
    }
    if (warnings.Count())
        WvRCPrintLog("warning> OffsetCorrect::The digit of infinity => file:%s, error count:%d",
                     m_L0CPath.GetString(), warnings.Count());
    return 1;
}

void WvLVCSlot::PrintImageInfo(CString title) const
{
    for (INT_PTR b = 0; b < m_Bands.GetSize(); ++b) {
        const int band = static_cast<int>(b);
        WvRCPrintLog("%s => size:1432x1415, band:%d, (1,1)=%d, (1430,1)=%d, (1,1413)=%d, (1430,1413)=%d",
                     title.GetString(), band, GetPxlData(band, 1, 1), GetPxlData(band, 1, 1430),
                     GetPxlData(band, 1413, 1), GetPxlData(band, 1413, 1430));
    }
    const auto& records = m_SolarPos.Records();
    const int n = static_cast<int>(records.GetSize());
    if (n > 0) {
        WvRCPrintLog("SUN pos(%4d/%4d) : %s", 0, n, records[0].Text().GetString());
        WvRCPrintLog("SUN pos(%4d/%4d) : %s", n - 1, n, records[n - 1].Text().GetString());
    }
}

// Reads date and time from fixed places in the name and returns the day of the year from 1, or -1
// when they do not form a date. The characters between the fields are not checked. Year 2019,
// month 03, day 01 gives 31 + 28 + 1 = 60.
int WvLVCSlot::SolveLvcFileTime(CString name)
{
    const std::string text = name.GetString();
    // The last field ends at index 28, so this length keeps the reads below within the text.
    if (text.size() > 30) {
        auto field = [&](size_t at, size_t count) {
            int value = 0;
            for (size_t i = at; i < at + count; ++i) {
                // The -1 for a character that is no digit fails the range tests below, so no
                // separate check is needed.
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        const int year = field(10, 4), month = field(15, 2), day = field(18, 2);
        const int hour = field(21, 2), minute = field(24, 2), second = field(27, 2);
        if (year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour < 24 &&
            minute >= 0 && minute < 60 && second >= 0 && second < 60) {
            const CTime time(year, month, day, hour, minute, second);
            struct tm local{};
            // A day past the month's end is refused, not carried into the next.
            if (time.GetTime() >= 0 && time.GetDay() == day && time.GetLocalTm(&local))
                return local.tm_yday + 1;
        }
    }
    WvRCPrintLog("L0C file is invalid form. [file:%s]", name.GetString());
    return -1;
}
