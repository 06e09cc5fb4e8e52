// Object names of the band-math dialogs' controls: their resource ids.
#pragma once

#include <QString>
#include <QWidget>

namespace bandmath {

template <class W>
W* Id(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("idc_%1").arg(id));
    return widget;
}

}  // namespace bandmath
