// Shows a block of text (an image's properties) under a title, read-only,
// and saves it to a text file on "Export...".
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;

class WvUIDlgProperty : public QDialog {
    Q_OBJECT
public:
    explicit WvUIDlgProperty(QWidget* parent = nullptr);
    WvUIDlgProperty(CString title, CString property, QWidget* parent = nullptr);

    void SetTitle(CString title) { m_title = title; }
    void SetProperty(CString property) { m_property = property; }
    // The file the text describes and the files open in the program: an
    // export never replaces one of them.
    void SetFilesInUse(std::vector<std::string> described, std::vector<std::string> open)
    {
        m_described = std::move(described);
        m_open = std::move(open);
    }
    int DoModal();
    // Writes the text unchanged, whole or not at all, after the output
    // check (a refusal shown, an existing file asked about once); 1, or 0
    // with the reason shown or the question declined.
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
    std::vector<std::string> m_described;
    std::vector<std::string> m_open;
};
