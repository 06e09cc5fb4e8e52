// The pieces every dialog is built from, in code with layouts: named
// controls (object name = resource id, so tests find them), a form row with
// its buttons, a file or folder path row, the dialog foot, the wait cursor
// and the one error box. A dialog with a data struct derives from
// WvDataDialog.
#pragma once

#include <QDialogButtonBox>
#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace wvkit {

// Gives widget its resource id as object name and returns it.
template <class W>
W* Named(W* widget, const char* id)
{
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

// The same for a numeric resource id: the name is "idc_<id>".
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("idc_%1").arg(id));
    return widget;
}

// A push button showing text, named id.
QPushButton* NamedButton(const char* id, const QString& text);

struct RowButton {
    const char* id;
    QString text;
    std::function<void()> action;
};

// Adds label and field with its buttons to its right as one row of form.
void AddFormRow(QFormLayout* form, const QString& label, QWidget* field,
                const std::vector<RowButton>& buttons = {});

// Widens a field that holds a path or a file's name so it shows some fifty
// characters of it at the dialog's opening size, not only its end.
void ShowsAPath(QLineEdit* edit);

// OutputFile: a file to write whose writer checks it and asks about
// replacing it when it writes, so its chooser does not ask first.
// OpenOrNewFile: a file the dialog opens, made when missing (a database):
// nothing is replaced, so its chooser asks nothing about an existing one.
enum class PathKind { OpenFile, SaveFile, OutputFile, OpenOrNewFile, Folder };

struct PathField {
    const char* id;        // the edit's
    const char* browseId;  // the "..." button's
    PathKind kind;
    QString caption;
    QString filter;  // file kinds, "L1B file(*.he5);;All Files(*.*)"; unused for a folder
    QString browseText = "...";
};

// Adds a path edit and its browse button; the button opens the chooser at the
// edit's text and puts a choice into the edit, then calls chosen with it.
// A cancelled chooser changes nothing.
QLineEdit* AddPathRow(QFormLayout* form, const QString& label, const PathField& field,
                      const std::function<void(const QString&)>& chosen = {});

// Lays the foot of dialog (buttons from OK, Cancel, Apply) at the end of
// layout. OK and Apply call commit, which returns true once the values were
// taken; OK then accepts, and so does Apply when the dialog has no OK (a
// dialog whose one accepting button reads "Apply"). Cancel rejects. The
// buttons are named IDOK, IDCANCEL and ID_APPLY_NOW.
QDialogButtonBox* AddDialogFoot(QDialog* dialog, QBoxLayout* layout,
                                QDialogButtonBox::StandardButtons buttons,
                                const std::function<bool()>& commit);

// The wait cursor for the life of a scope, however it is left. Guards nest.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The one error box of the GUI: the message-box facade with the error icon,
// so tests answer and record it.
void ShowError(const QString& text);

// A label for a text the system composes (a message, a reason, a file's
// name): shown as it stands, never taken for markup, so "<A>" reads "<A>".
QLabel* PlainLabel(const QString& text = {});

// An empty sunken pane at the right of bar, as wide as sizedBy is drawn
// (a status-bar pane sized by a text of blanks).
QLabel* AddSizedStatusPane(QStatusBar* bar, const char* name, const QString& sizedBy);

// A read-out label that keeps, from the start, the room of its widest text
// (lines included), so the dialog does not grow when the text appears.
void ReserveTextRoom(QLabel* label, const QString& widest);

// The last accepted values of a dialog's data, the start of the next dialog
// of its kind, for the life of the process (GUI thread only). The data
// struct's member initialisers are the values of the very first dialog.
// Kind keeps apart the values of windows that share one data struct.
template <class Data, class Kind = Data>
Data& LastValues()
{
    static Data last{};
    return last;
}

}  // namespace wvkit
