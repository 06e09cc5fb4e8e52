/*
 * Fills a flat tree with one checkable item per algorithm flag and moves the ticks to and from the
 * environment object. The flag index stored in each item is the only link between the two, so an
 * item's place in the tree carries no meaning. The rest assembles Qt rows and the dialog's foot;
 * FinishDialog calls Fill, so a tree has items to tick only after it has run.
 */
#include "WvDlgDebugAlgorithms.h"

#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvUtil.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace debugalg {

const std::vector<Row>& L2Rows()
{
    static const std::vector<Row> rows = {
        {"File Check", 0},
        {"BF", 1},
        {"MASK", 2},
        {"ABR : Lw,nLw,Rrs", 3},
        {"CDOM : Abs-Coeff. by CDOM", 4},
        {"TSS : Suspended Solid Particles", 5},
        {"CHL : Chlorophyll-a", 6},
        {"IOP : a, bb Coefficient", 7},
        {"Kd490 : K-coefficient", 8},
        {"VIS : Under Water Visibility", 9},
        {"RI : Red-tide Index", 10},
        {"Dust : Soil Dust", 11},
        {"Land : Vegetation index", 12},
        {"MERGE", 13},
    };
    return rows;
}

const std::vector<Row>& L3Rows()
{
    // Here the index is not the row number: the fourth row holds flag 17 and the fifth 19, so code
    // must go by the stored index.
    static const std::vector<Row> rows = {
        {"File Check", 14}, {"Prepare", 15}, {"Daily", 16}, {"FGI : Fishing Ground Index", 17},
        {"PP : Primary Productivity", 19}, {"WQL : Water Quality Level", 20},
    };
    return rows;
}

void Fill(QTreeWidget* tree, const std::vector<Row>& rows)
{
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    for (const auto& [text, index] : rows) {
        // Passing the tree as parent appends the item and hands over its ownership.
        auto* item = new QTreeWidgetItem(tree, QStringList(QString::fromUtf8(text)));
        item->setData(0, Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once a check state is set, so this is needed even for an
        // unticked item.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void TicksToEnv(const QTreeWidget* tree, TALVEnv* env)
{
    if (!env)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        // Unticked items write 0, so a flag set earlier is cleared; flags without an item keep
        // their value.
        env->SetAlgEnable(item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked ? 1 : 0);
    }
}

void EnvToTicks(const TALVEnv* env, QTreeWidget* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // Without an environment object every item ends up unticked.
        const bool on = env && env->GetAlgEnable(item->data(0, Qt::UserRole).toInt());
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

CString DefaultEnvFile()
{
    return WvUtil::GetModuleDir() + "/TALV_env.ini";
}

// Both directions go through UTF-8, so non-ASCII paths survive the round trip between the controls
// and CString.
QString Q(const CString& s) { return QString::fromUtf8(s.GetString()); }
CString C(const QString& s) { return CString(s.toUtf8().toStdString()); }

QWidget* WithButtons(QWidget* field, const std::vector<Button>& buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the field a child of the row, which goes to the form in turn; nothing here
    // needs deleting by hand.
    layout->addWidget(field);
    for (const auto& [text, action] : buttons) {
        auto* button = new QPushButton(text);
        QObject::connect(button, &QPushButton::clicked, action);
        layout->addWidget(button);
    }
    return row;
}

void FinishDialog(QDialog* dialog, QFormLayout* form, QTreeWidget* tree, const std::vector<Row>& rows,
                  const std::function<void()>& apply)
{
    Fill(tree, rows);
    form->addRow("Condition :", tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
    // Apply has a role of its own in QDialogButtonBox and does not emit accepted, so its click is
    // connected directly. The dialog as context ends the connection with it.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, dialog, apply);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

}  // namespace debugalg
