/*
 * Lays out two sets of corner edits side by side, degrees on the left and pixels on the right,
 * with room for a layout of the caller's between them. The caller makes the edits and keeps its
 * pointers to them; here they are only placed.
 */
#include "WvToolCommon/WvToolCornerFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One corner group: two edits with their labels and unit.
QGroupBox* CornerGroup(const QString& title, const QString& labelX, const QString& labelY, const QString& unit,
                       QLineEdit* x, QLineEdit* y)
{
    // The grid is the group's own layout, so the edits added to it become children of the group
    // and are deleted with it.
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(labelX), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(new QLabel(unit), 0, 2);
    grid->addWidget(new QLabel(labelY), 1, 0);
    grid->addWidget(y, 1, 1);
    grid->addWidget(new QLabel(unit), 1, 2);
    return group;
}

// Both corners of one unit, one above the other.
QVBoxLayout* Corners(const QString& labelX, const QString& labelY, const QString& unit, QLineEdit* const edits[4])
{
    // The four edits come as left, top, right, bottom: 0 and 1 go to the upper group, 2 and 3 to
    // the lower.
    auto* column = new QVBoxLayout;
    column->addWidget(CornerGroup(" Left-Top ", labelX, labelY, unit, edits[0], edits[1]));
    column->addWidget(CornerGroup(" Right-Bottom ", labelX, labelY, unit, edits[2], edits[3]));
    return column;
}

}  // namespace

QHBoxLayout* WvToolCornerFields(QLineEdit* const degree[4], QLineEdit* const pixel[4], QLayout* between)
{
    auto* body = new QHBoxLayout;
    body->addLayout(Corners("Longtitude :", "Latitude :", "degree", degree));
    // A null between puts the two columns next to each other.
    if (between != nullptr)
        body->addLayout(between);
    body->addLayout(Corners("x :", "y :", "pixel", pixel));
    return body;
}
