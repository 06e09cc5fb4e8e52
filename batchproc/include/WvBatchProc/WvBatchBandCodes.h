// Band codes of the export and observation-point stages: which images of a
// product file a stage converts. A code is -1 (every band of every file),
// (sub-type << 16) | 0xFFFF (a whole group) or (sub-type << 16) | product id
// (one image of files of that sub-type).
#pragma once

#include "platform/afx.h"

#include <span>

namespace WvBatchBandCodes {

constexpr int kAllBands = -1;
// BuildBandList's answer when no image of the file is selected.
constexpr int kNoBand = -999;

constexpr int GroupCode(int subType) { return (subType << 16) | 0xFFFF; }
constexpr int ItemCode(int subType, int productId) { return (subType << 16) | (productId & 0xFFFF); }

// A run of items: one per band ("Band <n> ..." for n 1..8) or a single one.
struct ItemRun {
    const char* text;  // a per-band run's items read "Band <n> " and the text
    bool perBand;
};

// A group of the option tree, its items in product-id order.
struct Group {
    const char* text;
    int subType;
    std::span<const ItemRun> runs;
};

// The seven groups under "All Bands", in tree order.
std::span<const Group> Groups();
// The item texts of a group, in product-id order.
CStringArray ItemTexts(const Group& group);
// Every code of the tree in tree order: -1, then each group and its items.
CArray<int> TreeCodes();

// Only the list of exactly the one code -1 means every band.
bool IsAllBands(const CArray<int>& codes);

// The selection mask of images with the given product ids (image order) in
// a file of subType: bit i for image i whose item code is in codes; images
// from index 32 on cannot be selected. kNoBand when nothing is selected.
int BandMaskOf(int subType, std::span<const int> productIds, const CArray<int>& codes);

}  // namespace WvBatchBandCodes

// The selection mask of the images of the product file at path for codes,
// or kNoBand when the file has no images, is no product file or has no
// image selected (a file whose matches all lie at index 32 or more
// included: its band list would be empty, and a converter given an empty
// band list would wait for an operator).
int BuildBandList(CString path, const CArray<int>& codes);
