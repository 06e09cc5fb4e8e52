#include "WvSupplement/WvUIEditListItem.h"

#include "FloatText.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WvUIEditListItem::WvUIEditListItem(QWidget* parent) : QDialog(parent)
{
    setObjectName("WvUIEditListItem");
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int row = 0; row < kRows; ++row) {
        m_labelCtrls[row] = wvkit::Named(new QLabel, 23056 + row);
        m_edits[row] = wvkit::Named(new QLineEdit, 23006 + row);
        grid->addWidget(m_labelCtrls[row], row, 0);
        grid->addWidget(m_edits[row], row, 1);
    }
    page->addLayout(grid);
    wvkit::AddDialogFoot(this, page, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

void WvUIEditListItem::SetItem(int row, float value, const QString& label)
{
    if (row < 0 || row >= kRows)
        return;
    m_values[row] = value;
    m_labels[row] = label;
}

float WvUIEditListItem::GetValue(int row) const { return row >= 0 && row < kRows ? m_values[row] : 0.0f; }

int WvUIEditListItem::DoModal()
{
    setWindowTitle(m_title);
    for (int row = 0; row < kRows; ++row) {
        m_labelCtrls[row]->setText(m_labels[row]);
        m_edits[row]->setText(ShortestFloatText(m_values[row]));
        m_labelCtrls[row]->setVisible(!m_labels[row].isEmpty());
        m_edits[row]->setVisible(!m_labels[row].isEmpty());
    }
    m_edits[0]->setFocus();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool WvUIEditListItem::Commit()
{
    // Every shown row must hold a number; the first that does not takes the focus.
    std::array<float, kRows> values = m_values;
    for (int row = 0; row < kRows; ++row) {
        if (m_labels[row].isEmpty())
            continue;
        bool ok = false;
        values[row] = m_edits[row]->text().trimmed().toFloat(&ok);
        if (!ok) {
            m_edits[row]->setFocus();
            m_edits[row]->selectAll();
            wvkit::ShowError("Please enter a number.");
            return false;
        }
    }
    m_values = values;
    return true;
}
