/*
 * Builds the tree of band codes and turns its ticks into a code list and back. The constructor
 * fills the tree first and then ticks it from the caller's list; Save collects the ticks again and
 * keeps them in m_codes, with m_nSaved telling the caller that there is something to take.
 */
#include "WvDlgOptionAllData.h"

#include "WvBatchProcLog.h"

#include "WvBatchProc/WvBatchBandCodes.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvTreeCtrl.h"
#include "WvUtil/WvUtil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace B = WvBatchBandCodes;

// Closing accepts the dialog without saving, so DoModal returns IDOK even when nothing was saved;
// callers have to look at m_nSaved.
void AddOptionFoot(QDialog* dialog, QVBoxLayout* layout, const std::function<void()>& save)
{
    auto* foot = new QHBoxLayout;
    auto* saveButton = wvkit::Named(new QPushButton("Save"), "idc_1005");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDOK");
    close->setDefault(true);
    QObject::connect(saveButton, &QPushButton::clicked, dialog, save);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    foot->addStretch(1);
    foot->addWidget(saveButton);
    foot->addWidget(close);
    layout->addLayout(foot);
}

WvDlgOptionAllData::WvDlgOptionAllData(const CArray<int>* codes)
    : WvDataDialog(nullptr), m_tree(wvkit::Named(new WvTreeCtrl, "idc_1072"))
{
    setObjectName("IDD_OPTION_ALLDATA");
    setWindowTitle("Option");
    if (codes != nullptr)
        m_codes.Copy(*codes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    AddOptionFoot(this, layout, [this] { OnSave(); });
    FillTree();
    // Ticks are set on existing items only, so this has to follow FillTree.
    SetData({m_codes});
}

int WvDlgOptionAllData::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void WvDlgOptionAllData::FillTree()
{
    m_tree->CreateX(this, {}, 0, 1, {}, 0, 0, WvTreeCtrl::NoColor, WvTreeCtrl::NoColor);
    m_tree->setHeaderHidden(true);
    QTreeWidgetItem* root =
        m_tree->InsertItemEx("All Bands", nullptr, WvTreeCtrl::TVI_LAST, -1, -1, B::kAllBands);
    // Every node carries its code as item data, groups as well as single bands; SetData and
    // GetData work from that data alone and never from the texts. An item's code comes from its
    // position in the group's text list, so the order of those texts matters.
    for (const B::Group& group : B::Groups()) {
        QTreeWidgetItem* node =
            m_tree->InsertItemEx(group.text, root, WvTreeCtrl::TVI_LAST, -1, -1, B::GroupCode(group.subType));
        const CStringArray texts = B::ItemTexts(group);
        for (INT_PTR id = 0; id < texts.GetSize(); ++id)
            m_tree->InsertItemEx(texts[id].GetString(), node, WvTreeCtrl::TVI_LAST, -1, -1,
                                 B::ItemCode(group.subType, static_cast<int>(id)));
    }
    root->setExpanded(true);
}

void WvDlgOptionAllData::SetData(const WvBandCodesData& data)
{
    // A list that stands for all bands ticks every node, without each code having to be in it.
    const bool all = B::IsAllBands(data.codes);
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it)
        m_tree->SetCheck(*it, all || WvUtil::Find(data.codes, static_cast<int>(m_tree->GetItemData(*it))) >= 0);
}

WvBandCodesData WvDlgOptionAllData::GetData() const
{
    WvBandCodesData data;
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it)
        if (m_tree->GetCheckEx(*it))
            data.codes.Add(static_cast<int>(m_tree->GetItemData(*it)));
    return data;
}

bool WvDlgOptionAllData::OnAccepted(const WvBandCodesData& data)
{
    // Both members change only here, so a dialog closed without Save leaves the list as it was
    // given.
    m_nSaved = 1;
    m_codes.Copy(data.codes);
    LogMessage("%s", "Save success.");
    return true;
}
