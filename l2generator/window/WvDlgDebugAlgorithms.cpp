/*
 * Builds a checkable list of processing steps for a dialog and carries its ticks to and from a
 * TALVEnv. FinishDialog turns a row table into tree items, storing the row's algorithm index under
 * Qt::UserRole. EnvToTicks and TicksToEnv then go by that stored index, not by row position, so
 * rows can be reordered without switching the wrong algorithm.
 */
#include "WvDlgDebugAlgorithms.h"

#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvUtil.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include <QDialog>
#include <QFormLayout>
#include <QTreeWidget>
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

// Indexes carry on from the L2 list: the first row here is position 0 but switch 14. No row has
// 18, so TicksToEnv leaves that switch untouched for this list.
const std::vector<Row>& L3Rows()
{
    static const std::vector<Row> rows = {
        {"File Check", 14}, {"Prepare", 15}, {"Daily", 16}, {"FGI : Fishing Ground Index", 17},
        {"PP : Primary Productivity", 19}, {"WQL : Water Quality Level", 20},
    };
    return rows;
}

void TicksToEnv(const QTreeWidget* tree, TALVEnv* env)
{
    if (!env)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        env->SetAlgEnable(item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked ? 1 : 0);
    }
}

// A null env unticks every row instead of leaving old ticks showing.
void EnvToTicks(const TALVEnv* env, QTreeWidget* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const bool on = env && env->GetAlgEnable(item->data(0, Qt::UserRole).toInt());
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

CString DefaultEnvFile()
{
    return WvUtil::GetModuleDir() + "/TALV_env.ini";
}

// Every row starts unticked, so stored settings show only after EnvToTicks runs on the returned
// tree.
QTreeWidget* FinishDialog(QDialog* dialog, QFormLayout* form, const std::vector<Row>& rows,
                          const std::function<bool()>& commit)
{
    auto* tree = wvkit::Named(new QTreeWidget, "IDC_TREE_ALGORITHM");
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    for (const auto& [text, index] : rows) {
        auto* item = new QTreeWidgetItem(tree, QStringList(QString::fromUtf8(text)));
        item->setData(0, Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once a check state is set; the flag alone shows none.
        item->setCheckState(0, Qt::Unchecked);
    }
    form->addRow("Condition :", tree);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    wvkit::AddDialogFoot(dialog, layout, QDialogButtonBox::Apply | QDialogButtonBox::Cancel, commit);
    return tree;
}

}  // namespace debugalg
