/*
 * Colours raw counts with a fixed palette, either for one slot and band picked in the tree or,
 * without a tree item, for one band of all sixteen slots laid out as a 4 by 4 mosaic. Both ways
 * look for the lowest and highest count first and then spread the palette over that range. The
 * header lends the counts, and each successful LoadData is matched by an UnLoadData with the same
 * slot and band. The finished bitmap waits in m_pData until GetData takes it.
 */
#include "WvMask/WvProcLoadingRawDataImage.h"

#include "PaintRows.h"

#include "WvCommonObj/WvUIRawDataHeader.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvUtil.h"

#include <algorithm>
#include <array>
#include <utility>

IMPLEMENT_DYNAMIC(WvProcLoadingRawDataImage, WvProcessGUI)

namespace {

// Slot numbers by table row, top row first. The direction alternates from row to row, so
// consecutive slots touch: 3 lies right above 4, and 7 right above 8.
constexpr int kMosaic[4][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {8, 9, 10, 11}, {15, 14, 13, 12}};

// The palette's anchors (entry, red, green, blue); the channels run
// linearly between them: black, violet, magenta, red (57), orange, yellow
// (102), green (146), cyan (191), blue (235), blue to 254, white.
struct Anchor {
    int entry, red, green, blue;
};
constexpr Anchor kAnchors[] = {{0, 0, 0, 0},       {27, 132, 0, 88},    {52, 255, 0, 14},   {57, 255, 0, 0},
                               {102, 255, 255, 0}, {146, 0, 255, 0},    {191, 0, 255, 255}, {235, 0, 0, 255},
                               {254, 0, 0, 255},   {255, 255, 255, 255}};

std::array<uint32_t, 256> MakePalette()
{
    std::array<uint32_t, 256> palette{};
    for (size_t a = 0; a + 1 < std::size(kAnchors); ++a) {
        const Anchor& p = kAnchors[a];
        const Anchor& q = kAnchors[a + 1];
        // Both ends are included, so a shared anchor is written by two segments, with the same
        // colour each time.
        for (int n = p.entry; n <= q.entry; ++n) {
            const auto channel = [&](int from, int to) {
                // Integer steps between two anchors: for entry 79, between 57 (green 0) and 102
                // (green 255), green is 255 * 22 / 45 = 124.
                return static_cast<uint32_t>(from + (to - from) * (n - p.entry) / (q.entry - p.entry));
            };
            palette[n] = channel(p.red, q.red) << 16 | channel(p.green, q.green) << 8 | channel(p.blue, q.blue);
        }
    }
    return palette;
}

// Filled once during static initialization and only read afterwards, so drawing threads can share
// it without a lock.
const std::array<uint32_t, 256> kPalette = MakePalette();

void PutPalette(unsigned int v, unsigned int lo, unsigned int hi, uint8_t* bgr)
{
    // The table is indexed without a check, so the position must come back as 0 to 255. Red sits
    // in the high byte of the entry, while the bitmap wants blue first.
    const uint32_t colour = kPalette[WvParmColorTable::GetColorIndexFromPos(v, lo, hi)];
    bgr[0] = static_cast<uint8_t>(colour);
    bgr[1] = static_cast<uint8_t>(colour >> 8);
    bgr[2] = static_cast<uint8_t>(colour >> 16);
}

// Range of the counts; lo above hi when there is none.
void Extend(const unsigned int* counts, int columns, int lines, unsigned int& lo, unsigned int& hi)
{
    // The search works on copies that are then merged, so a slot can widen the range gathered so
    // far but never narrow it.
    unsigned int slotLo = lo, slotHi = hi;
    WvUtil::GetMinMax(counts, static_cast<unsigned long>(columns) * static_cast<unsigned long>(lines),
                      WvProcLoadingRawDataImage::kNoCount, slotLo, slotHi);
    lo = std::min(lo, slotLo);
    hi = std::max(hi, slotHi);
}

}  // namespace

WvProcLoadingRawDataImage::WvProcLoadingRawDataImage(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Load L0/L0C/L1A Image";
}

WvProcLoadingRawDataImage::~WvProcLoadingRawDataImage()
{
    DestroyForDeletion();
    delete m_pData;
}

// Keeps the pointers only, so header and item must stay alive until the job is done. The band
// given here serves the mosaic; a single slot is drawn with the item's own band.
void WvProcLoadingRawDataImage::SetData(WvUIRawDataHeader* header, WvRawDataTreeItem* item, int band)
{
    m_pHeader = header;
    m_pItem = item;
    m_nBand = band;
}

WvDCMain* WvProcLoadingRawDataImage::GetData() { return std::exchange(m_pData, nullptr); }

// The index wraps into the palette: 256 gives entry 0 and -1 gives entry 255.
uint32_t WvProcLoadingRawDataImage::PaletteColor(int n) { return kPalette[static_cast<size_t>(n) & 0xFF]; }

// Rows and columns wrap at 4, so row 5, column 0 is slot 7, as in row 1.
int WvProcLoadingRawDataImage::MosaicSlot(int row, int column) { return kMosaic[row & 3][column & 3]; }

int WvProcLoadingRawDataImage::Calculate()
{
    if (m_pHeader == nullptr)
        return 0;
    return m_pItem != nullptr ? DrawSlot() : DrawMosaic();
}

int WvProcLoadingRawDataImage::DrawSlot()
{
    const int slot = m_pItem->GetSlotIndex(), band = m_pItem->GetBandIndex();
    int columns = 0, lines = 0;
    const unsigned int* counts = m_pHeader->LoadData(slot, band, columns, lines);
    if (counts == nullptr)
        return 0;
    unsigned int lo = kNoCount, hi = 0;
    Extend(counts, columns, lines, lo, hi);
    delete m_pData;
    m_pData = wvmask::NewBlackBitmap(columns, lines).release();
    // There is no early return on a missing bitmap: drawn becomes 0 instead, and the counts are
    // still released below.
    const int drawn =
        m_pData != nullptr &&
        wvmask::PaintRows(
            *m_pData, columns, lines, wvmask::ProgressStep(lines, 0.001),
            [&](int n) { SendProgress(static_cast<float>(n) * 100.0f / static_cast<float>(lines)); },
            [&](int c, int r, uint8_t* bgr) { PutPalette(counts[static_cast<size_t>(r) * columns + c], lo, hi, bgr); });
    m_pHeader->UnLoadData(slot, band);
    return drawn;
}

int WvProcLoadingRawDataImage::DrawMosaic()
{
    WvDataSetSlot* set = m_pHeader->GetDataSet();
    // The layout table names slots 0 to 15, so any other number of slots cannot be laid out.
    if (set == nullptr || set->GetSlotCount() != 16)
        return 0;
    // Sized from every slot, so no slot reaches past the bitmap.
    int rowHeight[4] = {0, 0, 0, 0}, width = 0, height = 0;
    // A table row is as wide as its four slots together and as high as its tallest one. The bitmap
    // takes the widest row and the sum of the heights: rows 100, 100, 120 and 100 lines high make
    // 420.
    for (int t = 0; t < 4; ++t) {
        int rowWidth = 0;
        for (int k = 0; k < 4; ++k) {
            rowWidth += std::max(0, set->GetColumnCount(kMosaic[t][k]));
            rowHeight[t] = std::max(rowHeight[t], set->GetLineCount(kMosaic[t][k]));
        }
        width = std::max(width, rowWidth);
        height += rowHeight[t];
    }
    unsigned int lo = kNoCount, hi = 0;
    // A first pass finds one range for all slots, so that the same count has the same colour
    // across the whole mosaic. Each slot is released before the next is loaded.
    for (int s = 0; s < 16; ++s) {
        int columns = 0, lines = 0;
        if (const unsigned int* counts = m_pHeader->LoadData(s, m_nBand, columns, lines)) {
            Extend(counts, columns, lines, lo, hi);
            m_pHeader->UnLoadData(s, m_nBand);
        }
    }
    delete m_pData;
    m_pData = wvmask::NewBlackBitmap(width, height).release();
    if (m_pData == nullptr)
        return 0;
    const int padded = WvMemDCBitmapWidth(width);
    auto* bits = static_cast<uint8_t*>(m_pData->GetDIBits(padded, height, FALSE));
    if (bits == nullptr)
        return 0;
    const size_t stride = static_cast<size_t>(padded) * 3;
    int base = 0;  // bitmap rows, from the bottom, of the table rows drawn
    // Bitmap row 0 is at the bottom, so the last table row is drawn first and base climbs from
    // there.
    for (int t = 3; t >= 0; --t) {
        int x = 0;
        for (int k = 0; k < 4; ++k) {
            const int slot = kMosaic[t][k];
            int columns = 0, lines = 0;
            const unsigned int* counts = m_pHeader->LoadData(slot, m_nBand, columns, lines);
            if (counts == nullptr)
                continue;
            // Sizes the header gave for the layout bound every write.
            const int drawLines = std::min(lines, rowHeight[t]);
            // The lower bound covers a slot that starts beyond the edge. With width 100, a slot of
            // 30 columns at x = 90 draws 10 and moves x to 120, and the next one would get -20
            // without it.
            const int drawColumns = std::max(0, std::min(columns, width - x));
            // Each n writes a bitmap row of its own, so the chunks can run side by side in any
            // order.
            platform::ForEachChunk(drawLines, 64, [&](int64_t first, int64_t last) {
                for (int64_t n = first; n < last; ++n) {
                    const unsigned int* in = counts + static_cast<size_t>(lines - 1 - n) * columns;
                    uint8_t* out = bits + static_cast<size_t>(base + n) * stride + static_cast<size_t>(x) * 3;
                    for (int c = 0; c < drawColumns; ++c)
                        PutPalette(in[c], lo, hi, out + 3 * c);
                }
            });
            m_pHeader->UnLoadData(slot, m_nBand);
            x += columns;
            // Sixteen slots count 6.25 percent each: the second slot of the second row drawn (t =
            // 2, k = 1) reports 25 + 12.5 = 37.5.
            SendProgress(static_cast<float>(3 - t) * 25.0f + static_cast<float>(k + 1) * 6.25f);
        }
        base += rowHeight[t];
    }
    // The pointer in bits must not be used once FreeDIBits has run, so this follows the last
    // write.
    m_pData->UpdateDC();
    m_pData->FreeDIBits();
    // Sent separately because a slot without counts reports nothing, and the last one may be such
    // a slot.
    SendProgress(100.0f);
    return 1;
}
