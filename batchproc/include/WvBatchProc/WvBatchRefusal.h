// What the batch runner says of a file a stage or a wizard does not take:
// a file of another kind is named as such, a file that cannot be read says
// so and why.
#pragma once

#include "platform/afx.h"

// Why path cannot be read as a product file: it is missing, or an HDF5
// file whose kind does not read (damaged); empty when its kind reads or it
// is no HDF5 file at all.
CString WvBatchUnreadable(const CString& path);

// "This file could not be read: <unreadable>" when unreadable (what
// WvBatchUnreadable said) is not empty, else "This file is not VEXA <what>
// format.", then the path on a line of its own.
CString WvBatchRefusalText(const CString& path, const char* what, const CString& unreadable);
