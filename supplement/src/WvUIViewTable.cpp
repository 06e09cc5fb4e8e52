/*
 * Adds a table of float cells to a parameter page, with an optional mode combo and check box. A
 * cell is tied to the record by its column key and row number, and with modes also by the section
 * of the current mode, so one table can show several sections in turn. UpdateControls fills the
 * cells from the record's exported fields. OnEditRow changes cells only, and UpdateParameter
 * imports them once the base page has accepted its own fields.
 */
#include "WvSupplement/WvUIViewTable.h"

#include "WvSupplement/WvUIEditListItem.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParm.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <locale.h>

namespace {

// The float of a cell as text-to-float conversion reads it: 0 for text
// without a leading number, whatever the user's locale.
float CellFloat(const QString& text)
{
    // No end pointer is taken, so trailing text is ignored: "3.5abc" reads as 3.5.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtof_l(text.trimmed().toStdString().c_str(), nullptr, c);
}

// As the record writes it to its file: no digits of the float's binary noise.
QString FloatText(float value) { return ToQString(WvDataParm::FloatToString(value)); }

}  // namespace

WvUIViewTable::WvUIViewTable(const WvParmPageLayout& layout, const WvParmTable& table, QWidget* parent)
    : WvUIViewParm(layout, parent), m_table(table)
{
    if (table.modeId != 0) {
        auto* row = new QHBoxLayout;
        auto* mode = wvkit::Named(new WvComboBoxEx, table.modeId);
        for (const auto& m : table.modes)
            mode->addItem(QString::fromUtf8(m.first));
        mode->setCurrentIndex(0);
        row->addWidget(new QLabel("Mode:"));
        row->addWidget(mode);
        row->addStretch(1);
        ValueArea()->addLayout(row);
        // The edits of one section stay in the record while the other shows.
        connect(mode, &QComboBox::activated, this, [this](int index) {
            // This has to run while m_mode still names the old section; after the switch the
            // visible cells would be written into the new one.
            UpdateParameter();
            m_mode = index;
            UpdateControls();
        });
    }
    m_list = wvkit::Named(new QTreeWidget, table.listId);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headers;
    int parts = 0;
    for (const WvParmColumn& c : table.columns) {
        headers << QString::fromUtf8(c.header);
        parts += c.width;
    }
    m_list->setHeaderLabels(headers);
    // Column widths are shares of the list: shares 2, 1 and 1 in a list 410 pixels wide give a
    // unit of 100 and columns of 200, 100 and 100. The shares must not add up to 0, as they are
    // the divisor.
    const int unit = (m_list->width() - 10) / parts;
    for (int i = 0; i < static_cast<int>(table.columns.size()); ++i)
        m_list->setColumnWidth(i, unit * table.columns[i].width);
    // The rows are created once, here; UpdateControls only replaces cell texts and counts on
    // table.rows items being present.
    for (int row = 0; row < table.rows; ++row) {
        auto* item = new QTreeWidgetItem(m_list);
        for (int i = 0; i < static_cast<int>(table.columns.size()); ++i) {
            const WvParmColumn& c = table.columns[i];
            // A column without a key is a fixed row label, not a record value. With divisor 3 and
            // modulus 4, row 7 gives 7 / 3 = 2, then 2 % 4 + 1 = 3; row 12 wraps round to 1.
            if (c.key == nullptr)
                item->setText(i, QString::fromUtf8(c.label) + QString::number((row / c.divisor) % c.modulus + 1));
        }
    }
    m_list->installEventFilter(this);
    // The handler works from the selection rather than the clicked item, so the Enter key can
    // share it.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditRow(); });
    if (table.listText != nullptr) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(QString::fromUtf8(table.listText));
        text->setBuddy(m_list);
        row->addWidget(text, 0, Qt::AlignTop);
        row->addWidget(m_list, 1);
        ValueArea()->addLayout(row);
    } else {
        ValueArea()->addWidget(m_list);
    }
    if (table.checkId != 0) {
        m_check = wvkit::Named(new QCheckBox(QString::fromUtf8(table.checkText)), table.checkId);
        ValueArea()->addWidget(m_check);
    }
}

const char* WvUIViewTable::Section() const
{
    // Null means the table has no modes, and FieldOf then accepts a field of whatever section.
    return m_table.modes.empty() ? nullptr : m_table.modes[m_mode].second;
}

WvParmKeys::Field* WvUIViewTable::FieldOf(WvParmKeys::Fields& fields, const char* key, int row) const
{
    // A negative row asks for the bare key, as the check box does. Otherwise the one-based row is
    // appended, so row 0 of key "A" looks for "A_1".
    const CString name = row < 0 ? CString(key) : CString(key) + "_" + ToCString(QString::number(row + 1));
    const char* section = Section();
    // The result points into the caller's list, so it is valid only while that list lives and is
    // not resized. Null means no field matched.
    for (WvParmKeys::Field& f : fields)
        if (f.key == name && (section == nullptr || f.section == section))
            return &f;
    return nullptr;
}

int WvUIViewTable::UpdateControls()
{
    if (!WvUIViewParm::UpdateControls())
        return 0;
    WvParmKeys::Fields fields = GetRecord()->ExportFields();
    // A cell whose field is not found keeps its earlier text.
    for (int row = 0; row < m_table.rows; ++row)
        for (int i = 0; i < static_cast<int>(m_table.columns.size()); ++i)
            if (m_table.columns[i].key != nullptr)
                if (const WvParmKeys::Field* f = FieldOf(fields, m_table.columns[i].key, row))
                    m_list->topLevelItem(row)->setText(i, FloatText(CellFloat(ToQString(f->text))));
    // Only a stored value equal to 1 ticks the box; 0 and 2 both clear it.
    if (m_check != nullptr)
        if (const WvParmKeys::Field* f = FieldOf(fields, m_table.checkKey, -1))
            m_check->setChecked(CellFloat(ToQString(f->text)) == 1.0f);
    return 1;
}

int WvUIViewTable::UpdateParameter()
{
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    // The export must follow the base step, which has just imported its edits. A list taken
    // earlier would put the old values of those fields back on import.
    WvParmKeys::Fields fields = GetRecord()->ExportFields();
    for (int row = 0; row < m_table.rows; ++row)
        for (int i = 0; i < static_cast<int>(m_table.columns.size()); ++i)
            if (m_table.columns[i].key != nullptr)
                if (WvParmKeys::Field* f = FieldOf(fields, m_table.columns[i].key, row))
                    f->text = ToCString(FloatText(CellFloat(m_list->topLevelItem(row)->text(i))));
    // The box is stored as 1 or 0, matching the test in UpdateControls.
    if (m_check != nullptr)
        if (WvParmKeys::Field* f = FieldOf(fields, m_table.checkKey, -1))
            f->text.Format("%d", m_check->isChecked() ? 1 : 0);
    GetRecord()->ImportFields(fields);
    return 1;
}

void WvUIViewTable::OnEditRow()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.front();
    // Maps editor items to table columns, since label columns are skipped: with keys in columns 1
    // and 3, items 0 and 1 lead to columns[0] = 1 and columns[1] = 3.
    std::vector<int> columns;
    WvUIEditListItem editor;
    editor.SetTitle(QString::fromUtf8(m_table.editTitle));
    for (int i = 0; i < static_cast<int>(m_table.columns.size()); ++i)
        if (m_table.columns[i].key != nullptr) {
            editor.SetItem(static_cast<int>(columns.size()), CellFloat(item->text(i)),
                           QString::fromUtf8(m_table.columns[i].label));
            columns.push_back(i);
        }
    if (editor.DoModal() != IDOK)
        return;
    // Only the cells change here; the record gets them at the next UpdateParameter.
    for (int n = 0; n < static_cast<int>(columns.size()); ++n)
        item->setText(columns[n], FloatText(editor.GetValue(n)));
}

bool WvUIViewTable::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the list edits the row and goes no further.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are
        // tested.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnEditRow();
            return true;
        }
    }
    // Other events take the base page's normal route, so arrow keys still move the selection.
    return WvUIViewParm::eventFilter(watched, event);
}
