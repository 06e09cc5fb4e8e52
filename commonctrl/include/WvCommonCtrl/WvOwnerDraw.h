// The state of an entry that an owner-drawn list or combo draws itself.
#pragma once

#include "platform/wintypes.h"

constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
// The closed combo's own field, not a list entry.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
