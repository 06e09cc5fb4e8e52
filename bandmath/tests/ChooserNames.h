// The image chooser shows the opened files' and images' names whole: every
// name of each combo with the room the style gives a combo's text, and the
// window check of the shown dialog.
#pragma once

#include "WvBandmath/WvDlgSelectBand.h"

#include "TalvTest/WindowCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <string>
#include <vector>

inline std::vector<std::string> ChooserProblems(WvDlgSelectBand& chooser)
{
    std::vector<std::string> problems;
    for (const char* id : {"idc_6002", "idc_6003"}) {
        auto* combo = chooser.findChild<QComboBox*>(id);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        for (int i = 0; i < combo->count(); ++i) {
            const QSize text(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), combo->fontMetrics().height());
            const QSize needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo);
            if (combo->width() < needed.width())
                problems.push_back(std::string(id) + " cuts " + combo->itemText(i).toStdString());
        }
    }
    for (const std::string& problem : guitest::ReadabilityProblems(&chooser))
        problems.push_back(problem);
    return problems;
}
