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
    // meta (not owned, may be null: no degrees) converts the corners.
    WvUIDlgEditArea(const WvObjectHDFMeta* meta, const WvArea& area, QWidget* parent = nullptr);

    QString GetField(int i) const;

private:
    QLineEdit* m_pFields[8];
};
