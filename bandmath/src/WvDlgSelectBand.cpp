/*
 * Offers the open data sets and, for the one selected, its images, and keeps the image the user
 * accepts. The lists are filled on showing, not in the constructor, so the type filter has to be
 * set before the dialog is run. The entries carry plain pointers to headers and items, which must
 * therefore stay alive while the dialog is in use. Validate turns away a missing image before
 * OnAccepted reads its metadata.
 */
#include "WvBandmath/WvDlgSelectBand.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvQtBridge.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Filled as the dialog shows, and the images again for each file: a combo
// at least as wide as its longest name widens the dialog to show it whole.
void FitToNames(QComboBox* combo) { combo->setMinimumWidth(combo->sizeHint().width()); }

}  // namespace

WvDlgSelectBand::WvDlgSelectBand(WvUIDataHeaderManager* headers, WvUIDataHeader* source, QWidget* parent)
    : WvDataDialog(parent), m_pHeaders(headers), m_pSource(source)
{
    setWindowTitle("Select Target Data Image");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_comboDataSet = wvkit::Named(new QComboBox, 6002);
    m_comboImage = wvkit::Named(new QComboBox, 6003);
    // Keeps the size hint in step with the entries; FitToNames reads that hint after each filling.
    for (QComboBox* combo : {m_comboDataSet, m_comboImage})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow("Data set", m_comboDataSet);
    form->addRow("Image", m_comboImage);
    connect(m_comboDataSet, &QComboBox::currentIndexChanged, this, [this] { FillImages(); });
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

void WvDlgSelectBand::SetSrcDataSetType(int type) { m_nType = type; }

void WvDlgSelectBand::showEvent(QShowEvent* event)
{
    // Sized to the names before the window maps.
    if (m_comboDataSet->count() == 0) {
        // Runs only while the list is empty, so showing the dialog again keeps the selection made
        // before.
        FillDataSets();
        adjustSize();
    }
    QDialog::showEvent(event);
}

void WvDlgSelectBand::FillDataSets()
{
    m_comboDataSet->clear();
    const int count = m_pHeaders ? m_pHeaders->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        WvUIDataHeader* header = m_pHeaders->GetHeader(i);
        // A given source restricts the list to that one header, and the type filter below is then
        // not applied.
        if (header == nullptr || (m_pSource != nullptr && header != m_pSource))
            continue;
        // Type -1 means any type. With a filter set, a header without metadata is left out, as its
        // type cannot be told.
        if (m_pSource == nullptr && m_nType != -1 &&
            (header->GetMeta() == nullptr || header->GetMeta()->GetDataSetType() != m_nType))
            continue;
        m_comboDataSet->addItem(ToQString(m_pHeaders->GetHeaderName(i)),
                                QVariant::fromValue(static_cast<void*>(header)));
    }
    if (m_comboDataSet->count() > 0)
        m_comboDataSet->setCurrentIndex(0);
    FitToNames(m_comboDataSet);
    // Called outright as well as through the index signal, so that the image list is also brought
    // up to date when no data set qualified and no index changed.
    FillImages();
}

void WvDlgSelectBand::FillImages()
{
    m_comboImage->clear();
    // With no data set selected the stored value is invalid and reads as null, so the loop does
    // not run and the image list stays empty.
    auto* header = static_cast<WvUIDataHeader*>(m_comboDataSet->currentData().value<void*>());
    for (int i = 0; header != nullptr && i < header->GetItemCount(); ++i)
        m_comboImage->addItem(ToQString(header->GetItemName(i)),
                              QVariant::fromValue(static_cast<void*>(header->GetItem(i))));
    if (m_comboImage->count() > 0)
        m_comboImage->setCurrentIndex(0);
    FitToNames(m_comboImage);
}

// Finds the item by its pointer among the images listed now. Before the dialog is first shown the
// list is empty, so a call then has no effect; an item not found leaves the selection alone.
void WvDlgSelectBand::SetData(const WvSelectBandData& data)
{
    const int row = m_comboImage->findData(QVariant::fromValue(static_cast<void*>(data.item)));
    if (row >= 0)
        m_comboImage->setCurrentIndex(row);
}

// An empty image list gives a null item, which Validate then reports.
WvSelectBandData WvDlgSelectBand::GetData() const
{
    return {static_cast<WvObjectTreeItem*>(m_comboImage->currentData().value<void*>())};
}

QString WvDlgSelectBand::Validate(const WvSelectBandData& data) const
{
    return data.item == nullptr || data.item->GetMeta() == nullptr ? QString("No available data image") : QString();
}

// Relies on Validate for a non-null item with metadata. The label has the "file:image" form that
// the expression editor shows for a bound slot.
bool WvDlgSelectBand::OnAccepted(const WvSelectBandData& data)
{
    m_pItem = data.item;
    m_nItemType = data.item->GetMeta()->GetDataSetType();
    m_strLabel = data.item->GetMeta()->GetFilename() + ":" + data.item->GetImageName();
    return true;
}
