// The "File Description" pane: the opened file's description, read-only.
#pragma once

#include "WvToolCommon/WvToolFileInfo.h"

class WvUIViewFileInfo : public WvToolFileInfo {
public:
    explicit WvUIViewFileInfo(QWidget* parent = nullptr) : WvToolFileInfo("idc_1024", parent) {}
};
