#include "WvBatchProcView.h"

#include "WvBatchProcLog.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"

#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QMetaObject>

#include <mutex>

WvBatchProcView* g_pBatchProcView = nullptr;

namespace {
// Guards g_pBatchProcView against a worker posting while the view goes.
std::mutex g_viewMutex;
}  // namespace

WvBatchProcView::WvBatchProcView(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("WvBatchProcView");
    std::lock_guard lock(g_viewMutex);
    g_pBatchProcView = this;
}

WvBatchProcView::~WvBatchProcView()
{
    {
        std::lock_guard lock(g_viewMutex);
        g_pBatchProcView = nullptr;
    }
    OnDestroy();
}

void WvBatchProcView::OnInitialUpdate(const CString& settingsFolder)
{
    setReadOnly(true);
    // One log line is one line of the window.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    setFont(font);
    setStyleSheet("QPlainTextEdit { color: black; background: white; }");

    m_options = std::make_unique<WvUITALVOption>();
    const CString folder = settingsFolder.IsEmpty() ? WvBatchSettings::UserFolder() : settingsFolder;
    if (!m_settings.Open(folder, GetInterConfigPath()))
        LogPrint("Batch settings unavailable in %s", folder.GetString());
    else if (m_settings.IsPrivateCopy())
        LogPrint("Another instance keeps %s; this one works on a copy in %s", folder.GetString(),
                 m_settings.GetFolder().GetString());
}

void WvBatchProcView::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (!m_settings.GetFolder().IsEmpty() && !m_settings.Save())
        LogPrint("%s", "Could not write the band-code lists");
    const std::vector<QPointer<QDialog>> wizards = std::move(m_wizards);
    m_wizards.clear();
    for (const QPointer<QDialog>& wizard : wizards)
        delete wizard.data();
}

CString WvBatchProcView::GetInterConfigPath() const
{
    return m_options ? m_options->GetInterConfigPath() : CString();
}

CString WvBatchProcView::GetHelpPath() const
{
    return m_options ? m_options->GetHelpPath() : CString();
}

void WvBatchProcView::AppendLog(const QString& text)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    if (blockCount() > kMaxLogLines)
        clear();
    LogPrint("%s", ToCString(text).GetString());
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\n" + stamp + "\t" + text);
    setTextCursor(cursor);
}

void WvBatchProcView::PostLogLine(const char* text)
{
    const QString line = QString::fromUtf8(text);
    std::lock_guard lock(g_viewMutex);
    if (g_pBatchProcView == nullptr)
        return;
    WvBatchProcView* view = g_pBatchProcView;
    QMetaObject::invokeMethod(view, [view, line] { view->AppendLog(line); }, Qt::QueuedConnection);
}

void WvBatchProcView::AddWizard(QDialog* wizard)
{
    m_wizards.emplace_back(wizard);
}

int WvBatchProcView::IsAllWizardStopped() const
{
    for (const QPointer<QDialog>& wizard : m_wizards) {
        const auto* batch = dynamic_cast<const WvBatchWizard*>(wizard.data());
        if (batch != nullptr && batch->GetRunningCount() != 0)
            return 0;
    }
    return 1;
}

int IsAllWizardStopped()
{
    return g_pBatchProcView == nullptr ? 1 : g_pBatchProcView->IsAllWizardStopped();
}
