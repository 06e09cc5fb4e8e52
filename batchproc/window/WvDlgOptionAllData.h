// "Option": the band codes of the export or observation-point stage as a
// tree of check boxes. Save takes the ticked items as the new list; the
// caller reads m_nSaved and the list after the dialog.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class WvTreeCtrl;

class WvDlgOptionAllData : public QDialog {
public:
    explicit WvDlgOptionAllData(const CArray<int>* codes);

    int DoModal();
    void OnSave();

    int m_nSaved = 0;
    CArray<int> m_codes;
    WvTreeCtrl* Tree() const { return m_tree; }

private:
    void FillTree();
    void ApplyCodes();

    WvTreeCtrl* m_tree;
};
