// A group of the parameter editor's tree: an empty page; the group's text
// shows in the caption bar.
#pragma once

#include "WvSupplement/CTreePropertyPage.h"

class WvUIViewNode : public CTreePropertyPage {
    Q_OBJECT
public:
    explicit WvUIViewNode(QWidget* parent = nullptr);
};
