/*
 * Fills a combo box with one row per file followed by an indented row per item in it. Each row
 * carries a pointer to a band record that this box owns, and GetSelectedBand hands that pointer
 * back; it stays valid until the next Init or DestroyBandList.
 */
#include "WvCommonCtrl/WvComboBoxDataset.h"

#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"

WvComboBoxDataset::WvComboBoxDataset(QWidget* parent) : WvComboBoxEx(parent) {}

WvComboBoxDataset::~WvComboBoxDataset() = default;

void WvComboBoxDataset::DestroyBandList() { m_bands.clear(); }

BOOL WvComboBoxDataset::Init(WvUIDataHeaderManager* files, WvParmBandInfo* selected)
{
    // Rows go before the records they point to. For the same reason selected must not be one of
    // this box's own records, as it is compared after they are destroyed.
    clear();
    DestroyBandList();
    if (files == nullptr)
        return FALSE;
    int chosen = -1;
    const auto add = [&](WvParmBandInfo band, const CString& text) {
        // Records are allocated singly, so growth of the vector does not move them.
        m_bands.push_back(std::make_unique<WvParmBandInfo>(std::move(band)));
        const WvParmBandInfo* record = m_bands.back().get();
        const int row = InsertItemEx(-1, text, reinterpret_cast<long>(record));
        if (selected != nullptr && selected->IsEqual(*record))
            chosen = row;
    };
    for (int i = 0; i < files->GetCount(); ++i) {
        const WvUIDataHeader* header = files->GetHeader(i);
        CString key;
        key.Format("%s/%s", header->GetFilePath().GetString(), header->GetFileName().GetString());
        add(WvParmBandInfo(key, CString(), -1), header->GetFileName());
        for (int j = 0; j < header->GetItemCount(); ++j) {
            const WvObjectTreeItem* item = header->GetItem(j);
            CString text;
            text.Format("    %s", item->GetImageName().GetString());
            add(WvParmBandInfo(key, item->GetImageName(), item->GetProductIndex(j)), text);
        }
    }
    // Without a match the first row is chosen.
    if (count() > 0)
        setCurrentIndex(chosen >= 0 ? chosen : 0);
    return TRUE;
}

const WvParmBandInfo* WvComboBoxDataset::GetSelectedBand() const
{
    return reinterpret_cast<const WvParmBandInfo*>(GetSelectedItemData());
}
