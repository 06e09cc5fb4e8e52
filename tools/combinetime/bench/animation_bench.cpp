// The animation in the view: frames of 1000 x 1000 pixels shown in turn in
// a 1280 x 900 window with the colour bar and the scale ruler drawn over
// them, against copying the same frames into a window-sized image with a
// plain painter in the same run. Prints the frame rate (goal: 25 a second
// or more) and the ratio of the two frame times.
//   animation_bench [FRAMES_SHOWN]
#include "WvUICompositeTimeView.h"

#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 1000;
constexpr int kFrames = 8;

// A product of kSide x kSide so the view has a band, its colour bar and ruler.
bool WriteProduct(const fs::path& path)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[1] = {WvProductId::L2A_CHL};
    const double fills[1] = {-999.0};
    if (!set.CreateDataSet(SUBTYPE_L2A, 1, ids, 2000, 2400, kSide, kSide, nullptr, 0, fills, nullptr))
        return false;
    std::vector<float> values(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            values[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] = 0.01f * static_cast<float>((x + y) % 900);
    return set.WriteProduct(ids[0], nullptr, nullptr, values.data()) && set.WriteFileAttr(2) && set.CloseFile();
}

// Frame k: bands of colour that move from frame to frame.
std::unique_ptr<WvDCMain> MakeFrame(int k)
{
    const CRect rect(0, 0, kSide, kSide);
    auto frame = std::make_unique<WvDCMain>(nullptr, &rect);
    for (int band = 0; band < 20; ++band) {
        const int top = (band * 50 + k * 7) % kSide;
        frame->FillSolidRect(CRect(0, top, kSide, std::min(top + 50, kSide)),
                             RGB((band * 37 + k * 20) % 256, (band * 91) % 256, (k * 53) % 256));
    }
    return frame;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int shown = argc > 1 ? std::max(std::atoi(argv[1]), kFrames) : 240;
    const fs::path dir = fs::temp_directory_path() / ("animation_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path product = dir / "CT_VEXA_L2A_GA_20071018000000.he5";
    if (!WriteProduct(product)) {
        std::fprintf(stderr, "animation_bench: cannot write %s\n", product.c_str());
        return 1;
    }

    WvUICompositeTimeView view;
    view.resize(1280, 900);
    view.show();
    if (view.AddFiles({QString::fromStdString(product.string())}) != 1) {
        std::fprintf(stderr, "animation_bench: the view refused %s\n", product.c_str());
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    while ((!view.HasImage() || view.IsLoading()) && wait.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.HasImage())
        return 1;
    view.SetZoom(100.0f, true);
    WvObjectTreeItem* item = view.GetCurrentItem();
    item->SetShowScale(1);
    item->SetShowScaleRuler(1);

    std::vector<WvAnimationFrame>& frames = view.GetFrames();
    for (int k = 0; k < kFrames; ++k)
        frames.push_back({MakeFrame(k), CString("frame"), CString("file")});
    view.DoAnimation(WvAnimationCommand::First);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < shown; ++i) {
        view.DoAnimation(WvAnimationCommand::Next);
        if (!view.GetAnimationState().display)
            view.DoAnimation(WvAnimationCommand::First);
        view.viewport()->repaint();
    }
    const double viewSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;

    // The baseline: the frames' pictures copied into a window-sized image.
    QImage window(view.viewport()->size(), QImage::Format_RGB32);
    clock.restart();
    for (int i = 0; i < shown; ++i) {
        QPainter painter(&window);
        painter.drawImage(0, 0, frames[static_cast<size_t>(i % kFrames)].image->GetSurfaceImage());
    }
    const double baseSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;

    const double fps = shown / viewSeconds;
    std::printf("animation_bench: %d frames of %dx%d in a %dx%d view with colour bar and ruler\n", shown, kSide,
                kSide, view.viewport()->width(), view.viewport()->height());
    std::printf("  view:     %.2f ms a frame, %.1f frames/s (goal 25)\n", 1000.0 * viewSeconds / shown, fps);
    std::printf("  baseline: %.2f ms a frame (plain copy of the same frames)\n", 1000.0 * baseSeconds / shown);
    std::printf("  ratio view/baseline: %.2f\n", viewSeconds / baseSeconds);
    frames.clear();
    fs::remove_all(dir);
    return fps >= 25.0 ? 0 : 3;
}
