/*
 * Builds the recurring parts of dialogs: form rows with buttons beside the field, path rows that
 * open a file dialog, and the foot with its standard buttons. AddPathRow hands its browse button
 * to AddFormRow, and the foot closes the dialog with success only after the commit callback has
 * returned true.
 */
#include "WvCommonCtrl/WvDialogKit.h"

#include "WvUtil/WvTitleBar.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace wvkit {

QPushButton* NamedButton(const char* id, const QString& text) { return Named(new QPushButton(text), id); }

QLabel* PlainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // Keeps Qt from detecting rich text, so a text such as "<b>" appears as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* AddSizedStatusPane(QStatusBar* bar, const char* name, const QString& sizedBy)
{
    auto* pane = new QLabel;
    pane->setObjectName(name);
    // The sample text only sets the width and is not shown.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sizedBy));
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(pane);
    return pane;
}

void ReserveTextRoom(QLabel* label, const QString& widest)
{
    const QString shown = label->text();
    // The size hint follows the current text, so the widest one is put in for the measurement and
    // the shown one put back.
    label->setText(widest);
    label->setMinimumSize(label->sizeHint());
    label->setText(shown);
}

void AddFormRow(QFormLayout* form, const QString& label, QWidget* field, const std::vector<RowButton>& buttons)
{
    if (buttons.empty()) {
        form->addRow(label, field);
        return;
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    for (const RowButton& b : buttons) {
        auto* button = NamedButton(b.id, b.text);
        // The row is the connection's context, so the action is no longer called once the row is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, row, b.action);
        layout->addWidget(button);
    }
    form->addRow(label, row);
}

void ShowsAPath(QLineEdit* edit) { edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 56); }

QLineEdit* AddPathRow(QFormLayout* form, const QString& label, const PathField& field,
                      const std::function<void(const QString&)>& chosen)
{
    auto* edit = Named(new QLineEdit, field.id);
    ShowsAPath(edit);
    // Runs on a later click, so field and chosen are captured by copy.
    auto browse = [edit, field, chosen] {
        QWidget* parent = edit->window();
        QString path;
        switch (field.kind) {
        case PathKind::OpenFile:
            path = QFileDialog::getOpenFileName(parent, field.caption, edit->text(), field.filter);
            break;
        case PathKind::SaveFile:
            path = QFileDialog::getSaveFileName(parent, field.caption, edit->text(), field.filter);
            break;
        case PathKind::OutputFile:
        // An existing file can be picked without an overwrite question, and a new name can still
        // be typed.
        case PathKind::OpenOrNewFile:
            path = QFileDialog::getSaveFileName(parent, field.caption, edit->text(), field.filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
            break;
        case PathKind::Folder:
            path = QFileDialog::getExistingDirectory(parent, field.caption, edit->text());
            break;
        }
        // A cancelled dialog gives an empty path: the field keeps its text and chosen is not
        // called.
        if (path.isEmpty())
            return;
        edit->setText(path);
        if (chosen)
            chosen(path);
    };
    AddFormRow(form, label, edit, {{field.browseId, field.browseText, browse}});
    return edit;
}

QDialogButtonBox* AddDialogFoot(QDialog* dialog, QBoxLayout* layout, QDialogButtonBox::StandardButtons buttons,
                                const std::function<bool()>& commit)
{
    auto* box = new QDialogButtonBox(buttons);
    // Without an OK button, Apply takes its part: Apply and Cancel alone close the dialog after a
    // successful commit, whereas with OK present Apply commits and leaves it open.
    const bool applyAccepts = !(buttons & QDialogButtonBox::Ok);
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
        Named(ok, "IDOK");
        QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, commit] {
            // A false result keeps the dialog open. The callback must be set, since calling an
            // empty std::function throws.
            if (commit())
                dialog->accept();
        });
    }
    if (QPushButton* apply = box->button(QDialogButtonBox::Apply)) {
        Named(apply, "ID_APPLY_NOW");
        QObject::connect(apply, &QPushButton::clicked, dialog, [dialog, commit, applyAccepts] {
            if (commit() && applyAccepts)
                dialog->accept();
        });
    }
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) {
        Named(cancel, "IDCANCEL");
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    layout->addWidget(box);
    WvTitleBar::Reserve(dialog, layout);
    return box;
}

// Override cursors form a stack, so nested objects work as long as each is destroyed in turn.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void ShowError(const QString& text)
{
    platform::MessageBox(text.toStdString(), {}, MB_OK | MB_ICONERROR);
}

}  // namespace wvkit
