// The "File Description" pane: the opened file's description, read-only.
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
