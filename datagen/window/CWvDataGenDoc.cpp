/*
 * Couples an item's name with its modified flag to form the window title. A new name emits
 * TitleChanged each time, the flag only when it flips, so repeated edits cause no repeated title
 * changes.
 */
#include "CWvDataGenDoc.h"

#include "WvUtil/WvLastError.h"

void CWvDataGenDoc::SetTitleName(const CString& name)
{
    m_name = name;
    emit TitleChanged(DisplayTitle());
}

void CWvDataGenDoc::SetModified(int modified)
{
    if ((modified != 0) == IsModified())
        return;
    WvDocument::SetModified(modified != 0);
    emit TitleChanged(DisplayTitle());
}

QString CWvDataGenDoc::DisplayTitle() const
{
    return QString::fromUtf8(m_name.GetString()) + (IsModified() ? " *" : "");
}

bool CWvDataGenDoc::OnOpen(const QString& path)
{
    WvUtil_SetLastError("%s is opened through the tree of files", path.toUtf8().constData());
    return false;
}
