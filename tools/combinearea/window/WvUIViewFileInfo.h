// The "File Description" pane: the data-set summary of a file, read-only.
#pragma once

#include "WvToolCommon/WvToolFileInfo.h"

class WvUIViewFileInfo : public WvToolFileInfo {
public:
    explicit WvUIViewFileInfo(QWidget* parent = nullptr) : WvToolFileInfo("idc_1007", parent) {}
};
