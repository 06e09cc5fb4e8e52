// The tools' band lists: one ticked row per band of a file, in a
// one-column table; which rows are ticked is what a run takes.
#pragma once

#include "platform/afx.h"

#include <Qt>

#include <vector>

class QTableWidget;

namespace WvToolBandList {

// A ticked row of text at row (outside the list: at its end), aligned as
// alignment (none: as the style aligns); the row it took.
int AddBand(QTableWidget* list, int row, const CString& text, Qt::Alignment alignment = {});

// The ticked rows, top down.
std::vector<int> CheckedRows(const QTableWidget& list);

} // namespace WvToolBandList
