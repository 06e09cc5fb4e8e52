/*
 * Shows the opened files in a one-column table with a combo of image names under it, and turns
 * what the user does there into signals. Each row's item carries its header's address as an
 * integer, which RemoveRow compares before it deletes the row; the pane never frees a header. The
 * popup and the combo both read the selection through GetSelection and only emit a request: the
 * rows themselves change through AddRow, RemoveRow and RemoveAllRows.
 */
#include "WvUIViewFile.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvQtBridge.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
WvUIDataHeader* HeaderOf(const QTableWidgetItem* item)
{
    // quintptr can hold a whole pointer, so the address stored by AddRow comes back unchanged; a
    // missing item gives null.
    return item ? reinterpret_cast<WvUIDataHeader*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}
}  // namespace

WvUIViewFile::WvUIViewFile(QWidget* parent)
    : QWidget(parent), m_pList(new QTableWidget(0, 1)), m_pLabel(new QLabel("Band List :")), m_pBands(new QComboBox)
{
    setObjectName("WvUIViewFile");
    m_pList->setObjectName("idc_1035");
    m_pLabel->setObjectName("idc_1010");
    m_pBands->setObjectName("idc_1009");
    m_pList->setHorizontalHeaderLabels({"filename"});
    m_pList->setColumnWidth(0, 270);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table's context-menu events reach its viewport first, so the filter sits there.
    m_pList->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pLabel);
    layout->addWidget(m_pBands);
    // activated fires for a user's choice only, so filling the combo in AddRow requests no image.
    connect(m_pBands, &QComboBox::activated, this, &WvUIViewFile::OnSelChangeBand);
}

void WvUIViewFile::AddRow(WvUIDataHeader* header)
{
    const int row = m_pList->rowCount();
    m_pList->insertRow(row);
    auto* item = new QTableWidgetItem(ToQString(header->GetMeta()->GetFilename()));
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(header)));
    m_pList->setItem(row, 0, item);
    if (m_pList->rowCount() != 1)
        return;
    // RemoveAllRows leaves the former names in the combo; they must go before those of the new
    // first file come in.
    m_pBands->clear();
    for (int i = 0; i < header->GetItemCount(); ++i)
        m_pBands->addItem(ToQString(header->GetMeta()->GetImageName(i)));
    m_pBands->setCurrentIndex(0);
}

int WvUIViewFile::RemoveRow(WvUIDataHeader* header, int index)
{
    // The range is tested before the item is read, and a row that carries another header stays.
    if (index < 0 || index >= m_pList->rowCount() || HeaderOf(m_pList->item(index, 0)) != header)
        return 0;
    m_pList->removeRow(index);
    if (m_pList->rowCount() == 0)
        m_pBands->clear();
    return 1;
}

void WvUIViewFile::RemoveAllRows() { m_pList->setRowCount(0); }

void WvUIViewFile::SelectFirstRow()
{
    if (m_pList->selectedItems().isEmpty() && m_pList->rowCount() > 0)
        m_pList->selectRow(0);
}

void WvUIViewFile::GetSelection(int& row, int& band) const
{
    const QList<QTableWidgetItem*> selected = m_pList->selectedItems();
    row = selected.isEmpty() ? -1 : selected.first()->row();
    band = m_pBands->currentIndex();
}

void WvUIViewFile::OnSelChangeBand()
{
    int row = -1, band = -1;
    GetSelection(row, band);
    // After RemoveAllRows the combo can still give a band of 0 or more while no row is left; such
    // a choice emits nothing.
    if (m_pList->rowCount() > 0 && row >= 0 && band >= 0)
        emit ShowRequested(row, band);
}

QMenu* WvUIViewFile::CreatePopupMenu(QWidget* parent)
{
    int row = -1, band = -1;
    GetSelection(row, band);
    auto* menu = new QMenu(parent);
    menu->setObjectName("IDR_FILE_POP");
    auto add = [menu](const char* id, const QString& text, bool enabled, std::function<void()> action) {
        QAction* a = menu->addAction(text);
        a->setObjectName(id);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, menu, action);
        return a;
    };
    add("ID_FILE_ADD_POP", "&Add", true, [this] { emit FileCommandRequested(AddFiles, 0); });
    add("ID_FILE_REMOVE", "&Remove", row >= 0, [this] {
        // The selection is read again at the click, since the one that enabled the entry dates
        // from the menu's creation.
        int r = -1, b = -1;
        GetSelection(r, b);
        if (r >= 0)
            emit FileCommandRequested(Remove, r);
    });
    // Shares the Remove code with the entry above; -100 can't be mistaken for a row, as those
    // start at 0.
    add("ID_FILE_REMOVE_ALL", "Remove All", row >= 0, [this] { emit FileCommandRequested(Remove, -100); });
    menu->addSeparator();
    add("ID_FILE_INFORMATION", "File Information", row >= 0, [this] { emit FileInformationRequested(); });
    return menu;
}

bool WvUIViewFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList->viewport() && event->type() == QEvent::ContextMenu) {
        QMenu* menu = CreatePopupMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup returns at once, so the menu has to outlive this call; WA_DeleteOnClose disposes
        // of it.
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
