// The daily composite, second step of the level-3 chain: seven products of
// the day's eight hourly L2A files composited pixel by pixel (WvDataTComp,
// by the work record's processing mode) into the day's L3 file, and the
// eight hourly masks merged into one daily mask written to the L3 and the
// L3P file. The work record's product-save flag q enables row q of the
// product table.
//
// An hourly file that does not cover the L3 file's window of the grid, is
// not of the L3 file's day, or whose own scan time is not the time of its
// name is refused with its reason and fails the step; a product that cannot
// be created or written, or a mask that cannot be written, is reported by
// name and fails the step (the other products are still made). An hour
// whose product or mask cannot be read is skipped (for that product, or
// whole) and named with its reason; the step still succeeds. Every
// composited product is initialised and finalised, also when its first or
// last hour was left out.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/bigblock.h"
#include "platform/carray.h"

#include <memory>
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
    // After the run: the hours skipped, each named with its reason
    // ("hour 03 skipped: ..."), in the order they were met.
    const std::vector<CString>& GetSkippedHours() const { return m_skipped; }

protected:
    // 1 when every selected product and both masks were written.
    int GenerateL2() override;
    // Merges one hourly mask into the daily mask. Returns 1.
    int CompositeMask(int width, int height, unsigned char* daily, const unsigned char* hourly, unsigned char initial);
    // L3 mask, then L3P mask; 1 when both were written.
    int WriteMask(WvDataSetL2* level3, WvDataSetL2* l3p, int start[2], int edge[2], unsigned char* mask);

private:
    // One hourly file: its mask is read with the first product read from
    // it, and merged into the daily mask once.
    struct Hour {
        WvDataSetL2* set = nullptr;  // null: refused
        platform::BigBuffer<unsigned char> mask;
        int maskRead = 0;  // 0 not yet, 1 read, -1 failed
        bool maskMerged = false;
        CString name;  // the hour of its file name, "03"
    };
    struct Fetched {
        bool image = false;
        bool maskFailed = false;  // the mask read with this image failed
        CString reason;           // of the failed read
    };
    // A selected row of the product table; out null when the L3 file
    // cannot take the product.
    struct ProductRow {
        int q;
        float* out;
        float fill;
    };
    struct Read {
        int q;
        int hour;
    };
    struct Composite {
        std::vector<Hour>& hours;
        int* counts;
        unsigned char* mask;
        float* images[2];  // the read k goes into images[k % 2]
        std::vector<ProductRow> rows;
        std::vector<Read> reads;  // every read, in the order the rows take them
    };
    // The hourly sets in list order, a refused one without its set after its report.
    std::vector<Hour> CheckedHours();
    // Reads the hour's product, and its mask when not read yet.
    Fetched Fetch(Hour& hour, int l2aId, float* image) const;
    // Composites and writes the rows; the count of failed rows, -1 after a stop.
    int CompositeAll(Composite& composite);
    // Notes the hour as skipped (for one product, `what`, or whole): the
    // text that names it.
    CString Skip(const Hour& hour, const CString& what, const CString& reason);

    HourlyList* m_pHourly = nullptr;
    WvDataSetL2* m_pL3 = nullptr;
    WvDataSetL2* m_pL3P = nullptr;
    std::vector<CString> m_skipped;
};
