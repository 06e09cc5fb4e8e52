// Scrolling a full-grid float item (5567 x 5685) page by page in the item
// grid, against the same grid over a model that computes its texts without
// a file (the baseline: what the table view itself costs). Each page is
// scrolled and painted at once; the figure is the time per page, goal under
// 16 ms, and its ratio to the baseline. Opening the item must read no more
// than the blocks the first page shows.
//
// Run: build/bin/grid_bench [--benchmark_filter=Page]
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "CWvDataGenView.h"
#include "WvMainTreeCtrl.h"

#include "WvHdfEos/WvHdfData.h"
#include "WvHdfEos/WvHdfItem.h"
#include "WvUtil/WvImager.h"

#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = WvImager::kGridColumns;
constexpr int kRows = WvImager::kGridRows;

// A full-grid float field in the data-set library's layout and chunking.
std::string MakeFile()
{
    const std::string folder = std::filesystem::temp_directory_path() / "talv-grid-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/ARDE_VEXA_L2A_GA_20071018050000.he5";
    if (std::filesystem::exists(path))
        return path;
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    const hsize_t dims[2] = {kRows, kColumns};
    const hsize_t chunk[2] = {293, 379};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(dcpl, 2, chunk);
    const hid_t dataset = H5Dcreate2(file, "/HDFEOS/GRIDS/Image Data/Data Fields/CHL Image Pixel Values",
                                     H5T_IEEE_F32LE, space, lcpl, dcpl, H5P_DEFAULT);
    std::vector<float> values(static_cast<size_t>(kRows) * kColumns);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i % 100000) * 0.01f;
    H5Dwrite(dataset, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    H5Dclose(dataset);
    H5Pclose(dcpl);
    H5Sclose(space);
    H5Pclose(lcpl);
    H5Fclose(file);
    return path;
}

// The baseline: texts made from the cell position, no file behind them.
class ComputedModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::number(static_cast<float>((index.row() * kColumns + index.column()) % 100000) * 0.01f);
    }
};

struct Editor {
    std::unique_ptr<CMainFrame> frame;
    CWvDataGenView* view = nullptr;
    size_t openBytes = 0;
};

Editor& TheEditor()
{
    static Editor editor = [] {
        Editor e;
        e.frame = std::make_unique<CMainFrame>();
        e.frame->resize(1280, 1000);
        e.frame->show();
        const std::string path = MakeFile();
        e.frame->OpenDataFile(path.c_str());
        QTreeWidgetItem* item = e.frame->Tree()->FindGridItem("ARDE_VEXA_L2A_GA_20071018050000.he5", 0);
        e.view = e.frame->Tree()->OpenItemView(item);
        if (!e.view) {
            std::fprintf(stderr, "grid_bench: the item does not open\n");
            std::exit(1);
        }
        e.view->parentWidget()->showMaximized();
        QApplication::processEvents();
        e.view->Grid()->viewport()->repaint();
        e.openBytes = e.view->GetItem()->GetData()->BytesRead();
        return e;
    }();
    return editor;
}

// One page down per iteration, painted at once; back to the top at the end.
void ScrollPages(benchmark::State& state, QTableView* grid)
{
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        grid->viewport()->repaint();
    }
}

double g_baselineSeconds = 0;

void BM_PageBaseline(benchmark::State& state)
{
    Editor& editor = TheEditor();
    QTableView grid;
    ComputedModel model;
    grid.setModel(&model);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.horizontalHeader()->setDefaultSectionSize(50);
    grid.verticalHeader()->setDefaultSectionSize(25);
    grid.resize(editor.view->Grid()->size());
    grid.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    ScrollPages(state, &grid);
    g_baselineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
}

void BM_PageItemGrid(benchmark::State& state)
{
    Editor& editor = TheEditor();
    const auto start = std::chrono::steady_clock::now();
    ScrollPages(state, editor.view->Grid());
    const double perPage = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    state.counters["goal_16ms_ratio"] = perPage / 0.016;
    if (g_baselineSeconds > 0)
        state.counters["ratio_to_baseline"] = perPage / g_baselineSeconds;
    const double itemBytes = static_cast<double>(kColumns) * kRows * sizeof(float);
    state.counters["open_read_MB"] = static_cast<double>(editor.openBytes) / 1e6;
    state.counters["open_read_of_item"] = static_cast<double>(editor.openBytes) / itemBytes;
}

BENCHMARK(BM_PageBaseline)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageItemGrid)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
