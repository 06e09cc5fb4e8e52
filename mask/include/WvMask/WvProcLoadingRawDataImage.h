// Draws level-0 or level-1A slot counts of one band through a built-in
// 256-colour palette, stretched over the counts' range: one slot, or the
// 16 slots of an observation as a 4 x 4 mosaic.
//
// Mosaic table, by table row from the top, left to right:
//   0 1 2 3 / 7 6 5 4 / 8 9 10 11 / 15 14 13 12.
// A table row is as high as its tallest slot and the mosaic as wide as its
// widest table row; a slot lower than its row sits at the row's bottom, and
// a slot that does not load leaves no gap.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include <cstdint>

class WvDCMain;
class WvRawDataTreeItem;
class WvUIRawDataHeader;

class WvProcLoadingRawDataImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcLoadingRawDataImage)
public:
    explicit WvProcLoadingRawDataImage(WvWorkStatOwner* owner);
    ~WvProcLoadingRawDataImage() override;

    // A null item draws the mosaic of the band; an item draws its own slot
    // and band.
    void SetData(WvUIRawDataHeader* header, WvRawDataTreeItem* item, int band);
    WvDCMain* GetData();

    // Colour n of the palette, blue in the low byte, red in the high one.
    static uint32_t PaletteColor(int n);
    // The slot at a place of the mosaic table.
    static int MosaicSlot(int row, int column);

    // The value no count can have: it takes no part in the range.
    static constexpr unsigned int kNoCount = 0xFFFFFFFFu;

protected:
    int Calculate() override;

private:
    int DrawSlot();
    int DrawMosaic();

    WvUIRawDataHeader* m_pHeader = nullptr;
    WvRawDataTreeItem* m_pItem = nullptr;
    int m_nBand = 0;
    WvDCMain* m_pData = nullptr;
};
