/*
 * Shows the opened files above the bands of one of them, and turns menu choices and selection
 * changes into signals. Each file row carries a plain pointer to its header, which HeaderOf reads
 * back, so a header must stay alive as long as its row. Band rows are added in image order, which
 * lets GetCheckedProductIds use a ticked row number directly as an image index.
 */
#include "WvUIViewBand.h"

#include "WvToolCommon/WvToolBandList.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvQtBridge.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

WvUIViewBand::WvUIViewBand(QWidget* parent)
    : QWidget(parent), m_pFiles(new QListWidget), m_pList(new QTableWidget(0, 1)), m_pMenu(new QMenu(this))
{
    m_pFiles->setObjectName("idc_1000");
    // Without this policy the list would not send customContextMenuRequested, on which the menu
    // depends.
    m_pFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pList->setObjectName("idc_1004");
    m_pList->setHorizontalHeaderLabels({"Band"});
    m_pList->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pList->setColumnWidth(0, 120);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QAction* add = m_pMenu->addAction("&Add");
    add->setObjectName("ID_FILE_POP_ADD");
    m_pRemove = m_pMenu->addAction("&Remove");
    m_pRemove->setObjectName("ID_FILE_POP_REMOVE");
    // Adding concerns no existing row, so the index sent with it is just 0.
    connect(add, &QAction::triggered, this, [this] { emit FileListCommand(FileAdd, 0); });
    connect(m_pRemove, &QAction::triggered, this, [this] {
        const int row = GetSelectedFile();
        if (row >= 0)
            emit FileListCommand(FileRemove, row);
    });

    // The two lists share the height equally.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(m_pFiles, 1);
    layout->addWidget(m_pList, 1);
    connect(m_pFiles, &QWidget::customContextMenuRequested, this, &WvUIViewBand::OnRClickFileList);
    // The description is the selected file's.
    connect(m_pFiles, &QListWidget::currentRowChanged, this, [this](int row) {
        // When the list runs empty the current row becomes -1, HeaderOf gives null and no signal
        // is sent.
        if (WvUIDataHeader* header = HeaderOf(row))
            emit ShowFileDescription(header);
    });
}

int WvUIViewBand::AddBand(int row, const CString& text)
{
    return WvToolBandList::AddBand(m_pList, row, text, Qt::AlignRight | Qt::AlignVCenter);
}

void WvUIViewBand::ClearBands() { m_pList->setRowCount(0); }

int WvUIViewBand::GetCheckedCount() const
{
    return static_cast<int>(WvToolBandList::CheckedRows(*m_pList).size());
}

void WvUIViewBand::AddFile(WvUIDataHeader* header)
{
    auto* item = new QListWidgetItem(ToQString(header->GetFileName()));
    // The header has to be attached before the item becomes current, since the row-change handler
    // reads it from there.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(header)));
    m_pFiles->addItem(item);
    m_pFiles->setCurrentItem(item);
    if (m_pFiles->count() == 1)
        FillBands(header);
}

int WvUIViewBand::FillBands(WvUIDataHeader* header)
{
    // The old rows go first, so that row i is image i again. The header and its meta data must
    // exist, as both are used unchecked.
    ClearBands();
    emit ShowFileDescription(header);
    const WvObjectHDFMeta* meta = header->GetMeta();
    const int count = meta->GetDataCount();
    for (int i = 0; i < count; ++i)
        AddBand(-1, meta->GetImageName(i));
    return count;
}

WvUIDataHeader* WvUIViewBand::HeaderOf(int row) const
{
    const QListWidgetItem* item = m_pFiles->item(row);
    return item ? static_cast<WvUIDataHeader*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

int WvUIViewBand::RemoveFile(WvUIDataHeader* header, int index)
{
    // The index serves only as a guard; the row itself is found by comparing header pointers.
    if (index < 0)
        return 0;
    for (int r = 0; r < m_pFiles->count(); ++r)
        if (HeaderOf(r) == header) {
            // takeItem hands the item over to the caller, so it must be deleted here. The header
            // it pointed to is left alone.
            delete m_pFiles->takeItem(r);
            break;
        }
    if (m_pFiles->count() == 0)
        ClearBands();
    return 1;
}

int WvUIViewBand::GetSelectedFile() const
{
    const QListWidgetItem* item = m_pFiles->currentItem();
    // In Qt an item can be current without being selected, so both are required before a row is
    // reported.
    return item && item->isSelected() ? m_pFiles->row(item) : -1;
}

BOOL WvUIViewBand::GetCheckedProductIds(CArray<int>& ids) const
{
    // Emptied first, so a call that fails leaves no ids from an earlier one.
    ids.RemoveAll();
    const WvUIDataHeader* first = HeaderOf(0);
    if (first == nullptr)
        return 0;
    // Ticks in rows 0 and 2 ask for the product indexes of images 0 and 2.
    for (const int r : WvToolBandList::CheckedRows(*m_pList))
        ids.Add(first->GetMeta()->GetProductIndex(r));
    return 1;
}

void WvUIViewBand::OnRClickFileList(const QPoint& pos)
{
    QListWidgetItem* item = m_pFiles->itemAt(pos);
    // The row is made current before the menu opens because "&Remove" asks GetSelectedFile only
    // when it is triggered. A click on empty space leaves the selection alone and disables
    // "&Remove".
    if (item)
        m_pFiles->setCurrentItem(item);
    m_pRemove->setEnabled(item != nullptr);
    m_pMenu->popup(m_pFiles->viewport()->mapToGlobal(pos));
}
