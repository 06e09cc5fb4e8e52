/*
 * Maps the batch list's INI sections to entries in memory and back. One key declaration serves
 * both directions: the mode of the keys object decides whether the entry's fields are written out
 * or filled in. Bands travel as comma-separated text through a pair of helpers, and the current
 * index starts at 0 whenever the keys are set up or the list is replaced.
 */
#include "WvDataParmBatch.h"

#include "WvUtil/WvUtil.h"

IMPLEMENT_DYNAMIC(WvDataParmBatch, WvDataParmList)

namespace {

CString JoinBands(const CArray<int>& bands)
{
    CString text;
    for (INT_PTR i = 0; i < bands.GetSize(); ++i) {
        // The comma goes before each band but the first: 3, 5, 7 become "3,5,7", and no bands give
        // an empty text.
        if (i > 0)
            text += ',';
        text += CString(std::to_string(bands[i]).c_str());
    }
    return text;
}

// At most the first kMaxBands numbers of the text; line breaks separate
// like commas.
void ParseBands(CString text, CArray<int>& bands)
{
    text.Replace('\r', ',');
    text.Replace('\n', ',');
    CArray<int> read;
    WvUtil::ExtractIntArray(read, text, ',');
    bands.RemoveAll();
    for (INT_PTR i = 0; i < read.GetSize() && i < WvParmBatch::kMaxBands; ++i)
        bands.Add(read[i]);
}

}  // namespace

WvDataParmBatch::WvDataParmBatch(CString path, int writeDefault) : WvDataParmListT(path, writeDefault)
{
    // A virtual call made while the base is being constructed cannot reach this class's override,
    // so the keys are set here.
    InitKeyString();
}

int WvDataParmBatch::InitKeyString()
{
    SetListKeys("BATCH_CONFIG");
    m_nIndex = 0;
    return WvDataParmListT::InitKeyString();
}

int WvDataParmBatch::SetEntry(const WvParmBatch& entry)
{
    m_nIndex = 0;
    ClearList();
    AddParameter(entry);
    // The list was emptied first, so the added entry stands at 0, the index set above.
    return GetCount() - 1;
}

void WvDataParmBatch::DeclareEntryKeys(WvParmKeys& keys, WvParmBatch& entry, int index)
{
    keys.Section(GetSectionString("BATCH", index));
    keys.String("OPENFILE", entry.m_strOpenFile, "");
    keys.String("SAVEFILE", entry.m_strSaveFile, "");
    // The corners pass through an array as one key holds all four; copying them back matters when
    // reading, which may have changed them.
    int area[4] = {entry.m_nLeft, entry.m_nTop, entry.m_nRight, entry.m_nBottom};
    keys.IntOneArray("AREA", area, {0, 0, 0, 0});
    entry.m_nLeft = area[0];
    entry.m_nTop = area[1];
    entry.m_nRight = area[2];
    entry.m_nBottom = area[3];
    // More bands than a list holds are not written at all.
    if (keys.GetMode() == WvParmKeys::Write && entry.m_arBands.GetSize() > WvParmBatch::kMaxBands)
        return;
    // Writing takes the text from the first function, reading hands it to the second, which
    // replaces the entry's bands.
    keys.Text(
        "BAND", [&entry] { return JoinBands(entry.m_arBands); },
        [&entry](const CString& text) { ParseBands(text, entry.m_arBands); }, "");
}
