// "Detail Area Info" of the area compositor: one file's rectangle, its
// corners in pixels and in degrees, shown only; nothing goes back.
#pragma once

#include <QDialog>

class QLineEdit;
class WvArea;
class WvObjectHDFMeta;

class WvUIDlgEditArea : public QDialog {
    Q_OBJECT
public:
    // meta: the pane's current file (not owned); null: no degrees.
    WvUIDlgEditArea(const WvObjectHDFMeta* meta, const WvArea& area, QWidget* parent = nullptr);

    // 0 to 3 longitude and latitude of the left-top, then the right-bottom
    // corner; 4 to 7 x and y in the same order.
    QString GetField(int i) const;

private:
    QLineEdit* m_pFields[8];
};
