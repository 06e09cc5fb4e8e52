// The modeless property window of a node: its properties as a two-column
// list, refilled whenever it is shown.
#pragma once

#include "platform/carray.h"
#include "platform/cstring.h"

#include <QDialog>

class QTableWidget;

class WvDlgProperty : public QDialog {
    Q_OBJECT
public:
    explicit WvDlgProperty(QWidget* parent = nullptr);

    void SetData(const CArray<CString, const CString&>& names, const CArray<CString, const CString&>& values);
    void SetTitle(const CString& name) { m_strName = name; }
    void Refill();
    QTableWidget* GetList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* m_list;
    CString m_strName;
    CArray<CString, const CString&> m_names;
    CArray<CString, const CString&> m_values;
};
