// The observation points of the observation-point stages and the file that
// lists them: plain text, one observation a line, seven values separated by
// tabs: year, month, day, hour, minute (local time), latitude, longitude.
#pragma once

#include "WvBatchProc/WvBatchStageRun.h"

#include <string_view>
#include <vector>

using WvObserverData = WvBatchObserverPoint;

// Appends the observations of text in line order. A line that does not hold
// the seven values, whose fields are out of range (WvUtil::IsValidTime: a
// day up to 31 in any month, so 31 September is 1 October) or whose
// position is no earth position is skipped.
void ParseObservations(std::string_view text, std::vector<WvObserverData>& records);

// Appends the observations of the file at path: 1 when records holds one at
// least afterwards, else 0 with the message to show: "Observation file is
// empty." (no path), "Could not open file [file:<path>]" or "There is no
// observational information.".
int ReadObservationFile(const CString& path, std::vector<WvObserverData>& records, CString* message);

// The SST or PAR files of a folder by day: "<folder>/<prefix>*.*", keyed by
// the eight characters after the four-character prefix; a later file of a
// day replaces an earlier one. The number of days.
int WvBatchBuildDayIndex(const CString& folder, const char* prefix, std::map<CString, CString>& index);

// Empties every record's files, then gives each path to every record of the
// local hour of the path's first scan time, in record order. Per path: 1
// matched, 0 matched no record, -1 its scan time could not be read.
std::vector<int> WvBatchMatchObservations(std::vector<WvObserverData>& records, const std::vector<CString>& paths);
