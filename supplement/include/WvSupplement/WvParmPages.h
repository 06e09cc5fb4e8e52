// The layouts of the parameter editor's pages. The coefficient pages show
// their record's values in edit fields; the table, level-3, browse-image,
// LRIT and divide-area layouts hold the file, the buttons and the image
// option, and their pages add their own controls.
#pragma once

#include "WvSupplement/WvUIViewTable.h"

namespace wvparmpages {

// level 2, with edit fields
extern const WvParmPageLayout kCDOM, kCHL, kKD, kRI, kTSS, kVIS, kLAND, kDUST, kBF;
// tables, level 3 and the browse image
extern const WvParmPageLayout kAC, kRRS, kMASK, kFGI, kPP, kWCV, kWQL, kBI;
// the lists of the table pages
extern const WvParmTable kACTable, kRRSTable, kMASKTable, kFGITable;
// the pages the editor does not show
extern const WvParmPageLayout kIOP, kLRIT, kDP;
extern const WvParmTable kIOPTable;

}  // namespace wvparmpages
