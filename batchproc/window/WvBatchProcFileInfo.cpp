/*
 * Reads a product file's metadata and shows its properties in a modal dialog that counts the file
 * as in use.
 */
#include "WvBatchProcFileInfo.h"

#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonObj/WvObjectHDFMeta.h"

int ShowFileInformation(CString path)
{
    WvObjectHDFMeta meta;
    if (!meta.ReadFileMeta(path))
        return 0;
    CString title;
    title.Format("File Information - %s", meta.GetFilename().GetString());
    WvUIDlgProperty dialog(title, meta.GetDataProperty());
    dialog.SetFilesInUse({path.str()}, {});
    dialog.DoModal();
    return 1;
}
