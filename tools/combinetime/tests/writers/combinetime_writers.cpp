// The time compositor's writer for the writers' table: its composite run
// over the two scenes, the output typed into the run dialog's save path.
#include "TalvTest/WriterDriver.h"

#include "WvUICompositeTimeMainFrame.h"
#include "WvUICompositeTimeView.h"
#include "WvUIDlgCompositeTimeRun.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// OK with the typed path: a refused or declined path leaves the dialog up
// with nothing running, and it is cancelled; a run closes it when it ends.
void TypeAndRun(WvUIDlgCompositeTimeRun* dialog, const std::string& output)
{
    dialog->findChild<QLineEdit*>("idc_25037")->setText(QString::fromStdString(output));
    dialog->findChild<QPushButton*>("IDOK")->click();
    if (dialog->isVisible() && dialog->GetRunningCount() == 0)
        dialog->reject();
}

void Run(const talvtest::WriterPaths& paths)
{
    WvUICompositeTimeMainFrame frame;
    frame.show();
    WvUICompositeTimeView* view = frame.GetView();
    if (view->AddFiles({QString::fromStdString(paths.input), QString::fromStdString(paths.second)}) != 2)
        return talvtest::DriverFault("the scenes were not added");
    if (!QTest::qWaitFor([&] { return view->HasImage() && !view->IsLoading(); }, 30000))
        return talvtest::DriverFault("the scenes never showed");
    bool driven = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<WvUIDlgCompositeTimeRun*>(QApplication::activeModalWidget())) {
            driven = true;
            TypeAndRun(dialog, paths.output);
        }
    });
    // A run that never ends must not hang the table.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            talvtest::DriverFault("the run never ended");
            dialog->reject();
        }
    });
    guard.start(90000);
    view->OnRunComposite();
    if (!driven)
        talvtest::DriverFault("the run dialog never came up");
}

}  // namespace

int main(int argc, char** argv) { return talvtest::WriterDriverMain(argc, argv, {{"run", Run}}); }
