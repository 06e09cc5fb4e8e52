/*
 * Keeps the run log on screen and owns the batch settings and the list of open wizards. Lines from
 * workers enter through PostLogLine, which queues them to AppendLog on the GUI thread; AppendLog
 * also writes them to the daily log and empties the window when it is too full. The row count
 * behind that limit is cached and checked against a change counter and the wrap width.
 * OnInitialUpdate has to run before the paths and code lists are of use, and OnDestroy saves the
 * lists and deletes the wizards.
 */
#include "WvBatchProcView.h"

#include "WvBatchProcLog.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"

#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QMetaObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include <mutex>

WvBatchProcView* g_pBatchProcView = nullptr;

namespace {
// Guards g_pBatchProcView against a worker posting while the view goes.
std::mutex g_viewMutex;
}  // namespace

WvBatchProcView::WvBatchProcView(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("WvBatchProcView");
    // A run log has no undo; its stack would keep every line ever shown.
    setUndoRedoEnabled(false);
    // Each change of the text moves this counter on, which is how LineCount notices that its
    // cached rows are out of date.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { ++m_edits; });
    std::lock_guard lock(g_viewMutex);
    g_pBatchProcView = this;
}

WvBatchProcView::~WvBatchProcView()
{
    {
        // The pointer goes first, under the lock PostLogLine takes, so no worker can queue a line
        // to a view that is being taken down. A line queued earlier is dropped by Qt along with
        // the view.
        std::lock_guard lock(g_viewMutex);
        g_pBatchProcView = nullptr;
    }
    OnDestroy();
}

void WvBatchProcView::OnInitialUpdate(const CString& settingsFolder)
{
    setReadOnly(true);
    // Long lines wrap: the time stamps stay in sight, no sideways scrolling.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
    // The destructor calls this again after an explicit call, and the lists must not be saved
    // twice.
    m_destroyed = true;
    if (!m_settings.GetFolder().IsEmpty() && !m_settings.Save())
        LogPrint("%s", "Could not write the band-code lists");
    // The list is emptied before the first wizard is deleted, so code run by a wizard's destructor
    // finds no half-deleted neighbours in it. A wizard that is already gone leaves a null
    // QPointer, and deleting null does nothing.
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
    // A log of exactly 1000 rows is kept; at 1001 the whole text goes, not just its oldest lines.
    if (LineCount() > kMaxLogLines)
        clear();
    const int before = LineCount();
    LogPrint("%s", ToCString(text).GetString());
    const QString line = stamp + "\t" + text;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\n" + line);
    setTextCursor(cursor);
    // The text may hold line ends of its own.
    int added = 0;
    for (const QString& block : line.split(QChar('\n')))
        added += RowsOf(block);
    // Only the new rows are laid out, not the whole log again. An empty log counts as 1 row, so a
    // first entry that wraps into 2 rows gives 3. The revision is taken after the insertion, which
    // has itself raised m_edits.
    m_rows = before + added;
    m_rowsRevision = m_edits;
}

int WvBatchProcView::WrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * static_cast<int>(document()->documentMargin()));
}

int WvBatchProcView::RowsOf(const QString& block) const
{
    QTextLayout layout(block, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabStopDistance());
    layout.setTextOption(option);
    const qreal width = WrapWidth();
    int rows = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        ++rows;
    }
    layout.endLayout();
    // An empty block still takes a row in the window.
    return std::max(rows, 1);
}

int WvBatchProcView::LineCount() const
{
    // A resize changes the wrapping without changing the text, so the width is compared as well as
    // the revision.
    if (m_rowsRevision != m_edits || m_rowsWidth != WrapWidth()) {
        m_rows = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            m_rows += RowsOf(block.text());
        m_rowsRevision = m_edits;
        m_rowsWidth = WrapWidth();
    }
    return m_rows;
}

void WvBatchProcView::Print(QPagedPaintDevice& device) const
{
    // The log font is sized in screen pixels, which a printer's own pixels
    // would shrink to a speck: on paper it keeps its size in points.
    const std::unique_ptr<QTextDocument> pages(document()->clone());
    QFont paper = font();
    // A 12 pixel font on a 96 dpi screen becomes 12 * 72 / 96 = 9 points.
    if (paper.pixelSize() > 0)
        paper.setPointSizeF(paper.pixelSize() * 72.0 / logicalDpiY());
    pages->setDefaultFont(paper);
    pages->print(&device);
}

void WvBatchProcView::PostLogLine(const char* text)
{
    const QString line = QString::fromUtf8(text);
    // Held until the call is queued, so the view cannot pass its destructor's first step in
    // between.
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
        // The cast gives null for a wizard already deleted, which then counts as stopped.
        const auto* batch = dynamic_cast<const WvBatchWizard*>(wizard.data());
        if (batch != nullptr && batch->GetRunningCount() != 0)
            return 0;
    }
    return 1;
}

void WvBatchProcView::StopAllWizards() const
{
    for (const QPointer<QDialog>& wizard : m_wizards)
        if (auto* batch = dynamic_cast<WvBatchWizard*>(wizard.data()))
            batch->StopRun();
}

int IsAllWizardStopped()
{
    return g_pBatchProcView == nullptr ? 1 : g_pBatchProcView->IsAllWizardStopped();
}
