// The find and replace bar above an item grid: finds cells whose text is a
// value (one by one or all), and replaces every such cell's value. Hidden
// until the view's "Search Bar" command shows it.
#pragma once

#include <QWidget>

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

private:
    CWvDataGenView* m_view;
    QLineEdit* m_find;
    QLineEdit* m_from;
    QLineEdit* m_to;
    int m_row = 1;
    int m_column = 1;
};
