#include "WvUtil/WvMessageBoxPresenter.h"

#include "WvUtil/WvTitleBar.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QSpacerItem>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ButtonRow {
    int id;
    QMessageBox::StandardButton button;
};

constexpr ButtonRow kButtons[] = {
    {IDOK, QMessageBox::Ok},         {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry},   {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton ButtonOf(int id)
{
    for (const ButtonRow& row : kButtons)
        if (row.id == id)
            return row.button;
    return QMessageBox::NoButton;
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A box sizes itself to its text: a row of the title's width under it keeps
// a short text ("OK") from cutting the program's name in the title bar.
void FitTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(WvTitleBar::Width(&box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// On the GUI thread only.
int Show(const QString& text, const QString& title, UINT type)
{
    QMessageBox box(IconOf(type), title, text);
    box.setObjectName("WvMessageBox");
    // A message is never markup: "<A>" in a reason reads "<A>".
    box.setTextFormat(Qt::PlainText);
    FitTitle(box);
    const std::vector<int> ids = platform::MessageBoxButtons(type);
    for (int id : ids)
        box.addButton(ButtonOf(id));
    box.setDefaultButton(ButtonOf(platform::MessageBoxDefaultAnswer(type)));
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (int id : ids)
        if (ButtonOf(id) == clicked)
            return id;
    // Closed by the window frame: the box's way out, as Escape would take.
    for (int id : {IDCANCEL, IDNO, IDOK})
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return id;
    return platform::MessageBoxDefaultAnswer(type);
}

int Present(const std::string& text, const std::string& caption, UINT type)
{
    const QString title = QString::fromStdString(caption);
    const QString message = QString::fromStdString(text);
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr) {
        const std::string line = caption + ": " + text + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return platform::MessageBoxDefaultAnswer(type);
    }
    if (QThread::currentThread() == app->thread())
        return Show(message, title, type);
    // A widget lives on the GUI thread only; the worker waits for the answer
    // (released unanswered if the application goes first).
    int answer = platform::MessageBoxDefaultAnswer(type);
    QMetaObject::invokeMethod(
        app, [&] { answer = Show(message, title, type); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

namespace WvMessageBoxPresenter {

void Install() { platform::SetMessageBoxPresenter(Present); }

void Uninstall() { platform::SetMessageBoxPresenter({}); }

}  // namespace WvMessageBoxPresenter
