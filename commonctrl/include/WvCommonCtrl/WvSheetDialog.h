// A property sheet: the page titles in a list beside a stack of pages, and
// OK, Cancel and Apply. Every page holds its values: Load puts them into
// its controls, Validate looks at the controls and returns the first
// message, Store takes the controls into the values. OK and Apply validate
// every page first; the first page that fails is shown with its message
// and no page stores anything. Then every page stores, Applied is emitted,
// and OK closes. Cancel stores nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QListWidget;
class QStackedWidget;

class WvSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit WvSheetPage(const QString& title, QWidget* parent = nullptr);
    QString Title() const { return m_title; }

    virtual void Load() = 0;
    // Empty when the controls' values can be stored; never changes a value.
    virtual QString Validate() const { return {}; }
    // Called only after every page validated.
    virtual void Store() = 0;

private:
    QString m_title;
};

class WvSheetDialog : public QDialog {
    Q_OBJECT
public:
    // The page list is IDC_PAGE_LIST, the stack IDC_PAGE_STACK.
    explicit WvSheetDialog(const QString& title, QWidget* parent = nullptr);

    // The sheet owns the page and loads it.
    void AddPage(WvSheetPage* page);
    int PageCount() const;
    WvSheetPage* Page(int index) const;
    int CurrentPage() const;
    void SetCurrentPage(int index);

    // The OK and Apply body: true when every page stored.
    bool Apply();

signals:
    void Applied();

private:
    QListWidget* m_list;
    QStackedWidget* m_stack;
};
