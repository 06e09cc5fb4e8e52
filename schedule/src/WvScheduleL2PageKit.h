// What the schedule pages share.
#pragma once

#include "WvCommonCtrl/WvDialogKit.h"

#include <QString>

namespace schedpage {

constexpr const char* kNoByte = "Please enter an integer between 0 and 255.";

// The text as a number of 0..255 (an unsigned byte), blanks around it
// allowed; false when it is not one.
bool IsByte(const QString& text, int& value);

}  // namespace schedpage
