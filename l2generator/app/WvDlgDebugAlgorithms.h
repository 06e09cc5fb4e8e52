// What the two debug dialogs share: the algorithm trees (one checkable root
// item per enable flag of the environment file, its flag index as item
// data), the rows of a field with its buttons and the dialog's foot.
#pragma once

#include "platform/afx.h"

#include <QDialog>
#include <QFormLayout>
#include <QTreeWidget>

#include <functional>

#include <utility>
#include <vector>

class TALVEnv;

namespace debugalg {

using Row = std::pair<const char*, int>;  // item text, flag index
const std::vector<Row>& L2Rows();
// The level-3 flags 18 (LCC) and 21 (WCV) have no item and are never changed.
const std::vector<Row>& L3Rows();

void Fill(QTreeWidget* tree, const std::vector<Row>& rows);
// The ticks into the flags of their items, and back.
void TicksToEnv(const QTreeWidget* tree, TALVEnv* env);
void EnvToTicks(const TALVEnv* env, QTreeWidget* tree);
// The environment file beside the program.
CString DefaultEnvFile();

QString Q(const CString& s);
CString C(const QString& s);

using Button = std::pair<const char*, std::function<void()>>;
// The field and its buttons on one row of a form.
QWidget* WithButtons(QWidget* field, const std::vector<Button>& buttons);
// Ends the form with the algorithm tree of the rows under "Condition :" and
// lays the dialog out with Apply (calling apply) and Cancel below it.
void FinishDialog(QDialog* dialog, QFormLayout* form, QTreeWidget* tree, const std::vector<Row>& rows,
                  const std::function<void()>& apply);

}  // namespace debugalg
