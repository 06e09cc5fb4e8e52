// The bridge lives with the painter, the lowest layer that links Qt; this
// name keeps working for code that includes it from WvUtil.
#pragma once

#include "WvDCPaint/WvQtBridge.h"
