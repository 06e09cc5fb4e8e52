// The daily composite, second step of the level-3 chain: seven products of
// the day's eight hourly L2A files composited pixel by pixel (WvDataTComp,
// by the work record's processing mode) into the day's L3 file, and the
// eight hourly masks merged into one daily mask written to the L3 and the
// L3P file. The work record's product-save flag q enables row q of the
// product table.
//
// An hourly file that does not cover the L3 file's window of the grid, or
// whose product is not float, is refused with a message and left out; a
// product that cannot be created or written, or a mask that cannot be
// written, is reported by name and fails the step (the other products are
// still made). Every composited product is initialised and finalised, also
// when its first or last hour was left out.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/carray.h"

#include <vector>

class WvDataSetL2;

class WvProcL2Daily : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Daily)
public:
    using HourlyList = CTypedPtrList<CPtrList, WvDataSetL2*>;

    WvProcL2Daily(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2Daily() override;

    // 0, nothing stored, unless the list holds exactly eight sets and the
    // window (start, edge) is width x height.
    int Create(int bands, int width, int height, CString parameterFile, HourlyList* hourly, WvDataSetL2* level3,
               WvDataSetL2* l3p, const int start[2], const int edge[2]);

protected:
    // 1 when every selected product and both masks were written.
    int GenerateL2() override;
    // Merges one hourly mask into the daily mask. Returns 1.
    int CompositeMask(int width, int height, unsigned char* daily, const unsigned char* hourly, unsigned char initial);
    // L3 mask, then L3P mask; 1 when both were written.
    int WriteMask(WvDataSetL2* level3, WvDataSetL2* l3p, int start[2], int edge[2], unsigned char* mask);

private:
    enum class Outcome { Written, Failed, Stopped };
    // One hourly file: its mask is read once, when the first product needs
    // it, and merged into the daily mask once (the merge is idempotent).
    struct Hour {
        WvDataSetL2* set = nullptr;  // null: refused
        std::vector<unsigned char> mask;
        int maskRead = 0;  // 0 not yet, 1 read, -1 failed
        bool maskMerged = false;
    };
    // Composites row q of the product table.
    Outcome CompositeProduct(int q, std::vector<Hour>& hours, int* counts, unsigned char* mask);
    // The hourly sets in list order, a refused one without its set after its report.
    std::vector<Hour> CheckedHours();
    // The hour's mask, read on first use; null after the failure's report.
    const unsigned char* HourMask(Hour& hour);

    HourlyList* m_pHourly = nullptr;
    WvDataSetL2* m_pL3 = nullptr;
    WvDataSetL2* m_pL3P = nullptr;
};
