// The body of the tools' "Detail Area Info" dialogs: the corners of an area
// in degrees on the left and in pixels on the right, each corner a group
// " Left-Top " or " Right-Bottom " of two labelled edits with their unit.
#pragma once

class QHBoxLayout;
class QLayout;
class QLineEdit;

// degree: longitude and latitude of the left-top, then of the right-bottom
// corner; pixel: x and y in the same order; between (may be null) sits
// between the two columns.
QHBoxLayout* WvToolCornerFields(QLineEdit* const degree[4], QLineEdit* const pixel[4], QLayout* between);
