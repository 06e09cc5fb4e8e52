/*
 * Lets the user choose an opened file and one of its loaded images, then appends the caller's
 * annotations to that image's own list. The two combos are linked: a change of file refills the
 * images, and both carry indexes as item data, which GetData turns back into a tree item.
 * OnAccepted relies on Validate having found the target and its annotation list.
 */
#include "WvAnnotation/WvDlgAnnotationCopy.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvUtil.h"

#include <QFormLayout>
#include <QVBoxLayout>

WvDlgAnnotationCopy::WvDlgAnnotationCopy(WvObjectTreeItem* source, WvDataParmAnnotation* list,
                                         WvUIDataHeaderManager* headers, QWidget* parent)
    : WvDataDialog(parent), m_pSource(source), m_pList(list), m_pHeaders(headers)
{
    setWindowTitle("Copy Annotation Entity");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_comboDataSet = wvkit::Named(new WvComboBoxEx, "idc_5012");
    m_comboImage = wvkit::Named(new WvComboBoxEx, "idc_5014");
    form->addRow("Data Set:", m_comboDataSet);
    form->addRow("Image:", m_comboImage);
    layout->addLayout(form);
    // OK is accept(), which its owners also call.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
    // Item data are indexes: of the opened file, and of the image in it.
    for (int k = 0; m_pHeaders != nullptr && k < m_pHeaders->GetCount(); ++k)
        m_comboDataSet->InsertItemEx(k, m_pHeaders->GetHeaderName(k).GetString(), k);
    m_comboDataSet->setCurrentIndex(m_comboDataSet->count() > 0 ? 0 : -1);
    FillImages();
    // Connected after the first fill, so setting the initial file above does not fill the images a
    // second time.
    connect(m_comboDataSet, &QComboBox::currentIndexChanged, this, [this] { FillImages(); });
}

WvDlgAnnotationCopy::~WvDlgAnnotationCopy() = default;

// Leaves out the source image and images that are not loaded, so a position in the combo can
// differ from the index in the file. If item 0 is the source and items 1 and 2 are loaded,
// position 0 carries item data 1.
void WvDlgAnnotationCopy::FillImages()
{
    // Cleared before the early return, so without a file no image of an earlier choice stays
    // selectable.
    m_comboImage->clear();
    if (m_pHeaders == nullptr || m_comboDataSet->currentIndex() < 0)
        return;
    const WvUIDataHeader* header = m_pHeaders->GetHeader(static_cast<int>(m_comboDataSet->GetSelectedItemData()));
    for (int i = 0; header != nullptr && i < header->GetItemCount(); ++i) {
        WvObjectTreeItem* item = header->GetItem(i);
        if (item != nullptr && item != m_pSource && item->IsLoaded())
            m_comboImage->InsertItemEx(m_comboImage->count(), header->GetItemName(i).GetString(), i);
    }
    m_comboImage->setCurrentIndex(m_comboImage->count() > 0 ? 0 : -1);
}

void WvDlgAnnotationCopy::SetData(const WvAnnotationCopyData& data)
{
    for (int k = 0; m_pHeaders != nullptr && k < m_pHeaders->GetCount(); ++k) {
        const WvUIDataHeader* header = m_pHeaders->GetHeader(k);
        for (int i = 0; header != nullptr && i < header->GetItemCount(); ++i) {
            if (header->GetItem(i) != data.target)
                continue;
            // The file has to be selected first: when that changes the current index, FillImages
            // rebuilds the image combo, and i refers to the new file's images.
            m_comboDataSet->SelecteItem(static_cast<unsigned long>(k));
            m_comboImage->SelecteItem(static_cast<unsigned long>(i));
            return;
        }
    }
}

// Null when either combo has no selection; Validate turns that into its message.
WvAnnotationCopyData WvDlgAnnotationCopy::GetData() const
{
    const WvUIDataHeader* header =
        m_pHeaders != nullptr && m_comboDataSet->currentIndex() >= 0
            ? m_pHeaders->GetHeader(static_cast<int>(m_comboDataSet->GetSelectedItemData()))
            : nullptr;
    return {header != nullptr && m_comboImage->currentIndex() >= 0
                ? header->GetItem(static_cast<int>(m_comboImage->GetSelectedItemData()))
                : nullptr};
}

// An image without an annotation list is refused as well, because OnAccepted dereferences that
// list unchecked.
QString WvDlgAnnotationCopy::Validate(const WvAnnotationCopyData& data) const
{
    return data.target == nullptr || data.target->GetAnnoInfo() == nullptr ? QString("No Image is selected/opened.")
                                                                             : QString();
}

void WvDlgAnnotationCopy::ShowMessage(const QString& text) { WvUtil::AfxMessageBox("%s", text.toStdString().c_str()); }

// Adds behind whatever the target already holds and compares nothing, so copying the same list
// twice adds it twice. A null list adds nothing and still counts as accepted.
bool WvDlgAnnotationCopy::OnAccepted(const WvAnnotationCopyData& data)
{
    for (int k = 0; m_pList != nullptr && k < m_pList->GetCount(); ++k)
        data.target->GetAnnoInfo()->AddParameter(*m_pList->GetParameter(k));
    return true;
}

void WvDlgAnnotationCopy::accept()
{
    if (Commit())
        QDialog::accept();
}
