// What every data-set kind holds: its level word, its mask product and, per
// product id, the image (field) name, data type, unit and default fill.
#pragma once

#include "WvDataSet/WvProductIds.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dataset {

enum DataType : int {
    kUInt32 = PRODUCT_UINT32,
    kInt8 = PRODUCT_INT8,
    kUInt8 = PRODUCT_UINT8,
    kFloat32 = PRODUCT_FLOAT32,
};

// Bytes per value; 0 for a code that is not one of ours.
std::size_t ElementSize(int dataType);

// The fill value a product gets unless its creator chooses one.
double DefaultFill(int dataType);

struct ProductInfo {
    int id = -1;
    std::string name;       // the field name, also the colour-table description
    std::string shortName;  // in the names of the files a product gets on its own
    int dataType = kFloat32;
    std::string unit;
    double fill = -999.0;
    float scale = 1.0f;  // physical = stored * scale + offset
    float offset = 0.0f;
};

struct KindInfo {
    int kind;
    int setType;        // 1 level-1B family, 2 level-2/3 family
    const char* level;  // file-name level word, as in ARDE_VEXA_L2A_...
    int maskId;         // product that holds the pixel mask, -1 none
};

const KindInfo* FindKind(int kind);

// The catalogue's product `id` of `kind`; false when the kind has no such id.
bool FindProduct(int kind, int id, ProductInfo& info);

// Every catalogued product of `kind`, by ascending id.
std::vector<ProductInfo> KindProducts(int kind);

}  // namespace dataset
