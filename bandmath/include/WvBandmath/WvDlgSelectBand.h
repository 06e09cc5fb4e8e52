// "Select Target Data Image": one image of the opened files, for a
// variable of a band-math expression.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QComboBox;
class WvObjectTreeItem;
class WvUIDataHeader;
class WvUIDataHeaderManager;

class WvDlgSelectBand : public QDialog {
public:
    // With a source header only that file is offered.
    WvDlgSelectBand(WvUIDataHeaderManager* headers, WvUIDataHeader* source, QWidget* parent = nullptr);

    // -1 offers every file, another value only the files of that type.
    // Set before the dialog is shown.
    void SetSrcDataSetType(int type);

    WvObjectTreeItem* GetItem() const { return m_pItem; }
    int GetDataSetType() const { return m_nItemType; }
    CString GetLabel() const { return m_strLabel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillDataSets();
    void FillImages();
    bool Choose();

    WvUIDataHeaderManager* m_pHeaders;
    WvUIDataHeader* m_pSource;
    int m_nType = -1;
    WvObjectTreeItem* m_pItem = nullptr;
    int m_nItemType = -1;
    CString m_strLabel;
    QComboBox* m_comboDataSet;
    QComboBox* m_comboImage;
};
