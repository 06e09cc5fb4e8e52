/*
 * Shows pairs of property names and values in a read-only table. SetData and SetTitle only store
 * copies; the table and the window title change when Refill runs, which showEvent does before the
 * window appears. New data for a window already on screen therefore needs a call of Refill.
 */
#include "WvDlgProperty.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvQtBridge.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

WvDlgProperty::WvDlgProperty(QWidget* parent) : QDialog(parent)
{
    setObjectName("207");
    resize(420, 320);
    auto* layout = new QVBoxLayout(this);
    m_list = wvkit::Named(new QTableWidget(0, 2), "1098");
    m_list->setHorizontalHeaderLabels({"Property.", "Value"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setObjectName("IDOK");
    // The Close button has the reject role and hides the dialog, so the object and its data remain
    // for the next show.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
}

void WvDlgProperty::SetData(const CArray<CString, const CString&>& names,
                            const CArray<CString, const CString&>& values)
{
    m_names.Copy(names);
    m_values.Copy(values);
}

void WvDlgProperty::Refill()
{
    m_list->setRowCount(0);
    // The name column takes a quarter of the width less 10: a viewport of 410 gives (410 - 10) / 4
    // = 100. The value column stretches over the rest.
    const int quarter = (m_list->viewport()->width() - 10) / 4;
    m_list->setColumnWidth(0, quarter);
    // With lists of unequal length the shorter one sets the rows, so neither array is read past
    // its end.
    const int rows = static_cast<int>(std::min(m_names.GetSize(), m_values.GetSize()));
    m_list->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        m_list->setItem(i, 0, new QTableWidgetItem(ToQString(m_names[i])));
        m_list->setItem(i, 1, new QTableWidgetItem(ToQString(m_values[i])));
    }
    setWindowTitle("Property - " + ToQString(m_strName));
}

void WvDlgProperty::showEvent(QShowEvent* event)
{
    Refill();
    QDialog::showEvent(event);
}
