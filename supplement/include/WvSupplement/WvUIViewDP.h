// The divide-area page: the areas as rows of name, left, top, width and
// height; rows are added, edited and removed in the list, and Save replaces
// the record's areas by the rows.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

class QTreeWidget;
class QTreeWidgetItem;

class WvUIViewDP : public WvUIViewParm {
    Q_OBJECT
public:
    explicit WvUIViewDP(QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;
    void OnAdd();
    void OnEditRow(QTreeWidgetItem* item);
    void OnRemove();

private:
    QTreeWidget* m_list = nullptr;
};
