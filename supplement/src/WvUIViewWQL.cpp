/*
 * Shows four grade tables of a record in one list and lets the values of a row be adjusted.
 * UpdateControls copies the tables into m_tables and gives each row a code that leads back to its
 * grade. Selecting a row fills the three edits, and Adjust changes the copy and the row. The
 * record receives the tables only in UpdateParameter, so a refresh before that discards the
 * adjustments.
 */
#include "WvSupplement/WvUIViewWQL.h"

#include "WvSupplement/WvParmPages.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order has to match the table indexes, as UpdateControls uses one index for both the name and
// the table.
constexpr const char* kGroupNames[WvUIViewWQL::kTables] = {"CHL", "TSS", "CDOM", "SORT"};
constexpr int kEditIds[3] = {23321, 23322, 23324};
constexpr const char* kEditLabels[3] = {"min:", "max:", "score:"};

// %g shows at most six significant digits, so the float 0.1 reads as 0.1 and not as its longer
// double value.
QString G(float v) { return QString::asprintf("%g", static_cast<double>(v)); }

void ShowGrade(QTreeWidgetItem* item, const WvWQLGrade& g)
{
    item->setText(1, G(g.m_fLower));
    item->setText(2, G(g.m_fUpper));
    item->setText(3, G(g.m_fGrade));
}

}  // namespace

WvUIViewWQL::WvUIViewWQL(QWidget* parent) : WvUIViewParm(wvparmpages::kWQL, parent)
{
    m_list = new QTreeWidget;
    m_list->setObjectName("idc_23320");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({"grade name", "min", "max", "score"});
    m_list->setColumnWidth(0, 140);
    for (int c = 1; c < 4; ++c)
        m_list->setColumnWidth(c, 80);
    ValueArea()->addWidget(m_list);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = wvkit::Named(new QLineEdit, kEditIds[i]);
        auto* form = new QFormLayout;
        form->addRow(kEditLabels[i], m_edits[i]);
        row->addLayout(form);
    }
    auto* adjust = new QPushButton("Adjust");
    adjust->setObjectName("idc_23323");
    row->addWidget(adjust);
    ValueArea()->addLayout(row);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &WvUIViewWQL::OnSelect);
    connect(adjust, &QPushButton::clicked, this, &WvUIViewWQL::OnAdjust);
}

int WvUIViewWQL::UpdateControls()
{
    // Rows and tables are emptied together and before the base step, because a row left behind
    // would lead to a grade that is gone.
    m_list->clear();
    for (WvWQLGradeArray& t : m_tables)
        t.RemoveAll();
    if (!WvUIViewParm::UpdateControls())
        return 0;
    auto* record = static_cast<WvDataParmWQL*>(GetRecord());
    record->GetGradeTable(m_tables[kCHL], m_tables[kTSS], m_tables[kCDOM],
                          m_tables[kSORT]);
    for (int t = 0; t < kTables; ++t)
        for (int n = 0; n < static_cast<int>(m_tables[t].GetSize()); ++n) {
            auto* item = new QTreeWidgetItem(m_list);
            item->setText(0, QString("%1_GRADE%2").arg(kGroupNames[t]).arg(n + 1));
            // The code packs table and index: table 2, index 5 gives 2005, shown as CDOM_GRADE6.
            // This holds for up to 1000 grades in a table; index 1000 would read as the next
            // table.
            item->setData(0, Qt::UserRole, t * 1000 + n);
            ShowGrade(item, m_tables[t][n]);
        }
    // The rebuilt list has no selected row, so the edits are not left showing an old grade.
    for (QLineEdit* e : m_edits)
        e->setText("0");
    return 1;
}

WvWQLGrade* WvUIViewWQL::Selected()
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return nullptr;
    // Undoes the packing: 2005 / 1000 is table 2 and 2005 % 1000 is index 5. The returned pointer
    // leads into m_tables and must not be kept across a refill.
    const int data = items.front()->data(0, Qt::UserRole).toInt();
    return &m_tables[data / 1000][data % 1000];
}

void WvUIViewWQL::OnSelect()
{
    // With nothing selected the edits keep their text.
    if (const WvWQLGrade* g = Selected()) {
        m_edits[0]->setText(G(g->m_fLower));
        m_edits[1]->setText(G(g->m_fUpper));
        m_edits[2]->setText(G(g->m_fGrade));
    }
}

void WvUIViewWQL::OnAdjust()
{
    // All three texts are parsed before the grade is touched, so one bad entry changes nothing.
    // The order is that of kEditIds: min, max, score.
    float values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = m_edits[i]->text().trimmed().toFloat(&ok);
        if (!ok) {
            m_edits[i]->setFocus();
            m_edits[i]->selectAll();
            WvUtil::AfxMessageBox("%s", "Please enter a number.");
            return;
        }
    }
    // The texts are checked first, so a bad number is reported even when no row is selected.
    WvWQLGrade* g = Selected();
    if (g == nullptr)
        return;
    // Changes the copy in m_tables; the row is then redrawn from it to keep the two alike.
    g->SetData(values);
    ShowGrade(m_list->selectedItems().front(), *g);
}

int WvUIViewWQL::UpdateParameter()
{
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    // Sends the copies back, so text typed into the edits without pressing Adjust is not part of
    // what is saved.
    static_cast<WvDataParmWQL*>(GetRecord())
        ->SetGradeTable(m_tables[kCHL], m_tables[kTSS], m_tables[kCDOM],
                        m_tables[kSORT]);
    return 1;
}
