// Process-wide pieces of the product file editor: its log line, the status
// text of the main window and the active grid window.
#pragma once

#include "platform/cstring.h"

class CMainFrame;
class CWvDataGenView;

inline constexpr const char* kDataGenVersion = "1.2.0-20130308 Beta";
inline constexpr const char* kDataGenBits = "32bit";
inline constexpr const char* kDataGenEdition = "normal version";
inline constexpr const char* kDataGenTitle = "HDF-EOS5 Data Generator";

// "WvDataGen(<pid>)::<text>" in the daily log.
void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text in the main window's message pane, when there is a main window.
void ShowStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The main window while it exists (set by CMainFrame).
CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);
// The view of the active grid window, or null.
CWvDataGenView* GetActiveDataView();
