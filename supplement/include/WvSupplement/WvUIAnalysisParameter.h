// The processing-parameter editor: one modal tree property sheet,
// "Processing Parameter Setting", whose pages edit the level-2 and level-3
// parameter files of the interactive parameter folder. Each page writes its
// file only through its own Save button; closing the sheet writes nothing.
#pragma once

#include "platform/afx.h"

class QWidget;
class WvUITALVOption;

class WvUIAnalysisParameter {
public:
    // Neither is owned; the parent is kept but the sheet has none.
    WvUIAnalysisParameter(WvUITALVOption* option, QWidget* parent = nullptr);

    // 0 without an option object or when its folders fail the check ("Check
    // parameter folder."); otherwise runs the sheet and returns 1.
    int DoModal();

private:
    WvUITALVOption* m_pOption;
    QWidget* m_pParent;
};

// Formats the text printf-style and logs "WvSupplement(<pid>)::<text>" to
// the daily log.
void WvSupplementLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
