// The process's one list of colour tables, read from TALV_color.ini when a
// program starts and deleted when it ends; every image item takes its
// colour table from it by image name.
#pragma once

#include "platform/cstring.h"

class WvDataParmColorTable;

class WvDlgColorTable {
public:
    // Replaces the list by one read from iniPath; the list stays set (with
    // the built-in tables) even when the file cannot be read, and the
    // result says whether it was.
    static int CreateColorTable(CString iniPath);
    // The list, or null before CreateColorTable and after DestroyColorTable.
    static WvDataParmColorTable* GetColorTable() { return ms_pColTable; }
    static void DestroyColorTable();

private:
    static WvDataParmColorTable* ms_pColTable;
};
