// Where the dust code's messages go: as progress lines of the dust step
// that attached itself last (the array class and the table readers know no
// step of their own). With no step attached a line goes nowhere.
#pragma once

class WvProcL2;

// Formats printf-style (into 8192 bytes) and sends the text as a progress
// line of the attached step.
void WvDustLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The step that receives the lines from now on; null detaches.
void WvDustLogAttach(WvProcL2* step);
// Detaches the step if it is the one attached (a step's destructor).
void WvDustLogDetach(WvProcL2* step);
