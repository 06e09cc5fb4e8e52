// What the schedule pages share.
#pragma once

#include "WvCommonCtrl/WvDialogKit.h"

class QLineEdit;

namespace schedpage {

// The edit's text as a number of 0..255 (an unsigned byte); false after the
// message when it is not one, with the focus on the edit.
bool ReadByte(QLineEdit* edit, int& value);

}  // namespace schedpage
