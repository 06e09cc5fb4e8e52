/*
 * Answers questions about kinds and products from two constant tables: kKinds, and
 * WvProductId::kTable, whose rows each cover a run of consecutive ids. FindProduct and
 * KindProducts expand rows through Make on demand and hand out copies, while FindKind returns a
 * pointer into static storage that nobody has to free.
 */
#include "ProductCatalog.h"

namespace dataset {
namespace {

using WvProductId::MaskOf;
using Family = WvProductId::Row;

constexpr KindInfo kKinds[] = {
    {SUBTYPE_L1B, DATASET_L1B, "L1B", MaskOf(SUBTYPE_L1B)},
    {SUBTYPE_L1B_RGB, DATASET_L1B, "L1B", MaskOf(SUBTYPE_L1B_RGB)},
    {SUBTYPE_L1B_BANDMATH, DATASET_L1B, "L1B", MaskOf(SUBTYPE_L1B_BANDMATH)},
    {SUBTYPE_L2A, DATASET_L2, "L2A", MaskOf(SUBTYPE_L2A)},
    {SUBTYPE_L2B, DATASET_L2, "L2B", MaskOf(SUBTYPE_L2B)},
    {SUBTYPE_L2C, DATASET_L2, "L2C", MaskOf(SUBTYPE_L2C)},
    {SUBTYPE_L3, DATASET_L2, "L3", MaskOf(SUBTYPE_L3)},
    {SUBTYPE_L2P, DATASET_L2, "L2P", MaskOf(SUBTYPE_L2P)},
    {SUBTYPE_L3P, DATASET_L2, "L3P", MaskOf(SUBTYPE_L3P)},
    {SUBTYPE_L2AUX, DATASET_L2, "L2AUX", MaskOf(SUBTYPE_L2AUX)},
    {SUBTYPE_L2_RGB, DATASET_L2, "L2", MaskOf(SUBTYPE_L2_RGB)},
    {SUBTYPE_L2_BANDMATH, DATASET_L2, "L2", MaskOf(SUBTYPE_L2_BANDMATH)},
    {SUBTYPE_L2TEMP, DATASET_L2, "L2TEMP", MaskOf(SUBTYPE_L2TEMP)},
    {SUBTYPE_SST, DATASET_L2, "SST", MaskOf(SUBTYPE_SST)},
    {SUBTYPE_PAR, DATASET_L2, "PAR", MaskOf(SUBTYPE_PAR)},
};

ProductInfo Make(const Family& f, int id)
{
    ProductInfo p;
    p.id = id;
    // Counted from 1 within the row: with firstId 20, id 22 is band "3", which replaces the first
    // "%d" of each name.
    const std::string band = std::to_string(id - f.firstId + 1);
    p.name = f.imageName;
    if (const auto at = p.name.find("%d"); at != std::string::npos) p.name.replace(at, 2, band);
    p.shortName = f.shortName;
    if (const auto at = p.shortName.find("%d"); at != std::string::npos)
        p.shortName.replace(at, 2, band);
    p.dataType = f.dataType;
    p.unit = f.unit;
    p.fill = DefaultFill(f.dataType);
    // A stored 1000000 thus stands for 10.0; other products keep a scale of 1.
    if (f.subType == SUBTYPE_L1B)  // radiance counts of 0.01 mW/m2/um/sr
        p.scale = 1.0e-5f;
    return p;
}

}  // namespace

std::size_t ElementSize(int dataType)
{
    switch (dataType) {
    case kUInt32:
    case kFloat32:
        return 4;
    case kInt8:
    case kUInt8:
        return 1;
    default:
        return 0;
    }
}

// Unknown codes get the float fill, in line with FillValues and ValueAt, which treat them as
// float.
double DefaultFill(int dataType)
{
    switch (dataType) {
    case kUInt32:
        return 0.0;  // a count of 0 is no signal
    case kInt8:
        return -128.0;
    case kUInt8:
        return 255.0;
    default:
        return -999.0;
    }
}

const KindInfo* FindKind(int kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

bool FindProduct(int kind, int id, ProductInfo& info)
{
    for (const auto& f : WvProductId::kTable) {
        // The range excludes its end: firstId 10 with count 3 covers 10, 11 and 12.
        if (f.subType == kind && id >= f.firstId && id < f.firstId + f.count) {
            info = Make(f, id);
            return true;
        }
    }
    return false;
}

// The products follow the table's row order, so ascending ids depend on how its rows are arranged.
// An unknown kind gives an empty list.
std::vector<ProductInfo> KindProducts(int kind)
{
    std::vector<ProductInfo> products;
    for (const auto& f : WvProductId::kTable)
        if (f.subType == kind)
            for (int id = f.firstId; id < f.firstId + f.count; ++id) products.push_back(Make(f, id));
    return products;
}

}  // namespace dataset
