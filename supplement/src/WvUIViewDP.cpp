/*
 * Edits a record's list of rectangular areas in a table of left, top, width and height. Once
 * UpdateControls has filled the table, it is the working copy: adding, editing and removing touch
 * rows only. UpdateParameter then checks the rows and rebuilds the record's list from them, so a
 * refill from the record drops row changes that were not saved.
 */
#include "WvSupplement/WvUIViewDP.h"

#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIEditListItem.h"

#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <array>

namespace {

constexpr const char* kLabels[4] = {"Left:", "Top:", "Width:", "Height:"};

// Left, top, width and height as the editor gives them; cells hold integers.
bool EditArea(const char* title, std::array<int, 4>& values)
{
    // The caller's array is written only after OK, so a cancel leaves it as it was.
    WvUIEditListItem editor;
    editor.SetTitle(title);
    for (int n = 0; n < 4; ++n)
        editor.SetItem(n, static_cast<float>(values[n]), kLabels[n]);
    if (editor.DoModal() != IDOK)
        return false;
    // The cast cuts toward zero: an entry of 12.7 becomes 12.
    for (int n = 0; n < 4; ++n)
        values[n] = static_cast<int>(editor.GetValue(n));
    return true;
}

std::array<int, 4> RowValues(const QTreeWidgetItem* item)
{
    std::array<int, 4> values{};
    // Column 0 holds the name, so value n sits in column n + 1; text that is no integer reads as
    // 0.
    for (int n = 0; n < 4; ++n)
        values[n] = item->text(n + 1).toInt();
    return values;
}

void ShowRow(QTreeWidgetItem* item, const QString& name, const std::array<int, 4>& values)
{
    item->setText(0, name);
    for (int n = 0; n < 4; ++n)
        item->setText(n + 1, QString::number(values[n]));
}

}  // namespace

WvUIViewDP::WvUIViewDP(QWidget* parent) : WvUIViewParm(wvparmpages::kDP, parent)
{
    ValueArea()->addWidget(new QLabel("Divide Area List:"));
    m_list = new QTreeWidget;
    m_list->setObjectName("idc_23081");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({"Name", "Left", "Top", "Width", "Height"});
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, (m_list->width() - 10) / 5);
    ValueArea()->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton("Add");
    add->setObjectName("idc_23083");
    auto* remove = new QPushButton("Remove");
    remove->setObjectName("idc_23082");
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    ValueArea()->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &WvUIViewDP::OnAdd);
    connect(remove, &QPushButton::clicked, this, &WvUIViewDP::OnRemove);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &WvUIViewDP::OnEditRow);
}

int WvUIViewDP::UpdateControls()
{
    // Clearing comes before the base call so that a refused refresh leaves no rows of an earlier
    // record.
    m_list->clear();
    if (!WvUIViewParm::UpdateControls())
        return 0;
    // The cast is unchecked and relies on the kDP layout creating a WvDataParmDP.
    auto* record = static_cast<WvDataParmDP*>(GetRecord());
    for (int n = 0; n < record->GetCount(); ++n) {
        const WvArea* area = record->GetParameter(n);
        // Corners are inclusive: an area covers right - left + 1 columns.
        ShowRow(new QTreeWidgetItem(m_list), QString("Area #%1").arg(n + 1),
                {area->m_nLeft, area->m_nTop, area->m_nRight - area->m_nLeft + 1,
                 area->m_nBottom - area->m_nTop + 1});
    }
    return 1;
}

int WvUIViewDP::UpdateParameter()
{
    // An area must cover at least one pixel of the image.
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        // The rows are checked before anything is written, so a bad one is selected for the user
        // and the record keeps its old areas.
        const std::array<int, 4> v = RowValues(m_list->topLevelItem(r));
        if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1) {
            m_list->setCurrentItem(m_list->topLevelItem(r));
            WvUtil::AfxMessageBox("%s", "An area needs a left and top from 0 and a width and height from 1.");
            return 0;
        }
    }
    // The base step can still refuse, so it has to come before the old areas are deleted.
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    auto* record = static_cast<WvDataParmDP*>(GetRecord());
    // Deleting at index 0 until the count is 0 empties the list without tracking shifting indexes.
    while (record->GetCount() > 0)
        record->DeleteParameter(0);
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        const std::array<int, 4> v = RowValues(m_list->topLevelItem(r));
        // Sizes become inclusive corners again: left 10 and width 10 give right 19. Names follow
        // the row position, so after the second of three rows is removed, the former third is
        // stored as Area#2.
        record->AddParameter(CString("Area#") + ToCString(QString::number(r + 1)), r, v[0], v[1], v[0] + v[2] - 1,
                             v[1] + v[3] - 1);
    }
    return 1;
}

void WvUIViewDP::OnAdd()
{
    // The editor opens with four zeros; a width or height left at 0 is accepted here and refused
    // later by UpdateParameter.
    std::array<int, 4> values{};
    if (!EditArea("Divide Area Add", values))
        return;
    // This name is for display, as saving numbers the areas afresh.
    const QString name = QString("Area #%1").arg(m_list->topLevelItemCount() + 1);
    ShowRow(new QTreeWidgetItem(m_list), name, values);
}

void WvUIViewDP::OnEditRow(QTreeWidgetItem* item)
{
    std::array<int, 4> values = RowValues(item);
    if (EditArea("Divide Area Edit", values))
        ShowRow(item, item->text(0), values);
}

void WvUIViewDP::OnRemove()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        WvUtil::AfxMessageBox("%s", "No selecte item");
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree.
    delete selected.front();
}
