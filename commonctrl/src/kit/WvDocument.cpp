/*
 * Keeps a document's path and modified flag and announces changes through signals; Open takes over
 * the new path only after OnOpen succeeds.
 */
#include "WvCommonCtrl/WvDocument.h"

#include <QFileInfo>

WvDocument::WvDocument(QObject* parent) : QObject(parent) {}

bool WvDocument::Open(const QString& path)
{
    if (!OnOpen(path))
        return false;
    m_path = path;
    SetModified(false);
    NotifyChanged(0);
    return true;
}

QString WvDocument::Title() const
{
    return m_path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_path).fileName();
}

void WvDocument::SetModified(bool modified)
{
    // Setting the same value again emits no signal.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

void WvDocument::NotifyChanged(int hint)
{
    emit Changed(hint);
}
