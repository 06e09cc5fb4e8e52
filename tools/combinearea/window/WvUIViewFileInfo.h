// The "File Description" pane: the data-set summary of a file, read-only.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class QPlainTextEdit;

class WvUIViewFileInfo : public QWidget {
    Q_OBJECT
public:
    explicit WvUIViewFileInfo(QWidget* parent = nullptr);

    void SetFileDescription(const CString& text);
    CString GetFileDescription() const { return m_strText; }

private:
    CString m_strText;
    QPlainTextEdit* m_pEdit;
};
