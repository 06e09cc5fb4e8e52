/*
 * Builds the Level box of a dialog: range and level fields, a colour table choice with its palette
 * bar, the level list and its buttons. The group does the layout and shows the chosen table, while
 * the work behind the buttons comes from the caller through Connect. FillTables offers the tables
 * and picks the one to show; SetTable changes it later. The bar reads the group's m_pTable at each
 * paint, so the two cannot differ.
 */
#include "WvCommonCtrl/WvLevelGroup.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// The palette bar: 256 one-pixel columns in the table's colours.
class ColorTableBar : public QWidget {
public:
    // Takes the address of the group's pointer, not the table itself, so a change of table needs
    // only a repaint. The pointer may be null, and then nothing is drawn.
    explicit ColorTableBar(WvParmColorTable* const* table) : m_table(table) { setFixedSize(256, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (*m_table == nullptr)
            return;
        QPainter painter(this);
        for (int k = 0; k < 256; ++k) {
            const COLORREF c = (*m_table)->GetColor(static_cast<DWORD>(k));
            painter.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            painter.drawLine(k, 0, k, height() - 1);
        }
    }

private:
    WvParmColorTable* const* m_table;
};

}  // namespace

WvLevelGroup::WvLevelGroup(const WvLevelGroupIds& ids, WvLevelListBox* list, QWidget* parent)
    : QGroupBox("Level", parent), m_list(list)
{
    auto* grid = new QGridLayout(this);
    m_editMin = wvkit::Named(new QLineEdit, "idc_1052");
    m_editMax = wvkit::Named(new QLineEdit, "idc_1053");
    m_editLevels = wvkit::Named(new QLineEdit, ids.levels);
    m_comboTable = wvkit::Named(new WvComboBoxEx, ids.table);
    m_bar = wvkit::Named(new ColorTableBar(&m_pTable), ids.bar);
    m_btnAdjust = wvkit::NamedButton(ids.adjust, "Adjust");
    grid->addWidget(new QLabel("Range :"), 0, 0);
    grid->addWidget(m_editMin, 0, 1);
    grid->addWidget(new QLabel("~"), 0, 2);
    grid->addWidget(m_editMax, 0, 3);
    grid->addWidget(m_btnAdjust, 0, 4);
    grid->addWidget(new QLabel("Levels :"), 1, 0);
    grid->addWidget(m_editLevels, 1, 1);
    grid->addWidget(new QLabel("Color Table :"), 2, 0);
    grid->addWidget(m_comboTable, 2, 1, 1, 4);
    grid->addWidget(m_bar, 3, 1, 1, 4);
    // The list is made by the caller; adding it to this layout gives it the group as parent.
    grid->addWidget(wvkit::Named(list, "idc_1098"), 4, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    m_btnReset = wvkit::NamedButton(ids.reset, "Reset");
    m_btnAdd = wvkit::NamedButton(ids.add, "Add");
    m_btnEdit = wvkit::NamedButton(ids.edit, "Edit");
    m_btnRemove = wvkit::NamedButton(ids.remove, "Remove");
    for (QPushButton* b : {m_btnReset, m_btnAdd, m_btnEdit, m_btnRemove})
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 5);
}

WvLevelGroup::~WvLevelGroup() = default;

// Call it once, or each click runs its action twice. The button actions must all be set, since
// calling an empty std::function throws. The connections end with context. Edit runs from its
// button and from a double click in the list.
void WvLevelGroup::Connect(QObject* context, const WvLevelGroupActions& actions)
{
    const std::pair<QPushButton*, std::function<void()>> buttons[] = {{m_btnAdjust, actions.adjust},
                                                                      {m_btnReset, actions.reset},
                                                                      {m_btnAdd, actions.add},
                                                                      {m_btnEdit, actions.edit},
                                                                      {m_btnRemove, actions.remove}};
    for (const auto& [button, action] : buttons)
        connect(button, &QPushButton::clicked, context, action);
    connect(m_list, &QListWidget::itemDoubleClicked, context, actions.edit);
    connect(m_comboTable, &QComboBox::currentIndexChanged, context, actions.table);
}

void WvLevelGroup::FillTables(WvDataParmColorTable* tables, int shown)
{
    if (tables == nullptr || tables->GetCount() <= 0)
        return;
    // The bar follows this pointer at each paint, so the table has to live until SetTable replaces
    // it.
    m_pTable = tables->GetColorTable(shown);
    // Connect may already have tied the combo box to the table action; filling and preselecting
    // must not run it.
    const QSignalBlocker quiet(m_comboTable);
    for (int k = 0; k < tables->GetCount(); ++k)
        m_comboTable->InsertItemEx(k, tables->GetColorTable(k)->m_strName.GetString(), k);
    if (m_pTable == nullptr || !m_comboTable->SelecteItem(static_cast<unsigned long>(shown)))
        m_comboTable->setCurrentIndex(0);
}

void WvLevelGroup::SetTable(WvParmColorTable* table)
{
    m_pTable = table;
    m_bar->update();
}
