// The chlorophyll-a step: L2A_CHL (mg/m3) of the level-2A file from the
// remote-sensing reflectances of the level-2P file, by one of six
// algorithms: fluorescence peak area or height, OC2, OC4 ("OC3G"), the
// 2010 band-ratio power law and YOC.
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2CHL : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2CHL)
public:
    enum { MODE_FLU_AREA, MODE_FLU_DIFF, MODE_OC2, MODE_OC3G, MODE_BAND_RATIO_V2010, MODE_YOC, MODE_COUNT };

    WvProcL2CHL(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // "FLU_AREA" .. "YOC"; empty for any other number.
    static CString GetProcessModeName(int mode);
};
