/*
 * Holds one shared colour table behind a static pointer; creating a new one deletes the old, so
 * saved copies of the pointer dangle.
 */
#include "WvCommonCtrl/WvDlgColorTable.h"

#include "WvParm/WvDataParmColorTable.h"

WvDataParmColorTable* WvDlgColorTable::ms_pColTable = nullptr;

int WvDlgColorTable::CreateColorTable(CString iniPath)
{
    DestroyColorTable();
    ms_pColTable = new WvDataParmColorTable(iniPath, 1);
    return ms_pColTable->ReadParameters();
}

void WvDlgColorTable::DestroyColorTable()
{
    delete ms_pColTable;
    ms_pColTable = nullptr;
}
