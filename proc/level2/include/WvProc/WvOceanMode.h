// An ocean-colour mode as data: what it reads, the per-pixel rule, and the
// texts it leaves (the centre-pixel trace, the product attributes). The
// step frame (WvProcL2Ocean) does the rest the same way for every mode:
//
//   float Oc4(const float* k, const float* const* band, int64_t p, float fill)
//   {
//       return ocean::ChlOC4(k, band[0][p], band[1][p], band[2][p], fill);
//   }
//   const OceanMode kModes[] = {
//       {"OC3G", OceanInput::Rrs, 3, {1, 2, 3}, &Oc4Coefficients,
//        "[c0]=%f [c1]=%f [c2]=%f [c3]=%f [c4]=%f [Rrs2]=%f [Rrs3]=%f [Rrs4]=%f", 0,
//        "OC4V4", "[c0]=%f\t[c1]=%f\t[c2]=%f\t[c3]=%f\t[c4]=%f", &OceanChunkOf<Oc4>},
//   };
#pragma once

#include "platform/cstring.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

class WvDataParm;

namespace wvproc {

inline constexpr int kOceanBands = 8;         // inputs of one mode at the most
inline constexpr int kOceanCoefficients = 8;  // coefficients of one mode at the most

// The buffers of a mode's pixel loop, over the window.
struct OceanPixels {
    const unsigned char* mask = nullptr;
    const float* band[kOceanBands] = {};  // the mode's inputs in the row's order
    float* product = nullptr;
    float fill = 0.0f;
};

// A pixel's value from the mode's coefficients and its inputs; the mask is
// the frame's test.
using OceanRule = float (*)(const float* k, const float* const* band, int64_t p, float fill);

// product[begin, end) of one chunk.
using OceanChunk = void (*)(const float* coefficients, const OceanPixels& pixels, int64_t begin, int64_t end);

// The chunk loop of one rule, the rule inlined. Coefficients and buffer
// addresses are copied first, so that the compiler knows the product
// writes leave them alone.
template <OceanRule Rule>
void OceanChunkOf(const float* coefficients, const OceanPixels& pixels, int64_t begin, int64_t end)
{
    float k[kOceanCoefficients];
    std::copy_n(coefficients, kOceanCoefficients, k);
    const float* band[kOceanBands];
    std::copy_n(pixels.band, kOceanBands, band);
    const unsigned char* const mask = pixels.mask;
    float* const product = pixels.product;
    const float fill = pixels.fill;
    for (int64_t p = begin; p < end; ++p)
        product[p] = mask[p] != 0 ? fill : Rule(k, band, p, fill);
}

enum class OceanInput {
    Rrs,      // remote-sensing reflectance of the level-2P file, "L2P_RRS_<band + 1>"
    Lw,       // water-leaving radiance of the level-2A file, "L2A_LW_<band + 1>"
    Products  // products of other steps, listed by the mode (OceanMode::products)
};

enum class OceanFile { L2A, L2P };

// A product a mode reads; its name in load reports is the table's.
struct OceanProduct {
    OceanFile file;
    int id;
};

struct OceanMode {
    const char* name;  // "OC3G": the mode's name and the suffix of its extra output
    OceanInput input;
    int bandCount;
    int bands[kOceanBands];  // zero-based, in the order the rule reads them
    // Fills values from the step's parameter record; returns how many are
    // the mode's coefficients. Values after those are the rule's own
    // constants (wavelengths), neither traced nor written.
    int (*coefficients)(const WvDataParm& record, float* values);
    // The centre-pixel line after "[ROW]=%d [COL]=%d ": each "%f" takes the
    // next coefficient from traceFirst on, then the inputs.
    const char* trace;
    int traceFirst;
    // The product attributes: algorithm name (null: the mode sets none) and
    // the coefficient text, each "%f" the next coefficient; the count is
    // the number of coefficients.
    const char* algorithm;
    const char* coefficientText;
    OceanChunk chunk;
    // OceanInput::Products: the products read, in the order the rule reads them.
    const OceanProduct* products = nullptr;
    // The last inputs of the rule, which the step computes itself
    // (WvProcL2Ocean::DeriveInputs) before the mask is read; counted in
    // bandCount. Such a mode works in memory: a missing product buffer is
    // reported as an allocation failure.
    int derivedCount = 0;
};

// What all modes of a step share.
struct OceanStep {
    const char* processName;  // "[L2 CHL]"
    int productId;            // of the level-2A file; reports name it as the table does
    const char* tag;          // "CHL", in the result line
    const char* unit;         // of the attributes
    // The step's parameter record on a file, not yet read.
    std::unique_ptr<WvDataParm> (*newRecord)(const CString& file);
    std::span<const OceanMode> modes;
    bool writesFileAttributes = false;  // after the product attributes; else the generator does after the chain
    bool saveNeedsMask = false;         // no save without the mask buffer
    bool releasesBeforeSave = false;    // the inputs freed before the saves
    // One algorithm: its mode runs as the selected one whatever the work
    // record selects, and is saved once, without suffix.
    bool singleMode = false;
};

template <class Record>
std::unique_ptr<WvDataParm> NewOceanRecord(const CString& file)
{
    return std::make_unique<Record>(file, 1);
}

// The record type and the reading of value i of a coefficient getter:
// numbered (float Get(i)) or an array (const float* Get()).
template <class Getter>
struct OceanGetter;
template <class Record, class Index>
struct OceanGetter<float (Record::*)(Index) const> {
    using RecordType = Record;
    template <auto Get>
    static float Value(const Record& record, int i)
    {
        return (record.*Get)(static_cast<Index>(i));
    }
};
template <class Record>
struct OceanGetter<const float* (Record::*)() const> {
    using RecordType = Record;
    template <auto Get>
    static float Value(const Record& record, int i)
    {
        return (record.*Get)()[i];
    }
};

// The first N values of a record's coefficient getter, as a mode's
// coefficient reader: &OceanCoefficients<&WvDataParmTSS::GetMoonCoeff, 2>.
template <auto Get, int N>
int OceanCoefficients(const WvDataParm& record, float* values)
{
    static_assert(N <= kOceanCoefficients);
    using Getter = OceanGetter<decltype(Get)>;
    const auto& typed = static_cast<const typename Getter::RecordType&>(record);
    for (int i = 0; i < N; ++i)
        values[i] = Getter::template Value<Get>(typed, i);
    return N;
}

// The mode's name; empty for a number outside the table.
inline CString OceanModeName(const OceanStep& step, int mode)
{
    return mode >= 0 && static_cast<size_t>(mode) < step.modes.size() ? step.modes[mode].name : "";
}

// product = the mode's chunk loop over count pixels on every usable
// processor, the stop flag read once a chunk; false after a stop.
bool RunOceanPixels(const OceanMode& mode, const float* coefficients, const OceanPixels& pixels, int64_t count);

// text with each "%f" replaced by the next of count values, as "%f" prints them.
CString FillValues(const char* text, const float* values, int count);

}  // namespace wvproc
