// The find and replace bar above an item grid: finds cells whose text is a
// value (one by one or all), and replaces every such cell's value. Hidden
// until the view's "Search Bar" command shows it. In a window too narrow
// for one row, the replace group goes under the find group.
#pragma once

#include <QWidget>

class QBoxLayout;
class QLineEdit;
class CWvDataGenView;

class WvDlgToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 45;

    explicit WvDlgToolbar(CWvDataGenView* view);

    void OnToggle();
    void OnFind();
    void OnNext();
    void OnAll();
    void OnReplace();

    // The next search starts here (grid row and column).
    int Row() const { return m_row; }
    int Column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width both groups need side by side.
    int OneRowWidth() const;

    CWvDataGenView* m_view;
    QBoxLayout* m_groups;
    QLineEdit* m_find;
    QLineEdit* m_from;
    QLineEdit* m_to;
    int m_row = 1;
    int m_column = 1;
};
