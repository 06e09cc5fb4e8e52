// "File Information" of the wizards' file lists.
#pragma once

#include "platform/cstring.h"

// The product file's description in a modal property dialog titled
// "File Information - <name>"; 0, showing nothing, when it cannot be read.
int ShowFileInformation(CString path);
