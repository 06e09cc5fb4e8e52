// The one body of the programs' "log and show" helpers: the formatted text
// as one tagged line in the daily log ("<tag>(<pid>)::<text>"), then in a
// message box. The text is shown as it stands, never used as a format
// again, so a '%' in a file name is harmless. Each program's helper is a
// one-line wrapper over WVLOG_AND_SHOW_BODY, as its logger is over
// TALVLOG_TAGGED_BODY.
#pragma once

#include "platform/messagebox.h"

#include <cstdarg>

// The box the text goes to: caption and MB_ type; kAfxMessageBox is
// WvUtil::AfxMessageBox's information box, which logs the text once more;
// a null caption with a type is the application's name.
struct WvShownBox {
    const char* caption;
    UINT type;
};
inline constexpr WvShownBox kAfxMessageBox{nullptr, 0};

void WvLogAndShowV(const char* tag, WvShownBox box, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

#define WVLOG_AND_SHOW_BODY(tag, box, format)                   \
    do {                                                        \
        va_list wvlogShowArgs;                                  \
        va_start(wvlogShowArgs, format);                        \
        WvLogAndShowV(tag, box, format, wvlogShowArgs);         \
        va_end(wvlogShowArgs);                                  \
    } while (0)
