// What the level-0 and level-1A header readers share: the sections both
// read the same way, the key read with its "_null_" rule, the radiometry
// lists and the rule for names taken from a header.
#pragma once

#include "platform/afx.h"

#include <initializer_list>

class WvProfile;

namespace rchdr {

// One key with the given default; 1 when it is present (an empty value
// counts as present, "_null_" as missing).
int ReadProfile(WvProfile& profile, const CString& section, const CString& key, const CString& defaultText,
                CString& value);
// Keys that must be present and whose values are not kept.
bool ReadRequired(WvProfile& profile, const char* section, std::initializer_list<const char*> keys);
// The decimal number the text starts with, clamped to int; 0 without one.
int LeadingInt(const CString& text);

// A file name or image reference from a header becomes part of a path in
// the slot folder: it must be one plain name, no folder part. Refusals
// leave the reason, naming the header, in the last error.
bool CheckPlainName(const CString& headerPath, const char* key, const CString& name);

// GENERAL of both levels: INSTRUMENT exactly "VEXA", the image reference
// (a plain name) and the block number, the other keys required.
bool ReadGeneral(WvProfile& profile, const CString& headerPath, CString& imageRef, int& block);
// RADIOMETRY of both levels: both lists emptied, then both keys required.
bool ReadRadiometry(WvProfile& profile, CArray<double>& gain, CArray<double>& offset);
// AUXDATA_FILE_1 and its three category sections: the file name (plain).
bool ReadAuxDataFile(WvProfile& profile, const CString& headerPath, CString& auxFile);
// The plane shape of PIXEL_FILE_1 in both levels: NB_LAYERS, NB_LINES and
// NB_CELLS_PER_LINE kept and held against the slot's fixed dimensions,
// LAYERS, NB_PIXELS_IN_CELL and LINEHEADER32_SIZE required.
bool ReadPixelShape(WvProfile& profile, const CString& headerPath, int& bands, int& lines, int& cells);

// "[" + "%g" of each value joined by "," + "]".
CString FormatList(const CArray<double>& values);

// Logs "Failed to read [<section>] section. [file=<header>]" and returns 0.
int SectionFailed(const char* section, const CString& headerPath);

}  // namespace rchdr
