// The batch runner's document: it holds no data of its own, the run log's
// text is its content. Ctrl+N empties the log, Ctrl+O loads a text file
// into it and Ctrl+S writes it out as text; it never counts as modified,
// so the program never asks to save the log.
#pragma once

#include "WvCommonCtrl/WvDocument.h"

class QTextDocument;

class WvBatchProcDoc : public WvDocument {
public:
    // The text is the log view's, which outlives the document.
    explicit WvBatchProcDoc(QTextDocument* text, QObject* parent = nullptr);

    void OnNewDocument();
    // The log as UTF-8 text with "\n" line ends, written whole; false with
    // the reason in the last error and the file untouched.
    bool Save(const QString& path);

    void SetModifiedFlag(int modified) { m_modified = modified; }
    int IsModifiedFlag() const { return m_modified; }

    // Larger files are refused: the log keeps a day's lines, not archives.
    static constexpr qint64 kMaxLoadBytes = 64 << 20;

protected:
    bool OnOpen(const QString& path) override;

private:
    QTextDocument* m_text;
    int m_modified = 0;
};
