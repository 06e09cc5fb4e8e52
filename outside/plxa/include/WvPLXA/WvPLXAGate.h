// The entry points of the alternative atmospheric correction ("PLXA"):
// Create prepares the output model, Run corrects the observation into it,
// CopyLw and CopyBitmask hand a window of its water-leaving radiance and
// bit mask to the caller. Results are nonzero on success.
//
// The correction algorithm itself is not part of this system. The library
// holds no algorithm: Create and Run say so through the log callback and
// return 0, so a caller fails cleanly instead of producing invented values.
// The callbacks are called on the caller's thread while Create or Run runs.
#pragma once

#include "WvPLXA/WvHdfEos.h"
#include "WvPLXA/WvScaleOffset.h"

#include <platform/afx.h>
#include <platform/geometry.h>

struct tagHDFPROJ_S;
class WvDataSetL2;

namespace plxa {

using LogCallback = void (*)(const char* text);
using StopCallback = int (*)();

// What Create and Run report when no algorithm is installed.
inline constexpr char kNoAlgorithm[] = "No PLXA correction algorithm is installed.";

class WvPLXAGate {
public:
    static int Create(const CString& configFile, const CString& outputFile, WvHdfEos& output,
                      const tagHDFPROJ_S& projection, CSize size, LogCallback log, StopCallback stop);
    static int Run(const CString& configFile, const CString& configFolder, WvHdfEos& input, WvDataSetL2* l2p,
                   WvHdfEos& output, const WvScaleOffset& scaleOffset);
    // `count` values of band `band` (or mask bytes) of the window at
    // `origin` of `size`; count must be size.cx x size.cy.
    static int CopyLw(WvHdfEos& output, int band, float* buffer, int count, CPoint origin, CSize size);
    static int CopyBitmask(WvHdfEos& output, unsigned char* mask, int count, CPoint origin, CSize size);
};

}  // namespace plxa
