// Data-set creation, value conversion, reference constants and the copy of
// a colour table into a gradient.
#include "WvCommonObj/WvUICommonObjUtil.h"

#include "WvCommonObj/CGradient.h"
#include "WvDataSet/WvProductIds.h"

#include <WvParm/WvParmColorTable.h>
#include <WvDataSet/WvDataSetL1B.h>
#include <WvDataSet/WvDataSetL2.h>

#include <cstdint>
#include <new>

// The caller owns the result and must expect null for a type other than these two.
WvDataSet* WvUICommonObjUtil::CreateDataSet(CString /*path*/, int mode, int type)
{
    if (type == DATASET_L1B)
        return new WvDataSetL1B(mode);
    if (type == DATASET_L2)
        return new WvDataSetL2(mode, CString());
    return nullptr;
}

// The ids are 0 to count - 1 in a new array that the caller releases with delete[]. Level-1B with
// kind 0 gives the single id 0; with kind 1 it gives 0, 1, 2, 3.
int* WvUICommonObjUtil::CreateProductList(int type, int kind, int& count, int& subType)
{
    struct Row {
        int count, subType;
    };
    // [level-1B or not][kind]
    static constexpr Row kRows[2][2] = {{{2, SUBTYPE_L2_BANDMATH}, {4, SUBTYPE_L2_RGB}},
                                         {{1, SUBTYPE_L1B_BANDMATH}, {4, SUBTYPE_L1B_RGB}}};
    // The kind indexes kRows, so it is checked first. On this path subType keeps the caller's
    // value.
    if (kind != 0 && kind != 1) {
        count = 0;
        return nullptr;
    }
    const Row& row = kRows[type == DATASET_L1B ? 1 : 0][kind];
    count = row.count;
    subType = row.subType;
    int* ids = new int[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i)
        ids[i] = i;
    return ids;
}

int WvUICommonObjUtil::CreateDataSetFile(WvDataSet* target, int type, int subType, int count, int* ids,
                                         WvDataSet* source, double* values, CStringArray* names)
{
    if (target == nullptr || source == nullptr)
        return 0;
    const int x = source->GetStartX(), y = source->GetStartY();
    const int width = source->GetXDim(), height = source->GetYDim();
    if (type == DATASET_L1B)
        return target->CreateDataSet(subType, count, ids, x, y, width, height, source, values, names);
    if (type == DATASET_L2) {
        // The type number is the caller's word about target; the cast checks it, and a mismatch
        // gives 0 instead of a call on the wrong class.
        auto* level2 = dynamic_cast<WvDataSetL2*>(target);
        return level2 == nullptr
                   ? 0
                   : level2->CreateDataSet(subType, count, ids, x, y, width, height, source, 0, values, names);
    }
    return 0;
}

namespace {

template <class T>
float* ToFloats(const void* data, int count)
{
    auto* out = new (std::nothrow) float[static_cast<size_t>(count)];
    if (out == nullptr)
        return nullptr;
    const T* in = static_cast<const T*>(data);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(in[i]);
    return out;
}

}  // namespace

// The flag allocated tells whether the result is a new array. It stays 0 for type 10, where the
// caller's own buffer comes back, and on failure, where the result is null.
float* WvUICommonObjUtil::ConvertFloatData(void* data, int count, int dataType, int& allocated)
{
    allocated = 0;
    if (dataType == 10)
        return static_cast<float*>(data);
    if (data == nullptr || count < 0)
        return nullptr;
    float* out = nullptr;
    switch (dataType) {
    case 1: out = ToFloats<uint32_t>(data, count); break;
    case 4: out = ToFloats<int8_t>(data, count); break;
    case 5: out = ToFloats<uint8_t>(data, count); break;
    default: return nullptr;
    }
    allocated = out != nullptr ? 1 : 0;
    return out;
}

// Must get the same dataType as ConvertFloatData did. For type 10 the pointer is the caller's
// original buffer, so it is left alone.
int WvUICommonObjUtil::ConvertedDataFree(void* p, int dataType)
{
    if (dataType != 10)
        delete[] static_cast<float*>(p);
    return 1;
}

float WvUICommonObjUtil::GetChlConstant(int i)
{
    static constexpr float kValues[3] = {0.1f, 1.0f, 10.0f};
    return i >= 0 && i < 3 ? kValues[i] : -999.0f;
}

float WvUICommonObjUtil::GetTauConstant(int i)
{
    static constexpr float kValues[3] = {0.03f, 0.1f, 0.5f};
    return i >= 0 && i < 3 ? kValues[i] : -999.0f;
}

int WvUICommonObjUtil::CopyScaleColor(WvParmColorTable* table, CGradient* gradient)
{
    const float minimum = table->GetMin(0), maximum = table->GetMax(0);
    while (gradient->GetPegCount() > 0)
        gradient->RemovePeg(gradient->GetPegCount() - 1);
    // A table running from 5 to 5 has no width, so the gradient gets 4 to 5 and the pegs all sit
    // at position 1.
    const bool flat = maximum - minimum == 0.0f;
    if (flat)
        gradient->SetMinMax(maximum - 1.0f, maximum);
    else
        gradient->SetMinMax(minimum, maximum);
    // There are 257 pegs for 256 colours: entry 128 lands at 0.5, and the last colour is used at
    // 255/256 and again at 1, so the gradient is covered up to its end.
    for (int i = 0; i <= 256; ++i) {
        const COLORREF colour = table->GetColor(static_cast<DWORD>(i == 256 ? 255 : i));
        const float position = flat ? 1.0f : static_cast<float>(i) / 256.0f;
        if (position >= 0.0f && position <= 1.0f)
            gradient->AddPeg(colour, position, 0.0f);
    }
    return 1;
}
