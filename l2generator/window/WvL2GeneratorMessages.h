// The generator's own messages: the daily log with the program's tag, and
// for errors also a message box (on the standard error when no window
// shows boxes, as in the unattended runs).
#pragma once

#include "platform/cstring.h"

#include <initializer_list>

class WvL2GeneratorEngine;

void LogText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Settles the sets of outputs that killed runs were putting in place in
// folder, each line of what was done in the daily log, and through the
// engine's run log (window, standard output of the unattended runs) when
// one is given.
void SettleKilledRuns(const CString& folder, WvL2GeneratorEngine* engine = nullptr);

// The output folder must be there and writable before a run makes files;
// 1, or 0 after the error is shown. A set of outputs that a killed run was
// putting in place there is settled first.
int CheckOutputFolder(const CString& folder, WvL2GeneratorEngine* engine = nullptr);
// That error's text; empty when the folder is fine.
CString OutputFolderFault(const CString& folder);
// None of the named outputs may be in the folder yet: a run that makes new
// files never replaces products already made. 1, or 0 after the error. A
// killed run's set is settled first, as above.
int CheckNewOutputs(const CString& folder, std::initializer_list<CString> names,
                    WvL2GeneratorEngine* engine = nullptr);
