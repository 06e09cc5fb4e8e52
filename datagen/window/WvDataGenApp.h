// Process-wide pieces of the product file editor: its name and its log line.
#pragma once

inline constexpr const char* kDataGenVersion = "1.2.0-20130308 Beta";
inline constexpr const char* kDataGenBits = "32bit";
inline constexpr const char* kDataGenEdition = "normal version";
inline constexpr const char* kDataGenTitle = "HDF-EOS5 Data Generator";

// "WvDataGen(<pid>)::<text>" in the daily log.
void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
