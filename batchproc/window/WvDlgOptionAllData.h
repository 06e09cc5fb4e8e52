// "Option": the band codes of the export or observation-point stage as a
// tree of check boxes. Save takes the ticked items as the new list; the
// caller reads m_nSaved and the list after the dialog.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

#include <functional>

class QVBoxLayout;
class WvTreeCtrl;

// The option dialogs' foot: "Save" (save called) and "Close", the default,
// which closes the dialog.
void AddOptionFoot(QDialog* dialog, QVBoxLayout* layout, const std::function<void()>& save);

// The ticked items' codes in tree order (one "all bands" code stands for
// every item).
struct WvBandCodesData {
    CArray<int> codes;
};

class WvDlgOptionAllData : public WvDataDialog<WvBandCodesData> {
public:
    explicit WvDlgOptionAllData(const CArray<int>* codes);

    int DoModal();
    void OnSave() { Commit(); }

    void SetData(const WvBandCodesData& data) override;
    WvBandCodesData GetData() const override;
    // Any set of ticks is saved.
    QString Validate(const WvBandCodesData&) const override { return {}; }

    int m_nSaved = 0;
    CArray<int> m_codes;
    WvTreeCtrl* Tree() const { return m_tree; }

private:
    void FillTree();
    bool OnAccepted(const WvBandCodesData& data) override;

    WvTreeCtrl* m_tree;
};
