// "Select Target Data Image": one image of the opened files, for a
// variable of a band-math expression.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class QComboBox;
class WvObjectTreeItem;
class WvUIDataHeader;
class WvUIDataHeaderManager;

// The image chosen; null when the chosen file has none.
struct WvSelectBandData {
    WvObjectTreeItem* item = nullptr;
};

class WvDlgSelectBand : public WvDataDialog<WvSelectBandData> {
public:
    // With a source header only that file is offered.
    WvDlgSelectBand(WvUIDataHeaderManager* headers, WvUIDataHeader* source, QWidget* parent = nullptr);

    void SetData(const WvSelectBandData& data) override;
    WvSelectBandData GetData() const override;
    // An image with its file's description.
    QString Validate(const WvSelectBandData& data) const override;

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
    bool OnAccepted(const WvSelectBandData& data) override;

    WvUIDataHeaderManager* m_pHeaders;
    WvUIDataHeader* m_pSource;
    int m_nType = -1;
    WvObjectTreeItem* m_pItem = nullptr;
    int m_nItemType = -1;
    CString m_strLabel;
    QComboBox* m_comboDataSet;
    QComboBox* m_comboImage;
};
