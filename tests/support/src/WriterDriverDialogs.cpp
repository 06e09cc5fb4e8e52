#include "TalvTest/WriterDriverDialogs.h"

#include "TalvTest/WriterDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <iostream>
#include <vector>

namespace talvtest {
namespace {

// Qt's question answered as the program's boxes are: declined, or Yes
// with TALV_TEST_AGREE=1.
void Answer(QMessageBox* box)
{
    std::cout << box->text().toStdString() << "\n--" << std::endl;
    using Box = QMessageBox;
    for (Box::StandardButton button : Agreeing() ? std::vector{Box::Yes, Box::Ok} : std::vector{Box::No, Box::Cancel, Box::Ok})
        if (QAbstractButton* b = box->button(button))
            return b->click();
    box->reject();
}

}  // namespace

void DriveModal(const std::function<void()>& open, const std::function<void(QDialog*)>& drive, int seconds)
{
    bool started = false, finished = false;
    QPointer<QDialog> driven;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            return Answer(box);
        if (!dialog)
            return;
        if (!started) {
            started = true;
            driven = dialog;
            // Off this timer, which cannot fire again inside its own call:
            // a question the dialog asks meanwhile is answered by it.
            QTimer::singleShot(0, dialog, [&, dialog] {
                drive(dialog);
                finished = true;
            });
        } else if (finished && dialog == driven) {
            // Still up once driven (a question declined, a refusal): the
            // user gives up.
            dialog->reject();
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            DriverFault("a dialog was left open: " + dialog->windowTitle().toStdString());
            dialog->reject();
        }
    });
    poll.start();
    guard.start(seconds * 1000);
    open();
    if (!started)
        DriverFault("no dialog came up");
}

void ChooseFile(QDialog* chooser, const std::string& path)
{
    auto* files = qobject_cast<QFileDialog*>(chooser);
    QLineEdit* field = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!field) {
        DriverFault("no Qt file chooser");
        return chooser->reject();
    }
    field->setText(QString::fromStdString(path));
    static_cast<QDialog*>(files)->accept();
}

}  // namespace talvtest
