/*
 * Fixes the images each product sub-type can hold and turns lists of band codes into image masks.
 * Product ids are not written in the tables: an id is the place an item gets when its group's runs
 * are expanded, and a per-band run takes eight places. ItemTexts does that expansion and TreeCodes
 * counts its result, so texts and codes stay in step. BuildBandList reads a file's product ids and
 * sub-type, and BandMaskOf looks up their item codes in the list.
 */
#include "WvBatchProc/WvBatchBandCodes.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvUtil/WvUtil.h"

#include <vector>

namespace WvBatchBandCodes {
namespace {

constexpr int kBands = 8;

constexpr ItemRun kL1B[] = {{"Image Pixel Values", true}};
// The order is the numbering: LW has ids 0 to 7, NLW 8 to 15, KD490 is 16 and Mask 26. Moving or
// inserting a run shifts the later ids, and saved codes would then select other images.
constexpr ItemRun kL2A[] = {
    {"LW Image Pixel Values", true},   {"NLW Image Pixel Values", true},
    {"KD490 Image Pixel Values", false},       {"CDOM Image Pixel Values", false},
    {"CHL Image Pixel Values", false},         {"RI Image Pixel Values", false},
    {"TSS Image Pixel Values", false},         {"VIS Image Pixel Values", false},
    {"DUST AOT Image Pixel Values", false},    {"DUST FMF Image Pixel Values", false},
    {"LAND NDVI Image Pixel Values", false},   {"LAND EVI Image Pixel Values", false},
    {"Mask Image Pixel Values", false},
};
constexpr ItemRun kL2B[] = {
    {"A Image Pixel Values", true},      {"A PHYTO Image Pixel Values", true},
    {"A SEDI Image Pixel Values", true}, {"A CDOM Image Pixel Values", true},
    {"BB Image Pixel Values", true},     {"Mask Image Pixel Values", false},
};
constexpr ItemRun kL2C[] = {
    {"Rayleigh Corrected Reflectance Image Pixel Values", true},
    {"Mask Image Pixel Values", false},
};
constexpr ItemRun kL2P[] = {
    {"RRS Image Pixel Values", true}, {"BF Image Pixel Values", true},
    {"Longitude Image Pixel Values", false},  {"Latitude Image Pixel Values", false},
    {"Landmask Image Pixel Values", false},   {"PHV Image Pixel Values", false},
    {"THV Image Pixel Values", false},        {"SOLA Image Pixel Values", false},
    {"SOLZ Image Pixel Values", false},       {"COSSZ Image Pixel Values", false},
    {"Mask Image Pixel Values", false},
};
// Band 4 NLW is one item with id 4; marked per band it would expand to eight and shift the ids
// after it.
constexpr ItemRun kL3[] = {
    {"CDOM Image Pixel Values", false},         {"CHL Image Pixel Values", false},
    {"FGI Image Pixel Values", false},          {"KD490 Image Pixel Values", false},
    {"Band 4 NLW Image Pixel Values", false},   {"GPP Image Pixel Values", false},
    {"NPP Image Pixel Values", false},          {"RI Image Pixel Values", false},
    {"TSS Image Pixel Values", false},          {"VIS Image Pixel Values", false},
    {"WQL Image Pixel Values", false},          {"Mask Image Pixel Values", false},
};
constexpr ItemRun kL3P[] = {
    {"SST Image Pixel Values", false}, {"PAR Image Pixel Values", false},
    {"DL Image Pixel Values", false},  {"Mask Image Pixel Values", false},
};

// Sub-types do not follow the tree order (L2P is 8, L3 after it is 7), so codes are built from
// subType, not from the position here.
constexpr Group kGroups[] = {
    {"L1B", 1, kL1B}, {"L2A", 4, kL2A}, {"L2B", 5, kL2B}, {"L2C", 6, kL2C},
    {"L2P", 8, kL2P}, {"L3", 7, kL3},   {"L3P", 9, kL3P},
};

}  // namespace

std::span<const Group> Groups()
{
    return kGroups;
}

CStringArray ItemTexts(const Group& group)
{
    CStringArray texts;
    for (const ItemRun& run : group.runs) {
        if (!run.perBand) {
            texts.Add(run.text);
            continue;
        }
        for (int n = 1; n <= kBands; ++n) {
            CString text;
            text.Format("Band %d %s", n, run.text);
            texts.Add(text);
        }
    }
    return texts;
}

// For L1B, sub-type 1, this adds 131071 for the group, then 65536 to 65543 for its eight bands.
CArray<int> TreeCodes()
{
    CArray<int> codes;
    codes.Add(kAllBands);
    for (const Group& group : kGroups) {
        codes.Add(GroupCode(group.subType));
        const INT_PTR count = ItemTexts(group).GetSize();
        for (INT_PTR id = 0; id < count; ++id)
            codes.Add(ItemCode(group.subType, static_cast<int>(id)));
    }
    return codes;
}

bool IsAllBands(const CArray<int>& codes)
{
    return codes.GetSize() == 1 && codes[0] == kAllBands;
}

// Group codes and -1 are not expanded here. With sub-type 4, ids {16, 18} and the code 262162 (4 *
// 65536 + 18), image 1 matches and the mask is 2.
int BandMaskOf(int subType, std::span<const int> productIds, const CArray<int>& codes)
{
    int32_t mask = 0;
    for (size_t i = 0; i < productIds.size(); ++i)
        if (WvUtil::Find(codes, ItemCode(subType, productIds[i])) >= 0)
            WvUtil::SetBitFlag(&mask, static_cast<int>(i), 1);
    // Bit 31 makes a mask negative, so callers compare with kNoBand instead of testing the sign.
    return mask != 0 ? mask : kNoBand;
}

}  // namespace WvBatchBandCodes

int BuildBandList(CString path, const CArray<int>& codes)
{
    CArray<int, const int&> ids;
    if (!WvObjectHDFMeta::GetAllProductIndex(path, ids) || ids.GetSize() == 0)
        return WvBatchBandCodes::kNoBand;
    const int subType = WvDataSetUtil::ReadDataSetTypeSub(path);
    if (subType <= 0)
        return WvBatchBandCodes::kNoBand;
    // The order of ids is kept, because the position becomes the bit number.
    std::vector<int> productIds(ids.GetData(), ids.GetData() + ids.GetSize());
    return WvBatchBandCodes::BandMaskOf(subType, productIds, codes);
}
