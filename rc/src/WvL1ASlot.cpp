/*
 * Holds the bands of one slot as float pixel planes and moves them between memory and a set of
 * four files: pxl, aux, ax2 and hdr. The bands are made either to match an L0 slot or in the one
 * fixed shape, and they must exist before LoadPxl can fill them or Save can write them. LoadHdr
 * only takes the shape and the file paths from a header; it makes no bands. Save builds the four
 * files from this slot, its L0 slot and a conversion table, and puts them in place as one set.
 */
#include "WvRC/WvL1ASlot.h"

#include "WriteAll.h"
#include "WvRC/WvL0Slot.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvRC.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvUtil.h"
#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <cerrno>
#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {

CString JoinPath(const CString& folder, const CString& name) { return folder + "/" + name; }

}  // namespace

int WvL1ASlot::Create(WvL0Slot& l0)
{
    // Tested before Destroy, so an empty L0 slot leaves this one as it was.
    if (l0.GetMaxBand() == 0 || l0.GetMaxLine() == 0 || l0.GetMaxCell() == 0)
        return 0;
    Destroy();
    m_nBands = l0.GetMaxBand();
    m_nLines = l0.GetMaxLine();
    m_nCells = l0.GetMaxCell();
    return CreateAllSlot(l0);
}

int WvL1ASlot::CreateAllSlot(WvL0Slot& l0)
{
    DestroyAllSlot();
    for (int i = 0; i < l0.GetMaxBand(); ++i) {
        const WvL0Band* source = l0.GetBand(i);
        if (source == nullptr) {
            // A missing L0 band still takes an entry, a null one, so that an index into m_Bands
            // stays the band number.
            m_Bands.emplace_back();
            continue;
        }
        // A failed allocation gives null here instead of an exception. On a return of 0 the bands
        // made so far stay in m_Bands.
        auto band = std::unique_ptr<WvL1ABand>(new (std::nothrow) WvL1ABand);
        if (!band || !band->Create(source->GetCurBand(), source->GetMaxLine(), source->GetMaxCell(),
                                   source->GetL0Hdr()))
            return 0;
        m_Bands.push_back(std::move(band));
    }
    return 1;
}

int WvL1ASlot::Create(int bands, int lines, int cells)
{
    // Catches zero only. Other wrong shapes, negative ones included, are refused by CreateAllSlot,
    // after the counts have been stored.
    if (bands == 0 || lines == 0 || cells == 0)
        return 0;
    Destroy();
    m_nBands = bands;
    m_nLines = lines;
    m_nCells = cells;
    return CreateAllSlot(bands, lines, cells);
}

int WvL1ASlot::CreateAllSlot(int bands, int lines, int cells)
{
    if (bands != WvImager::kSlotBands || lines != WvImager::kSlotLines || cells != WvImager::kSlotCells) {
        WvRCPrintLog("Failed to maxband=%d, maxline=%d, maxcell=%d", bands, lines, cells);
        return 0;
    }
    DestroyAllSlot();
    for (int i = 0; i < bands; ++i) {
        auto band = std::unique_ptr<WvL1ABand>(new (std::nothrow) WvL1ABand);
        if (!band || !band->Create(i, lines, cells, nullptr))
            return 0;
        m_Bands.push_back(std::move(band));
    }
    return 1;
}

int WvL1ASlot::Create(CString pxlPath, const WvL1AConvTable& table, int bands, int lines, int cells)
{
    m_strPxlFile = pxlPath;
    // The order matters: LoadPxl collects the pixel buffers of bands that Create has just made.
    return Create(bands, lines, cells) && LoadPxl(pxlPath, table);
}

void WvL1ASlot::DestroyAllSlot() { m_Bands.clear(); }

// Null means either a number out of range or an entry left empty by CreateAllSlot, so callers test
// the result. The slot keeps ownership.
WvL1ABand* WvL1ASlot::GetBand(int band) const
{
    return band >= 0 && band < static_cast<int>(m_Bands.size()) ? m_Bands[static_cast<size_t>(band)].get() : nullptr;
}

int WvL1ASlot::Save(CString folder, WvL0Slot& l0, const WvL1AConvTable& table)
{
    // The size of m_Bands is compared too, because LoadHdr sets m_nBands without making any band.
    if (m_nBands != WvImager::kSlotBands || l0.GetMaxBand() != m_nBands ||
        static_cast<int>(m_Bands.size()) != m_nBands) {
        WvRCPrintLog("Failed to L1A save. [file=%s]", folder.GetString());
        return 0;
    }
    // The indexes below rely on the order in which Files returns the paths, which is not the order
    // of writing.
    const std::vector<CString> files = Files(folder, l0);
    m_strPxlFile = files[0];
    m_strAuxFile = files[1];
    m_strAx2File = files[2];
    m_strHdrFile = files[3];

    CArray<tagL0HDR_S*> records;
    l0.GetAllL0Hdr(records, 0);
    std::string ax2;
    CArray<WvL0Band*> l0Bands;
    CArray<WvL1ABand*> l1aBands;
    for (int i = 0; i < m_nBands && i < 8; ++i) {
        // A band missing on either side is left out of both lists, so entries at the same position
        // always belong to the same band. Bands from 8 up are not written to the pixel file.
        if (l0.GetBand(i) != nullptr && GetBand(i) != nullptr) {
            l0Bands.Add(l0.GetBand(i));
            l1aBands.Add(GetBand(i));
        }
    }
    // The four files are one set: each is staged whole, in the order they
    // are written, and all are put in place together, under new names
    // only, so a failed slot leaves nothing of itself and touches no file
    // that was there.
    WvL1AHdr hdr;
    std::string text;
    // Holds a reference to the slot's own path member, so those members must not change until the
    // loop is done.
    struct Part {
        const char* kind;
        const CString& path;
        // 0, an errno value, or kLogged when the writer named its reason.
        std::function<int(int fd)> write;
    };
    constexpr int kLogged = -1;
    const auto all = [](int fd, const void* data, size_t bytes) {
        // Cleared first so that an old value is not reported. If the write fails and errno is
        // still 0, EIO stands in, since 0 would read as success.
        errno = 0;
        return WriteAll(fd, data, bytes) ? 0 : errno != 0 ? errno : EIO;
    };
    const Part parts[] = {
        {"aux", m_strAuxFile, [&](int fd) { return all(fd, l0.GetAux().GetData(), WvL1AAux::kSize); }},
        {"ax2", m_strAx2File,
         [&](int fd) { return WvL1AAx2::Bytes(records, ax2) ? all(fd, ax2.data(), ax2.size()) : EINVAL; }},
        {"pxl", m_strPxlFile,
         [&](int fd) {
             // WvL1APxl::Write returns nonzero for success while a Part returns 0 for it, hence
             // the swap.
             return WvL1APxl::Write(fd, m_strPxlFile, l0Bands, l1aBands, table, CSize(m_nCells, m_nLines)) ? 0
                                                                                                         : kLogged;
         }},
        {"hdr", m_strHdrFile,
         [&](int fd) {
             return !hdr.Text(l0.GetHdr().GetImageRef(), l0.GetHdr().GetImageRefBlock(), CSize(m_nCells, m_nLines),
                              text)
                        ? kLogged
                        : all(fd, text.data(), text.size());
         }},
    };
    platform::AtomicWriteOptions fresh;
    fresh.replace = false;
    // Held by pointer so that a StagedFile keeps its address while the vector grows; the set is
    // given references to them.
    std::vector<std::unique_ptr<platform::StagedFile>> staged;
    // Declared after staged, so it is destroyed before the files it was given.
    platform::CommitSet set;
    int error = 0;
    for (const Part& part : parts) {
        staged.push_back(std::make_unique<platform::StagedFile>(part.path.str(), fresh));
        platform::StagedFile& file = *staged.back();
        if ((error = file.Error()) != 0) {
            WvRCPrintLog("Failed to open %s file. [file=%s] %s", part.kind, part.path.GetString(),
                         platform::WriteFailureReason(part.path.str(), error).c_str());
            break;
        }
        if ((error = part.write(file.Descriptor())) != 0) {
            if (error != kLogged)
                WvRCPrintLog("Failed to write %s file. [file=%s] %s", part.kind, part.path.GetString(),
                             std::strerror(error));
            break;
        }
        // Reached only when the part is written in full. A break above leaves error nonzero,
        // kLogged included, which skips Commit.
        set.Add(file);
    }
    if (error == 0 && (error = set.Commit()) != 0) {
        const std::string& failed = set.FailedTarget();
        WvRCPrintLog("Failed to put the slot's files in place. [file=%s] %s", failed.c_str(),
                     platform::WriteFailureReason(failed, error).c_str());
    }
    if (error != 0) {
        WvRCPrintLog("Failed to L1A save. [file=%s]", folder.GetString());
        return 0;
    }
    return 1;
}

std::vector<CString> WvL1ASlot::Files(CString folder, const WvL0Slot& l0)
{
    const CString stem = JoinPath(folder, "VEXA_1A_" + l0.GetHdr().GetImageRefBlockString());
    return {stem + ".pxl", stem + ".aux", stem + ".ax2", stem + ".hdr"};
}

int WvL1ASlot::LoadHdr(CString folder, CString hdrName)
{
    m_strHdrFile = JoinPath(folder, hdrName);
    if (!m_Hdr.Load(m_strHdrFile))
        return 0;
    // The header counts only the stored layers and the slot has two bands more: 8 layers give 10
    // bands. LoadPxl fills the first eight.
    m_nBands = m_Hdr.GetMaxBand() + 2;
    m_nLines = m_Hdr.GetMaxLine();
    m_nCells = m_Hdr.GetMaxCell();
    m_strAuxFile = JoinPath(folder, m_Hdr.GetAuxFile());
    m_strAx2File = JoinPath(folder, m_Hdr.GetAx2File());
    m_strPxlFile = JoinPath(folder, m_Hdr.GetPxlFile());
    if (m_nBands != WvImager::kSlotBands || m_nLines != WvImager::kSlotLines || m_nCells != WvImager::kSlotCells) {
        WvRCPrintLog("Failed to maxband=%d, maxline=%d, maxcell=%d [file=%s]", m_nBands, m_nLines, m_nCells,
                     m_strHdrFile.GetString());
        return 0;
    }
    return 1;
}

int WvL1ASlot::LoadPxl(CString path, const WvL1AConvTable& table)
{
    CArray<float*> planes;
    for (int i = 0; i < m_nBands && i < 8; ++i) {
        WvL1ABand* band = GetBand(i);
        if (band == nullptr)
            return 0;
        planes.Add(band->GetPxlData());
    }
    // CSize takes the width first, so cells come before lines. The planes are the bands' own
    // buffers.
    return WvL1APxl::Load(path, planes, CSize(m_nCells, m_nLines), table);
}

int WvL1ASlot::LoadAux(CString path) { return m_Aux.Load(path); }

int WvL1ASlot::LoadAx2(CString) { return 1; }

int WvL1ASlot::FindL1APxlFile(CString folder, CStringArray& out)
{
    if (folder.IsEmpty())
        return 0;
    CStringArray names;
    // 33 is the shortest full name: 8 for "VEXA_1A_", 19 for the reference, 1 for "_", 1 for a
    // one-digit block and 4 for ".pxl". The first name found decides the reference, and files of
    // other references are ignored.
    if (WvUtil::FindFile(JoinPath(folder, "VEXA_1A_*.pxl"), nullptr, &names) == 0 || names[0].GetLength() < 33) {
        WvRCPrintLog("Can not find VEXA_1A_*.pxl file.");
        return 0;
    }
    const CString ref = names[0].Mid(8, 19);
    // The list may arrive with entries in it; only what this call adds counts as success.
    const INT_PTR before = out.GetSize();
    // Asking for blocks 0 to 15 in turn gives them in numeric order, whatever order the search
    // returned. A missing block is passed over.
    for (int n = 0; n < 16; ++n) {
        CString wanted;
        wanted.Format("VEXA_1A_%s_%d.pxl", ref.GetString(), n);
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (names[i].CompareNoCase(wanted) == 0) {
                out.Add(names[i]);
                break;
            }
        }
    }
    return out.GetSize() > before ? 1 : 0;
}

int WvL1ASlot::GetMinMax(double& minimum, double& maximum) const
{
    // Without pixel data these stay, so minimum > maximum marks an empty result. DBL_MIN would not
    // do for the maximum, as it is the smallest positive normal value. A NaN fails both
    // comparisons and is skipped.
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    for (int i = 0; i < static_cast<int>(m_Bands.size()) && i < 8; ++i) {
        const WvL1ABand* band = GetBand(i);
        if (band == nullptr || band->GetPxlData() == nullptr)
            continue;
        const float* values = band->GetPxlData();
        for (int j = 0; j < band->GetPxlDataLen(); ++j) {
            const double v = values[j];
            minimum = v < minimum ? v : minimum;
            maximum = v > maximum ? v : maximum;
        }
    }
    return 1;
}
