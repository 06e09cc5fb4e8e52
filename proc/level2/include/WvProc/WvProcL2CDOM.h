// The coloured dissolved organic matter step: L2A_CDOM (/m) of the level-2A
// file from the remote-sensing reflectances of the level-2P file, by a power
// law of one band ratio ("MOON") or a quadratic in the logarithm of a
// combined ratio ("YOC").
#pragma once

#include "WvProc/WvProcL2Ocean.h"

class WvProcL2CDOM : public WvProcL2Ocean {
    DECLARE_DYNAMIC(WvProcL2CDOM)
public:
    enum { MODE_MOON, MODE_YOC, MODE_COUNT };

    WvProcL2CDOM(WvWorkStatOwner* owner, const tagWvParmWork* work);

    // "MOON", "YOC"; empty for any other number.
    static CString GetProcessModeName(int mode);
};
