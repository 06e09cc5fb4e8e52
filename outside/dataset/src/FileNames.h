// Product file names and the time texts inside product files.
#pragma once

#include "WvDataSet/WvProductIds.h"

#include <platform/ctime.h>

#include <string>

namespace dataset {

// The level-2 file set's kinds in the order of its four names.
inline constexpr int kLevel2Kinds[4] = {SUBTYPE_L2A, SUBTYPE_L2B, SUBTYPE_L2C, SUBTYPE_L2P};

// "ARDE_VEXA_L2A_GA_20071018050000.he5" (area 0), "..._GA3_..." (area 3);
// the SST and PAR grids are "SST_20071018050000.he5". The time is written
// with the local calendar, as the system names its files. Empty for a kind
// without a level word.
std::string MakeTalvFileName(int kind, int area, CTime time);
// "_GA" for area 0, else "_GA<area>".
std::string AreaText(int area);

// The time a file name carries: the first field (fields are cut at '_',
// '.' and '-') of exactly fourteen digits, read as local time.
bool ParseNameTime(const std::string& fileName, std::string& text, CTime& time);

// Texts of instants inside files: UTC, "YYYY-MM-DD HH:MM:SS".
std::string UtcText(CTime time);
// Also accepts 'T', '.', '/' and '-' between the fields and a trailing "Z".
bool ParseUtcText(const std::string& text, CTime& time);

// Path pieces; both separators are accepted.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);
std::string TitleOf(const std::string& path);  // file name without extension
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace dataset
