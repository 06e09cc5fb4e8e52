/*
 * Holds the rows of a printed product description: fixed captions, a print flag for each and the
 * texts taken from an opened file. The constructor sets captions and flags, SetItemValues fills
 * the texts, and the getters then serve caption and text by the same index. An index that IsItem
 * refuses gives 0, -1 or an empty string.
 */
#include "WvCommonObj/WvUIPrinterOption.h"

#include "WvCommonObj/WvObjectHDFMeta.h"

WvUIPrinterOption::WvUIPrinterOption()
{
    InitPrintItem();
}

void WvUIPrinterOption::InitPrintItem()
{
    // The order is shared with the m_values slots in SetItemValues, so a caption that moves needs
    // its value moved too.
    static const char* const kNames[kItemCount] = {"File Name",
                                                   "Image Name",
                                                   "Scene Title",
                                                   "Scene Center Time",
                                                   "Image Start X/Y Coord.",
                                                   "Image Size",
                                                   "Map Projection Info.",
                                                   "Central Longitude/Latitude"};
    m_itemCount = kItemCount;
    for (int i = 0; i < kItemCount; ++i) {
        m_print[i] = 1;
        m_ids[i] = i;
        m_names[i] = kNames[i];
    }
}

BOOL WvUIPrinterOption::SetPrint(int item, BOOL on)
{
    if (!IsItem(item))
        return 0;
    m_print[item] = on;
    return 1;
}

BOOL WvUIPrinterOption::IsPrint(int item) const { return IsItem(item) ? m_print[item] : 0; }
int WvUIPrinterOption::GetPrintItem(int item) const { return IsItem(item) ? m_ids[item] : -1; }
CString WvUIPrinterOption::GetPrintItemName(int item) const { return IsItem(item) ? m_names[item] : CString(); }
CString WvUIPrinterOption::GetPrintItemValue(int item) const { return IsItem(item) ? m_values[item] : CString(); }

// A null file leaves the texts of the previous one in place.
void WvUIPrinterOption::SetItemValues(WvObjectHDFMeta* file, int image)
{
    if (!file)
        return;
    m_values[0] = file->GetFilename();
    m_values[1] = file->GetImageName(image);
    m_values[2] = file->GetSceneTitle();
    m_values[3] = file->GetScanCenterTime();
    m_values[4] = file->GetImageStartInfo();
    m_values[5] = file->GetImageSize();
    m_values[6] = file->GetMapProjectionInfo();
    float lon = 0, lat = 0;
    // Emptied first, so that a file without a centre does not show the last file's coordinates.
    m_values[7].Empty();
    if (file->GetCenterCoordinate(lon, lat))
        m_values[7].Format("%f %f", lon, lat);
}
