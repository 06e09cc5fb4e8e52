// The "File Description" pane the tools share: a file's description, read-only.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class QPlainTextEdit;

class WvToolFileInfo : public QWidget {
    Q_OBJECT
public:
    // labelId: the object name of the caption, which differs by tool.
    WvToolFileInfo(const char* labelId, QWidget* parent);

    void SetFileDescription(const CString& text);
    CString GetFileDescription() const { return m_strText; }

private:
    CString m_strText;
    QPlainTextEdit* m_pEdit;
};
