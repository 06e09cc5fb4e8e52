/*
 * Shows a record's image format, resize values and list of images. The format and resize fields
 * are copied back to the record in UpdateParameter, while each row keeps a pointer to its image
 * and a double click opens an editor on that image directly. The rows are therefore tied to the
 * loaded record and have to be rebuilt when it is replaced.
 */
#include "WvSupplement/WvUIViewLRIT.h"

#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIEditEntry.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

void ShowImage(QTreeWidgetItem* item, const WvParmLRIT& image)
{
    // Column 0 is not touched here: it holds the row number and the image pointer, which must
    // survive a redraw after an edit.
    item->setText(1, QString::number(image.m_nFileType));
    item->setText(2, QString::number(image.m_nDataType));
    item->setText(3, ToQString(image.m_strImageName));
    item->setText(4, QString::number(image.m_nUTCDelta));
    item->setText(5, QString::number(image.m_nSequentialNumber));
}

}  // namespace

WvUIViewLRIT::WvUIViewLRIT(QWidget* parent) : WvUIViewParm(wvparmpages::kLRIT, parent)
{
    auto* form = new QFormLayout;
    m_format = wvkit::Named(new QComboBox, 23075);
    m_format->addItem("JPG");
    m_format->setCurrentIndex(0);
    form->addRow("Image File Format:", m_format);
    m_resizeX = wvkit::Named(new QLineEdit, 23076);
    m_resizeY = wvkit::Named(new QLineEdit, 23077);
    form->addRow("Resize: X:", m_resizeX);
    form->addRow("Y:", m_resizeY);
    ValueArea()->addLayout(form);

    m_list = wvkit::Named(new QTreeWidget, 23081);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({"No.", "File ID", "Data ID", "Name", "UTC delta", "Sequential num"});
    // The width less 10 pixels is cut into tenths; five columns take one part and the name takes
    // two, so seven of the ten parts are used.
    const int w = (m_list->width() - 10) / 10;
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, c == 3 ? 2 * w : w);
    ValueArea()->addWidget(m_list);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnEditRow(item); });
}

int WvUIViewLRIT::UpdateControls()
{
    // The rows go first, so a refused refresh does not leave rows with pointers into an earlier
    // record.
    m_list->clear();
    if (!WvUIViewParm::UpdateControls())
        return 0;
    auto* record = static_cast<WvDataParmLRIT*>(GetRecord());
    const CSize size = record->GetResize();
    m_resizeX->setText(QString::number(size.cx));
    m_resizeY->setText(QString::number(size.cy));
    // findText gives -1 for a format the combo does not offer, and the current choice then stays.
    const int format = m_format->findText(ToQString(record->GetImageFormat()));
    if (format >= 0)
        m_format->setCurrentIndex(format);
    int n = 0;
    WvDataParmLRIT::LRITList* images = record->GetLRITList();
    // GetNext returns the image at pos and moves pos on, which is why the loop has no step of its
    // own; an empty list starts with a null position.
    for (POSITION pos = images->GetHeadPosition(); pos != nullptr;) {
        WvParmLRIT* image = images->GetNext(pos);
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::asprintf("%d", ++n));
        // The row holds its image; the list is rebuilt whenever the record is.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(image)));
        ShowImage(item, *image);
    }
    return 1;
}

int WvUIViewLRIT::UpdateParameter()
{
    bool okX = false, okY = false;
    // Both numbers are parsed before the base step runs, so bad text here changes nothing in the
    // record.
    const int x = m_resizeX->text().trimmed().toInt(&okX);
    const int y = m_resizeY->text().trimmed().toInt(&okY);
    if (!okX || !okY) {
        // If both texts are bad, the focus goes to X first.
        QLineEdit* bad = okX ? m_resizeY : m_resizeX;
        bad->setFocus();
        bad->selectAll();
        WvUtil::AfxMessageBox("%s", "Please enter a number.");
        return 0;
    }
    // A refusal by the base page leaves the record's resize and format as they were.
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    auto* record = static_cast<WvDataParmLRIT*>(GetRecord());
    record->SetResize(CSize(x, y));
    record->SetImageFormat(ToCString(m_format->currentText()));
    return 1;
}

void WvUIViewLRIT::OnEditRow(QTreeWidgetItem* item)
{
    auto* image = static_cast<WvParmLRIT*>(item->data(0, Qt::UserRole).value<void*>());
    // A row without a stored pointer yields null here and cannot be edited.
    if (image == nullptr)
        return;
    // The editor is given the image itself, not the row, so after OK the row only has to be
    // redrawn from it.
    WvUIEditLRIT editor(image);
    if (editor.DoModal() == IDOK)
        ShowImage(item, *image);
}
