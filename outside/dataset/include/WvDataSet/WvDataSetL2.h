// A level-2 or level-3 product file (L2A, L2B, L2C, L2P, L3, L3P, L2AUX,
// L2TEMP, the SST and PAR grids and the composites).
#pragma once

#include "WvDataSet/WvDataSet.h"

class WvDataSetL2 : public WvDataSet {
    DECLARE_DYNAMIC(WvDataSetL2)
public:
    // `configFolder` holds TALV_color.ini for the product images; may be empty.
    WvDataSetL2(int mode, const CString& configFolder);

    using WvDataSet::CreateDataSet;
    // The level-2 form of the window creation: `copyHeader` nonzero also
    // takes the source's description.
    int CreateDataSet(int kind, int count, const int* ids, int startX, int startY, int width,
                      int height, WvDataSet* source, int copyHeader, const double* fills,
                      const CStringArray* names);
};
