// The X keyboard's lock indicators, apart from the rest: Xlib's macros
// (None, KeyRelease, ...) must not meet Qt's or ours.
#pragma once

#include "WvCommonCtrl/WvLockIndicators.h"

struct _XDisplay;

namespace wvlocks {
// Caps, Num and Scroll Lock by the indicators' names.
std::array<bool, WvLockIndicators::kLockCount> ReadX11Locks(_XDisplay* display);
}  // namespace wvlocks
