// The common-controls library's report of a user-facing error: one daily-log
// line "WvCommonCtrl(<pid>)::<text>", then an information box with the text.
#pragma once

// The formatted text is shown as it stands: it is never used as a format
// again, so a '%' in a file name or a library's error text is harmless.
void WvCommonCtrlMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a refusal or a failure: the box has the error icon.
void WvCommonCtrlError(const char* format, ...) __attribute__((format(printf, 1, 2)));
