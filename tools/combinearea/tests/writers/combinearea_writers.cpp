// The area compositor's writer for the writers' table: its Run over the
// two scenes, onto the output.
#include "TalvTest/WriterDriver.h"

#include "WvUICompositeAreaMainFrame.h"
#include "WvUICompositeAreaView.h"

#include <QTest>

namespace {

void Run(const talvtest::WriterPaths& paths)
{
    WvUICompositeAreaMainFrame frame;
    frame.show();
    frame.GetView()->InitializeMap();
    if (!QTest::qWaitFor([&] { return !frame.GetView()->IsBusy(); }, 30000))
        return talvtest::DriverFault("the map never came up");
    if (frame.GetView()->AddFiles({QString::fromStdString(paths.input), QString::fromStdString(paths.second)}) != 2)
        return talvtest::DriverFault("the scenes were not added");
    frame.GetView()->RunCombine(paths.output.c_str());
    if (!QTest::qWaitFor([&] { return !frame.GetView()->IsBusy(); }, 60000))
        talvtest::DriverFault("the run never ended");
}

}  // namespace

int main(int argc, char** argv) { return talvtest::WriterDriverMain(argc, argv, {{"run", Run}}); }
