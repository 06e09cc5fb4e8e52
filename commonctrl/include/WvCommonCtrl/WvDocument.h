// The document of a document/view pair: it owns the opened data and
// announces every change, and views redraw from it. A document never
// touches a widget.
#pragma once

#include <QObject>
#include <QString>

class WvDocument : public QObject {
    Q_OBJECT
public:
    explicit WvDocument(QObject* parent = nullptr);

    // Reads path through OnOpen. On success the document takes the path,
    // is unmodified and announces Changed(0); on failure nothing changes
    // and the reason is in the last error.
    bool Open(const QString& path);
    QString Path() const { return m_path; }
    // The file name of the path, or "Untitled".
    QString Title() const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Tells the views what changed; 0 means everything.
    void NotifyChanged(int hint = 0);

    // How many views show the document (WvView counts itself).
    int ViewCount() const { return m_views; }

signals:
    void Changed(int hint);
    void ModifiedChanged(bool modified);

protected:
    // Reads the data of path into the document; false after setting the
    // last error, the old data kept.
    virtual bool OnOpen(const QString& path) = 0;

private:
    friend class WvView;
    QString m_path;
    bool m_modified = false;
    int m_views = 0;
};
