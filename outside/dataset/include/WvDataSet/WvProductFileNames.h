// The names a run gives its product files: the level-2 files of a level-1B
// input and the level-3 files of a day's level-2A inputs. Names carry no
// folder; the caller joins them with its output folder.
//
//   "ARDE_VEXA_L2A" + area text + "_%Y%m%d%H%M%S" + ".he5"
//   ARDE_VEXA_L2A_GA_20071018050000.he5 (area 0), ..._GA3_... (area 3)
#pragma once

#include <platform/cstring.h>
#include <platform/ctime.h>

class WvDataSet;

class WvProductFileNames {
public:
    // "_GA" for area 0, else "_GA<area>".
    static CString GetAreaText(int area);
    // The name of a kind's file for an area and a file-name time (local calendar).
    static CString GetFileName(int subType, int area, const CTime& time);

    // The L2A, L2B, L2C and L2P names of a level-1B file, from the area and
    // file-name time it holds. 0 (names untouched) when it does not open,
    // with the library's reason in `error` when given.
    static int GetL2FileNames(const CString& level1BPath, CString names[4], CString* error = nullptr);
    // The same by replacing "ARDE_VEXA_L1B" in the file name; no file is
    // opened. 0 when the name has no "ARDE_VEXA_L1B".
    static int ReplaceL1BFileName(const CString& level1BName, CString names[4]);
    // The L3 and L3P names of level-2A files of one area, without
    // duplicates (case ignored), from the earliest file-name time. 0 with
    // "[<file>] <what is wrong>" in `error` for the first file that fails;
    // 0 for an empty list.
    static int GetL3FileNames(const CStringArray& level2Paths, CString* l3, CString* l3p, CString* error);

    // The day ("YYYY-MM-DD") and hour ("HH") of a file as its name writes
    // them; from its file-name time in the local calendar, in which names
    // are written, when the name holds none.
    static CString GetNameDay(const WvDataSet& set);
    static CString GetNameHour(const WvDataSet& set);
    // Why two hours of a day are one hour given twice: one file under two
    // names (a link, a hard link), one hour named or, with scanTimes, one
    // scan time; empty when they are two hours.
    static CString SameHour(const WvDataSet& a, const WvDataSet& b, bool scanTimes = true);
};
