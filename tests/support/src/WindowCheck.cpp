/*
 * Finds texts and controls in Qt windows that a user could not read whole, and reports them as
 * lines of text. ReadabilityProblems measures one window, and EveryPageProblems repeats that for
 * each page of a wizard. CheckCommandWindows triggers the menu commands one by one, fills empty
 * fields in the windows they open, checks those windows and closes them. ExpectReadable runs the
 * frame check and then the command check, and turns all findings into a single test expectation.
 * The helpers append to a shared problems list, so one finding does not stop the others.
 */
#include "TalvTest/WindowCheck.h"

#include "TalvTest/GuiTest.h"

#include "WvUtil/WvTitleBar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QValidator>
#include <QWizard>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace guitest {

namespace {

// Below this width a field must show its whole text.
constexpr int kFieldWidth = 320;

std::string Describe(const QWidget* w, const QString& text = {})
{
    // Builds a label such as QLabel status "Ready"; the object name and the text are left out when
    // empty, and the text is cut to 40 characters.
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        s += " " + w->objectName().toStdString();
    if (!text.isEmpty())
        s += " \"" + text.left(40).toStdString() + "\"";
    return s;
}

std::string Size(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

// Controls whose parts are laid out by another control (a spin box's or a
// combo box's edit) answer for that control, not for themselves.
bool IsPartOfAnother(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
                      qobject_cast<const QTabBar*>(parent));
}

int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Lines are measured separately because horizontalAdvance treats its text as one line.
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A mnemonic's '&' takes no room.
QString Shown(QString text) { return text.replace(QRegularExpression("&(?!&)"), ""); }

void CheckSize(QWidget* w, std::vector<std::string>& problems)
{
    const QSize hint = w->minimumSizeHint();
    // An invalid hint means the widget recommends no minimum. A maximum below the hint can only
    // come from a limit set on the widget, so it is accepted.
    if (!hint.isValid() || w->maximumWidth() < hint.width() || w->maximumHeight() < hint.height())
        return;  // deliberately smaller
    // One pixel of rounding is allowed: with a hint of 80, a width of 79 passes and 78 is
    // reported.
    if (w->width() + 1 < hint.width() || w->height() + 1 < hint.height())
        problems.push_back(Describe(w) + ": " + Size(w->size()) + ", smaller than its minimum " + Size(hint));
}

// A field (edit, combo or spin box) shows its text plus frame (margin
// pixels) whole. A path is as long as the user's folders make it, so a field
// holding one is judged by its width, not by the path it holds here.
void CheckField(QWidget* w, const QString& text, int margin, std::vector<std::string>& problems)
{
    if (text.isEmpty())
        return;
    // A leading slash marks an absolute path. With kFieldWidth at 320, a field 319 pixels wide is
    // reported and one of 320 passes, however long the path is.
    if (text.startsWith('/')) {
        if (w->width() < kFieldWidth)
            problems.push_back(Describe(w, text) + ": holds a path in " + std::to_string(w->width()) + " pixels");
    } else if (w->fontMetrics().horizontalAdvance(text) + margin > w->width()) {
        // With a margin of 12, a text 100 pixels wide needs a field of at least 112.
        problems.push_back(Describe(w, text) + ": shows part of its text at " + std::to_string(w->width()) +
                           " pixels");
    }
}

// The widest text a spin box shows over its range.
QString WidestValue(QAbstractSpinBox* box)
{
    // Starts from the current text, so a box that is neither of the two types below, such as a
    // date edit, is judged by what it shows now.
    QString widest = box->text();
    auto wider = [&](const QString& text) {
        if (box->fontMetrics().horizontalAdvance(text) > box->fontMetrics().horizontalAdvance(widest))
            widest = text;
    };
    // As the box writes a value: grouped only when it shows groups.
    auto shown = [box](QString number) {
        // The locale's toString may insert separators, as in "1,000", which would overstate the
        // width of a box that shows "1000".
        if (!box->isGroupSeparatorShown())
            number.remove(box->locale().groupSeparator());
        return number;
    };
    if (auto* spin = qobject_cast<QSpinBox*>(box)) {
        // Both ends are tried because the minus sign can make the minimum the wider one: for -90
        // to 90 the result is "-90".
        for (int v : {spin->minimum(), spin->maximum()})
            wider(spin->prefix() + shown(spin->locale().toString(v)) + spin->suffix());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(box)) {
        for (double v : {real->minimum(), real->maximum()})
            wider(real->prefix() + shown(real->locale().toString(v, 'f', real->decimals())) + real->suffix());
    }
    return widest;
}

void CheckText(QWidget* w, std::vector<std::string>& problems)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        // Wrapped and rich text is laid out by the label itself, so the width of its plain lines
        // says nothing about whether it fits.
        if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        // Shown drops single mnemonic marks and keeps one of a doubled pair: "&File" becomes
        // "File" and "A && B" becomes "A & B".
        const QString shown = Shown(text);
        const QRect room = label->contentsRect();
        // Height counts as well as width: two lines of 15 pixels need 30, and the tolerance of 2
        // below lets a room of 28 pass.
        const int lines = static_cast<int>(shown.count('\n')) + 1;
        if (TextWidth(label->fontMetrics(), shown) > room.width() + 1 ||
            lines * label->fontMetrics().height() > room.height() + 2)
            problems.push_back(Describe(w, text) + ": text does not fit in " + Size(room.size()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return;
        // Such a button still has a text, often for its tooltip, but does not draw it.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // The size hint already includes the icon, padding and style frame, so it is compared with
        // the whole button and not with the text alone.
        if (button->width() + 1 < button->sizeHint().width())
            problems.push_back(Describe(w, button->text()) + ": text does not fit (" + Size(button->size()) +
                               ", needs " + Size(button->sizeHint()) + ")");
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (!group->title().isEmpty() &&
            TextWidth(group->fontMetrics(), Shown(group->title())) + 16 > group->width())
            problems.push_back(Describe(w, group->title()) + ": title does not fit");
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // In the other echo modes the field does not plainly show its text, so the text's width
        // would be the wrong measure.
        if (edit->echoMode() == QLineEdit::Normal)
            CheckField(w, edit->text(), 12, problems);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        CheckField(w, combo->currentText(), 28, problems);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        // Its text shows in the edit beside the arrows.
        const QString widest = WidestValue(spin);
        // Measures the inner edit, since the arrows take part of the box's width. A box without
        // such a child is not judged.
        const QLineEdit* text = spin->findChild<QLineEdit*>();
        if (text && spin->fontMetrics().horizontalAdvance(widest) + 4 > text->width())
            problems.push_back(Describe(w, widest) + ": shows part of its text at " + std::to_string(spin->width()) +
                               " pixels");
    }
}

// The panes of a status bar show their texts whole, a message shown across
// the bar too.
void CheckStatusBar(QStatusBar* bar, std::vector<std::string>& problems)
{
    const QString message = bar->currentMessage();
    if (!message.isEmpty() && bar->fontMetrics().horizontalAdvance(message) + 8 > bar->width())
        problems.push_back(Describe(bar, message) + ": cuts its message at " + std::to_string(bar->width()) +
                           " pixels");
}

// The room a cell's text needs: the text, its decoration and check box, and
// the item's margins.
int NeededWidth(const QAbstractItemView* view, const QModelIndex& index)
{
    // For a text of 100 pixels with a 16-pixel icon and a check box this gives 100 + 8 + 20 + 20 =
    // 148.
    int needed = view->fontMetrics().horizontalAdvance(index.data().toString()) + 8;
    if (!index.data(Qt::DecorationRole).isNull())
        needed += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
    if (index.data(Qt::CheckStateRole).isValid())
        needed += 20;
    return needed;
}

void CheckRows(QAbstractItemView* view, std::vector<std::string>& problems)
{
    // A view with fewer than three rows may be small, as it has no third row to hide.
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount() < 3)
        return;
    // sizeHintForRow can return -1; the floor of 1 keeps the comparison below meaningful. With
    // rows of 20 pixels the viewport needs at least 59.
    const int row = std::max(1, view->sizeHintForRow(0));
    if (view->viewport()->height() < 3 * row - 1)
        problems.push_back(Describe(view) + ": shows fewer than three rows (" +
                           std::to_string(view->viewport()->height()) + " pixels)");
    // A table or tree cuts none of its cells' texts (the first rows of each
    // column, and of the first level of a tree).
    if (!qobject_cast<QTableView*>(view) && !qobject_cast<QTreeView*>(view))
        return;
    // Limits the work on large models; later rows are not examined.
    const int rows = std::min(model->rowCount(), 30);
    for (int c = 0; c < model->columnCount(); ++c) {
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            const QRect cell = view->visualRect(index);
            // Hidden rows and columns have no usable rectangle, so their texts are not counted as
            // cut.
            if (text.isEmpty() || !cell.isValid() || cell.width() <= 0)
                continue;
            if (NeededWidth(view, index) > cell.width() + 1) {
                problems.push_back(Describe(view) + ": column " + std::to_string(c) + " cuts \"" +
                                   text.left(60).toStdString() + "\" in " + std::to_string(cell.width()) +
                                   " pixels");
                // One report for each column is enough, since widening the column is likely to
                // cure its other rows too.
                break;
            }
        }
    }
}

// The value a user may well give an empty field, as wide as its kind
// allows: a coordinate or a number at the end of the range its validator
// takes, a code as long as the field takes ("20071231090000"). A field of
// free text stays empty.
QString RealisticValue(const QLineEdit* edit)
{
    const QValidator* validator = edit->validator();
    QStringList candidates;
    if (auto* real = qobject_cast<const QDoubleValidator*>(validator)) {
        // A validator may report -1 or a very large number of decimals for "no limit"; clamping
        // turns these into 0 and 6.
        const int decimals = std::clamp(real->decimals(), 0, 6);
        // A validator without a range has infinite ends. These and ends of ten million or more are
        // not values a user would type, so they are dropped.
        for (double v : {real->bottom(), real->top()})
            if (std::isfinite(v) && std::abs(v) < 1e7)
                candidates << QString::number(v, 'f', decimals);
        // With no usable end, a longitude-like value stands in, with at least three decimals:
        // "-125.296".
        if (candidates.isEmpty())
            candidates << QString::number(-125.296, 'f', std::max(decimals, 3));
    } else if (auto* whole = qobject_cast<const QIntValidator*>(validator)) {
        // An unrestricted integer validator ends at the limits of int, and both ends then become
        // "10419600". Widening to long long first matters because the absolute value of the
        // smallest int does not fit in an int.
        for (int v : {whole->bottom(), whole->top()})
            candidates << (std::abs(static_cast<long long>(v)) < 1000000000 ? QString::number(v) : "10419600");
    } else if (!validator && edit->maxLength() < 64) {
        // A maxLength of 14 gives fourteen eights. Qt's default limit is 32767, so an unrestricted
        // field does not reach this branch.
        candidates << QString(edit->maxLength(), '8');
    }
    QString widest;
    // Copied, not referenced, because validate takes a non-const text and may change it.
    for (QString text : candidates) {
        int at = 0;
        // Values the validator does not fully accept are dropped. If none is left the result is
        // empty and the field stays as it was.
        if (validator && validator->validate(text, at) != QValidator::Acceptable)
            continue;
        if (edit->fontMetrics().horizontalAdvance(text) > edit->fontMetrics().horizontalAdvance(widest))
            widest = text;
    }
    return widest;
}

void FillFields(QWidget* window)
{
    // Values already present are kept. setText emits textChanged but not textEdited, so only
    // handlers of the former see the new value.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->text().isEmpty() && edit->isVisibleTo(window) && edit->isEnabled() && !edit->isReadOnly() &&
            edit->echoMode() == QLineEdit::Normal && !IsPartOfAnother(edit))
            edit->setText(RealisticValue(edit));
}

bool IsQtsOwn(const QWidget* w)
{
    // The classes tested with inherits are matched by name through the meta-object, so their
    // headers are not needed here.
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QMessageBox*>(w) ||
           qobject_cast<const QMenu*>(w) || w->inherits("QPrintDialog") || w->inherits("QPageSetupDialog") ||
           w->inherits("QPrintPreviewDialog") || w->inherits("QColorDialog") || w->inherits("QFontDialog");
}

void Close(QWidget* w)
{
    // reject ends a dialog's exec() with a cancelled result. A dialog that is still visible after
    // it, and a window that is no dialog, are closed directly.
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    if (w->isVisible())
        w->close();
}

// On a real X server a window manager maps a new window and answers its
// own size first: the window is judged once mapped and its frame has held
// still, as a user first sees it.
void WaitSettled(QWidget* w)
{
    if (!OnRealDisplay() || !QTest::qWaitForWindowExposed(w, 3000))
        return;
    QRect last = w->frameGeometry();
    // Needs four equal readings in a row, about 200 ms of stillness, and gives up after 60
    // readings or about 3 seconds. A change of frame sets the count back to 0.
    for (int still = 0, k = 0; still < 4 && k < 60 && w->isVisible(); ++k) {
        QTest::qWait(50);
        const QRect now = w->frameGeometry();
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

std::vector<QWidget*> ShownTopLevels()
{
    std::vector<QWidget*> shown;
    // Menus and tooltips come and go by themselves and are not windows to check or close.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip)
            shown.push_back(w);
    return shown;
}

void AddPrefixed(std::vector<std::string>& to, const std::string& prefix, const std::vector<std::string>& from)
{
    for (const std::string& p : from)
        to.push_back(prefix + ": " + p);
}

}  // namespace

std::vector<std::string> ReadabilityProblems(QWidget* window)
{
    std::vector<std::string> problems;
    if (!window->windowTitle().isEmpty() && window->width() < WvTitleBar::Width(window))
        problems.push_back(Describe(window, window->windowTitle()) + ": " + std::to_string(window->width()) +
                           " pixels wide, its title bar cuts the title");
    if (const QScreen* screen = window->screen(); screen && window->isWindow()) {
        const QRect room = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        // A frame is reported for its size or for its position, not both. On an area 1920 wide
        // starting at 0, a frame 800 wide at x = 1200 fits by size but ends at 2000, so its
        // position is reported.
        if (frame.width() > room.width() || frame.height() > room.height())
            problems.push_back(Describe(window, window->windowTitle()) + ": " + Size(frame.size()) +
                               ", larger than the screen's " + Size(room.size()));
        else if (!room.contains(frame))
            problems.push_back(Describe(window, window->windowTitle()) + ": its frame " + Size(frame.size()) +
                               " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
                               " passes the screen's available area " + Size(room.size()) + " at " +
                               std::to_string(room.x()) + "," + std::to_string(room.y()));
    }
    // A toolbar shows every button at the size the window opens, none behind
    // its overflow arrow.
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // findChildren also descends into child dialogs and floating toolbars, which are windows
        // of their own and are left out here.
        if (!bar->isVisibleTo(window) || bar->window() != window)
            continue;
        // A button that is not visible although its action is has been moved to the overflow menu;
        // the first one found is reported for the bar.
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action);
                action->isVisible() && !action->isSeparator() && button && !button->isVisibleTo(window)) {
                problems.push_back(Describe(bar) + ": hides \"" + Shown(action->text()).toStdString() +
                                   "\" behind its overflow arrow");
                break;
            }
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the window did, so this also works
        // before the window itself is shown.
        if (!w->isVisibleTo(window) || IsPartOfAnother(w) || w->window() != window)
            continue;
        // Plain containers are passed over and their children are judged instead. A header is an
        // item view by class but holds no rows of its own, hence the exclusion.
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QGroupBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w)) ||
                             qobject_cast<QTextEdit*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w);
        if (!control)
            continue;
        CheckSize(w, problems);
        CheckText(w, problems);
        // Text edits scroll, so they get the size check alone; item views are also checked row by
        // row.
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            CheckRows(view, problems);
    }
    for (QStatusBar* bar : window->findChildren<QStatusBar*>())
        if (bar->isVisibleTo(window) && bar->window() == window)
            CheckStatusBar(bar, problems);
    return problems;
}

std::vector<std::string> EveryPageProblems(QWidget* window)
{
    auto* wizard = qobject_cast<QWizard*>(window);
    if (wizard == nullptr)
        return ReadabilityProblems(window);
    std::vector<std::string> problems;
    const int start = wizard->startId();
    for (const int id : wizard->pageIds()) {
        // The current page is checked as it stands; CheckCommandWindows has already filled its
        // fields before calling this.
        if (id != wizard->currentId()) {
            // Making each page the start page reaches it directly, so a required field or a failed
            // validation on an earlier page cannot block the way.
            wizard->setStartId(id);
            wizard->restart();
            WaitSettled(wizard);
            FillFields(wizard);
        }
        AddPrefixed(problems, "page \"" + wizard->currentPage()->title().toStdString() + "\"",
                    ReadabilityProblems(wizard));
    }
    // Puts the original start page back. With pages 0, 1 and 2 starting at 0, the wizard is
    // restarted at 1, at 2, and finally here at 0.
    if (wizard->currentId() != start) {
        wizard->setStartId(start);
        wizard->restart();
    }
    return problems;
}

bool IsLeavingOrPrinting(QAction* action)
{
    // Mnemonics and case are removed first, so "E&xit" is matched as "exit". The comparison works
    // on English texts only.
    const QString text = Shown(action->text()).toLower();
    return text.startsWith("exit") || text.startsWith("close") || text.startsWith("quit") ||
           text.contains("print") || text.startsWith("page set");
}

std::vector<std::string> CheckCommandWindows(QMainWindow* frame, const std::function<bool(QAction*)>& skip)
{
    std::vector<std::string> problems;
    MessageBoxRecorder boxes;
    std::vector<std::pair<QAction*, std::string>> commands;
    // A std::function because the lambda calls itself for submenus. The path it builds, such as
    // "File > Open", later prefixes each problem found.
    std::function<void(QMenu*, const std::string&)> collect = [&](QMenu* menu, const std::string& path) {
        emit menu->aboutToShow();  // menus refresh their commands' states as they open
        for (QAction* action : menu->actions()) {
            const std::string here = path + " > " + Shown(action->text()).toStdString();
            if (action->menu())
                collect(action->menu(), here);
            else if (!action->isSeparator() && action->isEnabled() && !skip(action))
                commands.emplace_back(action, here);
        }
    };
    // All commands are collected before the first is triggered, so a menu rebuilt by a command
    // does not disturb the walk.
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), Shown(top->text()).toStdString());

    std::size_t reported = 0;
    for (const auto& [action, path] : commands) {
        if (qEnvironmentVariableIsSet("TALV_WINDOW_CHECK_TRACE"))
            std::fprintf(stderr, "window check: %s\n", path.c_str());
        // Windows open before the command, such as the frame, are neither checked nor closed. The
        // set is new for each command, so a dialog reached by two commands is reported under both
        // paths.
        std::vector<QWidget*> before = ShownTopLevels();
        std::set<QWidget*> seen(before.begin(), before.end());
        auto checkNew = [&](QWidget* w) {
            // insert succeeds once for a window, so a poll that finds the same window again skips
            // the check and only tries to close it.
            if (seen.insert(w).second && !IsQtsOwn(w)) {
                WaitSettled(w);
                if (qEnvironmentVariableIsSet("TALV_WINDOW_CHECK_TRACE"))
                    std::fprintf(stderr, "window check:   %s %s\n", Describe(w, w->windowTitle()).c_str(),
                                 Size(w->frameGeometry().size()).c_str());
                FillFields(w);
                AddPrefixed(problems, path, EveryPageProblems(w));
            }
            if (std::find(before.begin(), before.end(), w) == before.end())
                Close(w);
        };
        // trigger() does not return while a command runs a modal dialog's exec(). The timer fires
        // inside that inner event loop, checks the dialog and closes it, which lets trigger()
        // return.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
                checkNew(modal);
        });
        poll.start();
        action->trigger();
        // Gives windows shown without blocking, and work the command posted to the event loop, a
        // chance to appear before the sweep below.
        for (int k = 0; k < 5; ++k)
            QApplication::processEvents();
        poll.stop();
        // Catches the modeless windows, which the poll does not look at.
        for (QWidget* w : ShownTopLevels())
            checkNew(w);
        if (qEnvironmentVariableIsSet("TALV_WINDOW_CHECK_TRACE"))
            for (std::size_t k = reported; k < boxes.texts().size(); ++k)
                std::fprintf(stderr, "window check:   box \"%s\"\n", boxes.texts()[k].c_str());
        // Remembers how many box texts have been seen, so the trace shows each one under the
        // command that raised it.
        reported = boxes.texts().size();
    }
    return problems;
}

bool OnRealDisplay()
{
    // Called first because platformName is empty until an application object exists. Only Qt's X11
    // platform counts as real; under others, such as offscreen, WaitSettled returns at once.
    App();
    return QGuiApplication::platformName() == "xcb";
}

void ExpectReadable(QMainWindow* frame, const std::function<bool(QAction*)>& skip)
{
    // Lets pending layout and show events finish, so that the frame is measured at its final size.
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    std::vector<std::string> problems = ReadabilityProblems(frame);
    // skip may be an empty std::function, and calling that would throw, so it is tested first.
    // Leaving commands are excluded because they could close the frame in the middle of the run.
    const auto skipped = [&skip](QAction* action) { return IsLeavingOrPrinting(action) || (skip && skip(action)); };
    for (const std::string& p : CheckCommandWindows(frame, skipped))
        problems.push_back(p);
    std::string lines;
    for (const std::string& p : problems)
        lines += "\n  " + p;
    // A single expectation at the end lists every problem in one failure message.
    EXPECT_EQ(problems.size(), 0u) << problems.size() << " problems:" << lines;
}

}  // namespace guitest
