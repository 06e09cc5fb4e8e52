// The LRIT page: the size the images are resized to, their format and the
// list of images; a double-click on a row edits that image in place.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class WvUIViewLRIT : public WvUIViewParm {
    Q_OBJECT
public:
    explicit WvUIViewLRIT(QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;
    // The image editor over the row's image; the row shows it afterwards.
    void OnEditRow(QTreeWidgetItem* item);

private:
    QComboBox* m_format = nullptr;
    QLineEdit* m_resizeX = nullptr;
    QLineEdit* m_resizeY = nullptr;
    QTreeWidget* m_list = nullptr;
};
