// Finding and loading the level-0 slots of an observation.
#include "WvRC/WvL0Slot.h"

#include "WvRC/WvL0Ax2.h"
#include "WvRC/WvL0Pxl.h"
#include "WvRC/WvRC.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvUtil.h"

#include <climits>
#include <cstdint>
#include <new>

namespace {

CString Join(const CString& folder, const CString& name) { return folder + "/" + name; }

bool IsSlotShape(int bands, int lines, int cells)
{
    return bands == WvImager::kSlotBands && lines == WvImager::kSlotLines && cells == WvImager::kSlotCells;
}

}  // namespace

// Takes the image reference from the first header found and collects the names that carry the same
// reference, numbered 0 to 15. Headers of other references in the folder are passed over. The
// names are appended to `out` without the folder.
int WvL0Slot::FindL0HeaderFile(CString folder, CStringArray& out)
{
    if (folder.IsEmpty())
        return 0;
    CStringArray names;
    if (WvUtil::FindFile(Join(folder, "VEXA_LV0_*.hdr"), nullptr, &names) == 0) {
        WvRCPrintLog("Can not find *.hdr file.");
        return 0;
    }
    WvL0Hdr first;
    if (!first.Load(Join(folder, names[0])))
        return 0;
    const INT_PTR before = out.GetSize();
    // Going by number and not by the order of the listing sorts the result: _10 and _2 come out as
    // _2, _10. Missing numbers are skipped, and the break keeps one name per number.
    for (int n = 0; n < 16; ++n) {
        CString wanted;
        wanted.Format("VEXA_LV0_%s_%d.hdr", first.GetImageRef().GetString(), n);
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (names[i].CompareNoCase(wanted) == 0) {
                out.Add(names[i]);
                break;
            }
        }
    }
    // Compared with the size on entry, so names the caller already had in `out` do not count as a
    // find.
    return out.GetSize() > before ? 1 : 0;
}

int WvL0Slot::Create(CString folder, CString hdrName)
{
    // Runs before the argument test, so a call with an empty name still empties the slot.
    Destroy();
    if (folder.IsEmpty() || hdrName.IsEmpty())
        return 0;
    // The order matters. LoadHdr sets the counts and paths the later calls take as arguments; the
    // bands must exist before the records and planes are read into them; CalcOffsetFixed needs the
    // dark planes and records from LoadAx2, and CalcOffsetCorrect needs its result as well as the
    // planes from LoadPxl. The && chain stops at the first failure and leaves what was loaded
    // until then.
    return LoadHdr(folder, hdrName) && CreateAllSlot(m_nBands, m_nLines, m_nCells) && LoadAux(m_strAuxFile) &&
           LoadAx2(m_strAx2File) && LoadPxl(m_strPxlFile) && CreateOffsetFixed(m_nLines, m_nCells) &&
           CalcOffsetFixed() && CalcOffsetCorrect();
}

int WvL0Slot::Create(CString pxlPath, int bands, int lines, int cells)
{
    m_strPxlFile = pxlPath;
    // Loads the pixel planes alone. No offset planes are made, so Calc refuses a slot built this
    // way.
    return Create(bands, lines, cells) && LoadPxl(pxlPath);
}

int WvL0Slot::Create(int bands, int lines, int cells)
{
    // A zero count returns before Destroy and leaves the existing bands alone; a wrong shape that
    // is not zero is refused later, in CreateAllSlot, when the old bands are already gone.
    if (bands == 0 || lines == 0 || cells == 0)
        return 0;
    Destroy();
    m_nBands = bands;
    m_nLines = lines;
    m_nCells = cells;
    return CreateAllSlot(bands, lines, cells);
}

int WvL0Slot::CreateAllSlot(int bands, int lines, int cells)
{
    if (!IsSlotShape(bands, lines, cells)) {
        WvRCPrintLog("Failed to maxband=%d, maxline=%d, maxcell=%d", bands, lines, cells);
        return 0;
    }
    DestroyAllSlot();
    for (int i = 0; i < bands; ++i) {
        auto band = std::unique_ptr<WvL0Band>(new (std::nothrow) WvL0Band);
        // A band joins m_Bands only once its own Create has succeeded, so the list holds no null
        // or half-made band. After a failure the bands made before it stay in the list.
        if (!band || !band->Create(i, lines, cells))
            return 0;
        m_Bands.push_back(std::move(band));
    }
    return 1;
}

void WvL0Slot::DestroyAllSlot() { m_Bands.clear(); }

void WvL0Slot::Destroy()
{
    DestroyAllSlot();
    DestroyOffsetFixed();
}

int WvL0Slot::LoadHdr(CString folder, CString hdrName)
{
    m_strHdrFile = Join(folder, hdrName);
    // The three files are held against the header before anything is
    // allocated for them.
    if (!m_Hdr.Load(m_strHdrFile) || !m_Hdr.CheckSlotFiles())
        return 0;
    // The header counts the spectral bands and the slot adds two dark ones: 8 becomes 10, with the
    // dark bands at indices 8 and 9.
    m_nBands = m_Hdr.GetMaxBand() + 2;
    m_nLines = m_Hdr.GetMaxLine();
    m_nCells = m_Hdr.GetMaxCell();
    m_strAuxFile = Join(folder, m_Hdr.GetAuxFile());
    m_strAx2File = Join(folder, m_Hdr.GetAx2File());
    m_strPxlFile = Join(folder, m_Hdr.GetPxlFile());
    if (!IsSlotShape(m_nBands, m_nLines, m_nCells)) {
        WvRCPrintLog("Failed to maxband=%d, maxline=%d, maxcell=%d [file=%s]", m_nBands, m_nLines, m_nCells,
                     m_strHdrFile.GetString());
        return 0;
    }
    return 1;
}

int WvL0Slot::LoadAux(CString path) { return m_Aux.Load(path); }

int WvL0Slot::LoadAx2(CString path)
{
    // Keeps m_Bands[8] and m_Bands[9] below within range.
    if (m_nBands < 10 || static_cast<int>(m_Bands.size()) < 10)
        return 0;
    CArray<tagL0HDR_S*> records;
    // Records are stored in the file in band order, the two dark bands last, so this list must
    // follow m_Bands exactly. CSize takes the width first, hence cells before lines.
    for (const auto& band : m_Bands)
        records.Add(band->GetL0Hdr());
    return WvL0Ax2::Load(path, records, m_Bands[8]->GetPxlData(), m_Bands[9]->GetPxlData(),
                         CSize(m_nCells, m_nLines));
}

int WvL0Slot::LoadPxl(CString path)
{
    CArray<WORD*> planes;
    // Stops at 8 because the dark planes come from the ax2 file and not from this one.
    for (int i = 0; i < m_nBands && i < 8; ++i) {
        WvL0Band* band = GetBand(i);
        if (band == nullptr)
            return 0;
        planes.Add(band->GetPxlData());
    }
    return WvL0Pxl::Load(path, planes, CSize(m_nCells, m_nLines));
}

int WvL0Slot::CreateOffsetFixed(int lines, int cells)
{
    DestroyOffsetFixed();
    const int64_t count = int64_t{lines} * cells;
    // The limit is there because the passes over these planes index pixels with int.
    if (lines > 0 && cells > 0 && count <= INT_MAX) {
        m_pOffset = WvRCAllocPlane<float>(static_cast<size_t>(count));
        m_pFixed = WvRCAllocPlane<float>(static_cast<size_t>(count));
    }
    // The two planes exist together or not at all: if one allocation fails the other is released
    // too.
    if (!m_pOffset || !m_pFixed) {
        DestroyOffsetFixed();
        WvRCPrintLog("Can't allocate memory. [Offset, Fixed ]");
        return 0;
    }
    return 1;
}

void WvL0Slot::DestroyOffsetFixed()
{
    m_pOffset.reset();
    m_pFixed.reset();
}

// Maps a line counted from 1 to one of four zones: 1 to 357 give 0, 358 to 715 give 1, 716 to 1073
// give 2, and the rest give 3. Callers with a row index from 0 pass l + 1, so row 357 is the first
// of zone 1. The result indexes the four scales of a band.
unsigned WvL0Slot::CalcZone(int line)
{
    if (line < 358)
        return 0;
    if (line < 716)
        return 1;
    if (line < 1074)
        return 2;
    return 3;
}

int WvL0Slot::GetAllL0Hdr(CArray<tagL0HDR_S*>& records, int spectralOnly)
{
    for (size_t i = 0; i < m_Bands.size(); ++i) {
        if (spectralOnly && i >= 8)
            break;
        if (m_Bands[i])
            records.Add(m_Bands[i]->GetL0Hdr());
    }
    // This is the size of the whole array, including records the caller had put in before the
    // call.
    return static_cast<int>(records.GetSize());
}

WvL0Band* WvL0Slot::GetBand(int band) const
{
    return band >= 0 && band < static_cast<int>(m_Bands.size()) ? m_Bands[static_cast<size_t>(band)].get() : nullptr;
}
