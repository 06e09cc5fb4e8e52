/*
 * A dialog for editing one list row as up to kRows labelled numbers. The caller sets the title and
 * the items first, then runs DoModal and reads the values back. Values and labels live in members
 * apart from the controls: DoModal copies them into the controls, and OnAccepted copies the
 * numbers back. An empty label switches a row off: it is hidden, not checked and not stored.
 */
#include "WvSupplement/WvUIEditListItem.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDCPaint/WvFloatText.h"
#include "WvUtil/WvTitleBar.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

WvUIEditListItem::WvUIEditListItem(QWidget* parent) : WvDataDialog(parent)
{
    setObjectName("WvUIEditListItem");
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The control numbers follow the row: row 1 has label 23057 and edit 23007.
    for (int row = 0; row < kRows; ++row) {
        m_labelCtrls[row] = wvkit::Named(new QLabel, 23056 + row);
        m_edits[row] = wvkit::Named(new QLineEdit, 23006 + row);
        grid->addWidget(m_labelCtrls[row], row, 0);
        grid->addWidget(m_edits[row], row, 1);
    }
    page->addLayout(grid);
    wvkit::AddDialogFoot(this, page, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

// Changes only the members, so the controls show the item at the next DoModal. A row out of range
// is ignored.
void WvUIEditListItem::SetItem(int row, float value, const QString& label)
{
    if (row < 0 || row >= kRows)
        return;
    m_values[row] = value;
    m_labels[row] = label;
}

// A row out of range gives 0, which can't be told from a stored 0.
float WvUIEditListItem::GetValue(int row) const { return row >= 0 && row < kRows ? m_values[row] : 0.0f; }

int WvUIEditListItem::DoModal()
{
    setWindowTitle(m_title);
    // The title comes after the layout reserved the title bar's width.
    setMinimumWidth(std::max(minimumWidth(), WvTitleBar::Width(this)));
    WvEditListItemData data;
    // Hidden rows get their text too, because SetData writes each row. Visibility is set anew on
    // each run, so a row can come back once it has a label.
    for (int row = 0; row < kRows; ++row) {
        m_labelCtrls[row]->setText(m_labels[row]);
        data.texts[row] = FloatToQString(m_values[row]);
        m_labelCtrls[row]->setVisible(!m_labels[row].isEmpty());
        m_edits[row]->setVisible(!m_labels[row].isEmpty());
    }
    SetData(data);
    m_edits[0]->setFocus();
    // After a cancel GetValue still returns what SetItem put there.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void WvUIEditListItem::SetData(const WvEditListItemData& data)
{
    for (int row = 0; row < kRows; ++row)
        m_edits[row]->setText(data.texts[row]);
}

WvEditListItemData WvUIEditListItem::GetData() const
{
    WvEditListItemData data;
    for (int row = 0; row < kRows; ++row)
        data.texts[row] = m_edits[row]->text();
    return data;
}

// Returns the first visible row that is not a number, or -1 if there is none. Hidden rows are
// skipped, since the user could not correct them.
int WvUIEditListItem::FirstRefusedRow(const WvEditListItemData& data) const
{
    for (int row = 0; row < kRows; ++row) {
        if (m_labels[row].isEmpty())
            continue;
        bool ok = false;
        // Only ok matters here; OnAccepted converts the text again. An empty text is refused.
        data.texts[row].trimmed().toFloat(&ok);
        if (!ok)
            return row;
    }
    return -1;
}

QString WvUIEditListItem::Validate(const WvEditListItemData& data) const
{
    return FirstRefusedRow(data) < 0 ? QString() : QString("Please enter a number.");
}

// Meant for data that Validate refused: the same check then finds a row from 0 up, which is used
// as an index untested.
void WvUIEditListItem::OnRefused(const WvEditListItemData& data)
{
    QLineEdit* edit = m_edits[FirstRefusedRow(data)];
    edit->setFocus();
    edit->selectAll();
}

// Rows without a label keep the value from SetItem, so GetValue returns it unchanged.
bool WvUIEditListItem::OnAccepted(const WvEditListItemData& data)
{
    for (int row = 0; row < kRows; ++row)
        if (!m_labels[row].isEmpty())
            m_values[row] = data.texts[row].trimmed().toFloat();
    return true;
}
