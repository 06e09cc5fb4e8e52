// Shows a block of text (an image's properties) under a title, read-only,
// and saves it to a text file on "Export...".
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QPlainTextEdit;

class WvUIDlgProperty : public QDialog {
    Q_OBJECT
public:
    explicit WvUIDlgProperty(QWidget* parent = nullptr);
    WvUIDlgProperty(CString title, CString property, QWidget* parent = nullptr);

    void SetTitle(CString title) { m_title = title; }
    void SetProperty(CString property) { m_property = property; }
    int DoModal();
    // Writes the text unchanged, whole or not at all; 1, or 0 with the
    // reason shown.
    int Export(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Caption and text from the title and the property.
    void OnInitDialog();
    void OnBnClickedBtExport();

    QPlainTextEdit* m_edit;
    CString m_property;
    CString m_title;
};
