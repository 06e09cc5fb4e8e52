/*
 * Moves the run log's text between the view's QTextDocument and files. Loading replaces the text
 * only after the whole file has been read, so a failed open leaves the log as it was. Both
 * directions put the reason for a failure in the last error, which the main window logs.
 */
#include "WvBatchProcDoc.h"

#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"

#include <QFileInfo>
#include <QTextDocument>

#include <cstring>
#include <string>

WvBatchProcDoc::WvBatchProcDoc(QTextDocument* text, QObject* parent) : WvDocument(parent), m_text(text) {}

void WvBatchProcDoc::OnNewDocument()
{
    m_text->clear();
    SetModifiedFlag(0);
    NotifyChanged(0);
}

bool WvBatchProcDoc::OnOpen(const QString& path)
{
    const QFileInfo info(path);
    // The limit is 64 << 20 = 67108864 bytes, and a file of exactly that size still passes. A path
    // that is no regular file skips this test and is left to ReadWholeFile.
    if (info.isFile() && info.size() > kMaxLoadBytes) {
        WvUtil_SetLastError("%s is larger than %lld bytes", path.toUtf8().constData(),
                            static_cast<long long>(kMaxLoadBytes));
        return false;
    }
    std::string data;
    std::string why;
    if (platform::ReadWholeFile(path.toStdString(), &data, platform::limits::kTableBytes, &why) != 0) {
        WvUtil_SetLastError("%s", why.c_str());
        return false;
    }
    QString text = QString::fromUtf8(data);
    text.replace("\r\n", "\n");
    m_text->setPlainText(text);
    SetModifiedFlag(0);
    return true;
}

bool WvBatchProcDoc::Save(const QString& path)
{
    const QByteArray data = m_text->toPlainText().toUtf8();
    if (const int error = platform::WriteFileAtomically(path.toStdString(), {data.constData(), size_t(data.size())});
        error != 0) {
        WvUtil_SetLastError("%s", platform::WriteFailureText(path.toStdString(), error).c_str());
        return false;
    }
    SetModifiedFlag(0);
    return true;
}
