// The fixed parts of the notification texts that jobs and steps share.
// Each notification is the process name, ": " and a text.
#pragma once

#include "platform/cstring.h"

namespace wvproc {

inline constexpr const char* kProcessStarted = "Process Started";
inline constexpr const char* kFailedWriteImage = "Failed to Write Image -> ";
inline constexpr const char* kFailedLoadImage = "Failed to Load Image -> ";
inline constexpr const char* kFailedAllocate = "Failed to memory allocate -> ";
inline constexpr const char* kFailedCalcData = "Failed to Calculate Data, ";
inline constexpr const char* kFailedCalcParm = "Failed to Calculate Parameter -> ";
inline constexpr const char* kFailedReadParm = "Failed to Read Parameters -> ";
inline constexpr const char* kFailedOpenDataSet = "Failed to Open DataSet -> ";

// name + ": " + text.
CString NamedText(const CString& name, const CString& text);
// Index -1: name + ": " + what + item; else the same with "_" and index + 1
// after the item.
CString ItemText(const CString& name, const char* what, const CString& item, int index);
// "%s, Pixel=(x:%d, y:%d)" after the name.
CString PixelText(const CString& name, const CString& text, int x, int y);
// name + ": " + format whose first integer placeholder ("%d", "%3d", ...)
// shows value. The format is caller text, never handed to printf whole:
// "%%" gives "%", any other placeholder stays as it is written.
CString IndexedText(const CString& name, const CString& format, int value);

}  // namespace wvproc
