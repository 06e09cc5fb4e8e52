// The fishing-ground index: every pixel of the day gets the number (1 to 4)
// of the first chlorophyll-and-temperature box of the species and month
// that holds its daily chlorophyll (L3) and sea-surface temperature (L3P),
// else the fill value. Processing mode 0 is mackerel, any other squid; the
// month is the L3 scan time's month in universal time.
#pragma once

#include "WvProc/WvProcL2.h"

class WvDataSetL2;

class WvProcL2FGI : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2FGI)
public:
    WvProcL2FGI(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2FGI() override;

    // Stores the sets and the window. 1; 0, nothing stored, unless
    // the window (start, edge) is width x height.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* level3, WvDataSetL2* l3p,
               const int start[2], const int edge[2]);

protected:
    // 1 when the index product was written.
    int GenerateL2() override;

private:
    WvDataSetL2* m_pL3 = nullptr;
    WvDataSetL2* m_pL3P = nullptr;
};
