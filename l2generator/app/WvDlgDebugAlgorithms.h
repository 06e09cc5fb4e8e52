// The algorithm trees of the debug dialogs: one checkable root item per
// enable flag of the environment file, its flag index as item data.
#pragma once

#include "platform/afx.h"

#include <QTreeWidget>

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

}  // namespace debugalg
