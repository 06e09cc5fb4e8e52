// What the two debug dialogs share: the algorithm trees (one checkable root
// item per enable flag of the environment file, its flag index as item
// data) and the dialog's end: the tree under "Condition :" and the foot
// with Apply and Cancel.
#pragma once

#include "platform/afx.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QDialog;
class QFormLayout;
class QTreeWidget;
class TALVEnv;

namespace debugalg {

using Row = std::pair<const char*, int>;  // item text, flag index
const std::vector<Row>& L2Rows();
// The level-3 flags 18 (LCC) and 21 (WCV) have no item and are never changed.
const std::vector<Row>& L3Rows();

// The ticks into the flags of their items, and back.
void TicksToEnv(const QTreeWidget* tree, TALVEnv* env);
void EnvToTicks(const TALVEnv* env, QTreeWidget* tree);
// The environment file beside the program.
CString DefaultEnvFile();

// Ends the form with the algorithm tree of the rows (control 1201) and lays
// the dialog out with Apply (calling commit, closing when it returns true)
// and Cancel below it; returns the tree.
QTreeWidget* FinishDialog(QDialog* dialog, QFormLayout* form, const std::vector<Row>& rows,
                          const std::function<bool()>& commit);

}  // namespace debugalg
