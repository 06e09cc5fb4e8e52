// The area compositor's frame time on its full-grid canvas (a 1100 x 800
// window at Zoom Fit and at 100 %) against copying the
// canvas once, which a paint that copied its source would pay every frame.
//   canvas_bench
#include "WvUICompositeAreaMainFrame.h"
#include "WvUICompositeAreaView.h"

#include "WvDC/WvDCMain.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

template <class F>
double Milliseconds(int rounds, F&& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    // A private registry store: the bench writes no user settings.
    char folder[] = "/tmp/canvas-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    setenv("TALV_REGISTRY_DIR", folder, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    WvUICompositeAreaMainFrame frame;
    frame.resize(1100, 800);
    frame.show();
    QApplication::processEvents();
    WvUICompositeAreaView* view = frame.GetView();
    view->InitializeMap();
    while (view->IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!view->HasCanvas())
        return 1;

    constexpr int kRounds = 20;
    const QImage& canvas = view->GetCanvas()->GetSurfaceImage();
    const double copy = Milliseconds(kRounds, [&] { QImage c = canvas.copy(); });
    view->OnZoomFit();
    const double fit = Milliseconds(kRounds, [&] { view->Render(); });
    view->OnZoom100();
    const double full = Milliseconds(kRounds, [&] { view->Render(); });
    std::printf("canvas copy (baseline)  %8.2f ms\n", copy);
    std::printf("frame at Zoom Fit       %8.2f ms  ratio %.3f\n", fit, fit / copy);
    std::printf("frame at 100 %%          %8.2f ms  ratio %.3f\n", full, full / copy);
    std::filesystem::remove_all(folder);
    return 0;
}
