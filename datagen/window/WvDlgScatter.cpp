/*
 * Plots two bands against each other, A across and B upwards, one point for each sampled pair of
 * values. OnApply checks the fields and calls Plot, which reads the same window from both files,
 * lets DrawPoints find the ranges and mark the points, and returns the ranges to the dialog
 * through SetRange. The picture lives in an off-screen bitmap that paintEvent shows and SaveImage
 * writes, so nothing can be saved before the first Plot. Closing only hides the dialog, which
 * keeps its fields and picture.
 */
#include "WvDlgScatter.h"

#include "WvHdfEos/WvHdfEos.h"

#include "WvDC/WvMemDC.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/WvLastError.h"

#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Both files are read from the grid of this name, for the band list as well as for the values.
constexpr const char* kGrid = "Image Data";
constexpr const char* kScatterFileFilter =
    "HDF Files(*.hdf *.h5 *.he5 *.hdf5 *.he4 *.nc *.cdf);;All Files (*.*)";

CString Text(const QLineEdit* edit)
{
    return CString(edit->text().toUtf8().constData());
}

unsigned EditUnsigned(const QLineEdit* edit)
{
    // Empty or unreadable text counts as 0, which OnApply refuses for the scan unit but passes on
    // for the scan window.
    return edit->text().trimmed().toUInt();
}

QLabel* RangeLabel(const char* id)
{
    return wvkit::Named(new QLabel, id);
}

}  // namespace

WvScatterStatic::WvScatterStatic(QWidget* parent) : QWidget(parent)
{
    setObjectName("idc_1006");
    setFixedSize(kSize, kSize);
}

WvScatterStatic::~WvScatterStatic() = default;

// Maps x linearly from the range x1..x2 to the range y1..y2. Interpolate(0, 400, 10, 30, 15) gives
// 0 + 400 / 20 * 5 = 100. Each pair of ends is put in rising order first, so the result never
// falls as x grows. Equal x ends return the lower y instead of dividing by zero, which puts a band
// of one constant value at the left or bottom edge.
double Interpolate(double y1, double y2, double x1, double x2, double x)
{
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 > x2)
        std::swap(x1, x2);
    return x1 == x2 ? y1 : y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

const QImage* WvScatterStatic::Image() const
{
    // Null until the first Plot has made a bitmap.
    return m_bitmap ? &m_bitmap->GetSurfaceImage() : nullptr;
}

int WvScatterStatic::Plot(WvDlgScatter* dialog, const CString& fileA, const CString& fileB, const CString& bandA,
                          const CString& bandB, unsigned startX, unsigned startY, unsigned columns, unsigned rows,
                          unsigned unit)
{
    // Each call starts with a new white bitmap of the widget's size. When a file or band cannot be
    // read, the picture stays white instead of showing the points of the previous plot.
    const CRect rect(0, 0, width(), height());
    m_bitmap = std::make_unique<WvMemDC>(nullptr, &rect);
    m_bitmap->SetBackgroundColor(RGB(255, 255, 255), TRUE);
    update();
    // The fields are unsigned but CPoint and CSize hold int. Limiting to INT32_MAX keeps a value
    // such as 4294967295 from turning negative. Zeros, as the automatic range sends them, are
    // passed on unchanged.
    const CPoint origin(static_cast<int>(std::min<unsigned>(startX, INT32_MAX)),
                        static_cast<int>(std::min<unsigned>(startY, INT32_MAX)));
    const CSize size(static_cast<int>(std::min<unsigned>(columns, INT32_MAX)),
                     static_cast<int>(std::min<unsigned>(rows, INT32_MAX)));
    std::vector<float> values[2];
    const CString* files[2] = {&fileA, &fileB};
    const CString* bands[2] = {&bandA, &bandB};
    bool hasFill[2] = {false, false};
    float fill[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        // The file object lives for one pass of the loop, and the values and fill are copied into
        // the arrays outside it. Either side failing ends the plot with 0, before the range labels
        // are touched.
        WvHdfEos file;
        if (!file.Open(*files[side], 0) ||
            !file.ReadGdField(kGrid, *bands[side], origin, size, values[side], hasFill[side], fill[side]))
            return 0;
    }
    // Values are paired by index, so only the shorter length is used: 100 values against 80 give
    // 80 pairs. A null fill pointer tells DrawPoints that the band has no fill value.
    const WvScatterRange range =
        DrawPoints(values[0].data(), values[1].data(), std::min(values[0].size(), values[1].size()), unit,
                   hasFill[0] ? &fill[0] : nullptr, hasFill[1] ? &fill[1] : nullptr);
    dialog->SetRange(range.minA, range.maxA, range.minB, range.maxB);
    update();
    platform::MessageBox("Done.", {}, MB_OK);
    return 1;
}

// Works in two passes: the first finds the ranges over all pairs, the second draws every unit-th
// pair on those ranges. The range labels therefore do not depend on the scan unit.
WvScatterRange WvScatterStatic::DrawPoints(const float* a, const float* b, size_t n, unsigned unit,
                                           const float* fillA, const float* fillB)
{
    // A pair holding a fill value is no measurement: it sets no range and
    // gets no point, so the real points spread over the picture.
    const auto isFill = [fillA, fillB, a, b](size_t i) {
        return (fillA && a[i] == *fillA) || (fillB && b[i] == *fillB);
    };
    // Starting values beyond any band's range: with no point they stay and
    // the axes show them, which tells an empty selection at a glance.
    WvScatterRange range{4294967295.0, -4026531839.0, 4294967295.0, -4026531839.0};
    for (size_t i = 0; i < n; ++i) {
        if (isFill(i))
            continue;
        // The running limit has to stay the first argument. Comparisons with a NaN are false, so
        // std::min and std::max then return the limit and a NaN in the band does not spoil the
        // range.
        range.minA = std::min<double>(range.minA, a[i]);
        range.maxA = std::max<double>(range.maxA, a[i]);
        range.minB = std::min<double>(range.minB, b[i]);
        range.maxB = std::max<double>(range.maxB, b[i]);
    }
    // A unit of 0 would keep the drawing loop below from ever advancing, so only the range is
    // returned.
    if (!m_bitmap || unit == 0)
        return range;
    const int w = m_bitmap->GetRect().Width();
    const int h = m_bitmap->GetRect().Height();
    // Each band of rows draws the parts of the points that fall in it.
    m_bitmap->EditSurfaceRows([&](int first, int last, uint8_t* bits, size_t bytesPerLine) {
        // Steps by unit: with n = 95 and unit = 10 the indexes 0, 10 and so on up to 90 are drawn,
        // ten points at most. Every band of rows walks all of them again, because a point's row is
        // known only after its value is mapped.
        for (size_t i = 0; i < n; i += unit) {
            if (isFill(i))
                continue;
            const double across = Interpolate(0, w, range.minA, range.maxA, a[i]);
            const double up = Interpolate(0, h, range.minB, range.maxB, b[i]);
            // Not a number (or infinite ranges): no place on the picture.
            if (!(across >= 0 && across <= w && up >= 0 && up <= h))
                continue;
            const int x = static_cast<int>(across);
            // Rows count downwards from the top, so the height is turned over: the smallest B
            // value gives y = h and the largest gives y = 0.
            const int y = h - static_cast<int>(up);
            // The mark is two by two pixels, covering rows y - 1 and y and columns x - 1 and x.
            // Limiting rows to first..last keeps each call within its own band. Points on the
            // border stay visible: x = 0 leaves column 0, x = w leaves column w - 1, and y = h
            // leaves row h - 1.
            for (int row = std::max(y - 1, first); row < std::min(y + 1, last); ++row)
                for (int column = std::max(x - 1, 0); column < std::min(x + 1, w); ++column) {
                    // Row is counted from the top of the whole surface, not of the band. A pixel
                    // takes three bytes, and bytesPerLine gives the distance between rows.
                    uint8_t* pixel = bits + static_cast<size_t>(row) * bytesPerLine + static_cast<size_t>(column) * 3;
                    pixel[0] = 0;  // blue, green, red
                    pixel[1] = 0;
                    pixel[2] = 255;
                }
        }
    });
    return range;
}

int WvScatterStatic::SaveImage(const CString& path)
{
    // Failures are told to the user here, so the caller only has to report success.
    if (!m_bitmap) {
        platform::MessageBox("Saving fail.", {}, MB_OK | MB_ICONERROR);
        return 0;
    }
    if (!m_bitmap->SaveGraph(path, 0)) {
        platform::MessageBox(std::string("Saving fail.\n") + WvUtil_GetLastError().GetString(), {},
                             MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

void WvScatterStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bitmap)
        painter.drawImage(0, 0, m_bitmap->GetSurfaceImage());
    else
        painter.fillRect(rect(), Qt::white);
}

WvDlgScatter::WvDlgScatter(QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_DIALOG_SCATTER");
    setWindowTitle("Scatter diagram");
    auto* layout = new QHBoxLayout(this);

    // The plot with "HDF - B" at its left and "HDF - A" under it, and the
    // four range labels at its corners.
    auto* plotGrid = new QGridLayout;
    m_plot = new WvScatterStatic(this);
    // The order of m_range is the order SetRange writes: minimum and maximum of A, then minimum
    // and maximum of B. A's labels stand under the plot from left to right, B's beside it with the
    // maximum on top.
    m_range[0] = RangeLabel("idc_1025");
    m_range[1] = RangeLabel("idc_1026");
    m_range[2] = RangeLabel("idc_1023");
    m_range[3] = RangeLabel("idc_1024");
    plotGrid->addWidget(m_range[3], 0, 0, Qt::AlignTop | Qt::AlignRight);
    plotGrid->addWidget(new QLabel("HDF - B"), 1, 0, Qt::AlignRight);
    plotGrid->addWidget(m_range[2], 2, 0, Qt::AlignBottom | Qt::AlignRight);
    plotGrid->addWidget(m_plot, 0, 1, 3, 2);
    plotGrid->addWidget(m_range[0], 3, 1, Qt::AlignLeft);
    plotGrid->addWidget(m_range[1], 3, 2, Qt::AlignRight);
    plotGrid->addWidget(new QLabel("HDF - A"), 4, 1, 1, 2, Qt::AlignHCenter);
    layout->addLayout(plotGrid);

    auto* controls = new QVBoxLayout;
    const struct {
        const char* title;
        const char* file;
        const char* find;
        const char* band;
    } sides[2] = {{"HDF - A", "idc_1010", "idc_1011", "idc_1007"}, {"HDF - B", "idc_1004", "idc_1005", "idc_1009"}};
    // Side 0 is A and side 1 is B, here as in Plot and OnApply.
    for (int side = 0; side < 2; ++side) {
        auto* group = new QGroupBox(sides[side].title);
        auto* grid = new QGridLayout(group);
        m_sides[side].file = wvkit::Named(new QLineEdit, sides[side].file);
        // Read-only, so a path enters through SetFile, which reads the band list along with it.
        m_sides[side].file->setReadOnly(true);
        auto* find = wvkit::Named(new QPushButton("Find file..."), sides[side].find);
        // Buttons in a QDialog are auto-default otherwise, and Return could press one.
        find->setAutoDefault(false);
        m_sides[side].band = wvkit::Named(new WvComboBoxEx, sides[side].band);
        grid->addWidget(new QLabel("file :"), 0, 0);
        grid->addWidget(m_sides[side].file, 0, 1);
        grid->addWidget(find, 0, 2);
        grid->addWidget(new QLabel("band :"), 1, 0);
        grid->addWidget(m_sides[side].band, 1, 1, 1, 2);
        controls->addWidget(group);
        // The side is captured by value because the loop variable is gone when the button is
        // clicked.
        connect(find, &QPushButton::clicked, this, [this, side] {
            QFileDialog dialog(this, {}, {}, kScatterFileFilter);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix("hdf");
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                SetFile(side, dialog.selectedFiles().first());
        });
    }

    auto* scanGroup = new QGroupBox("scan information");
    auto* scan = new QGridLayout(scanGroup);
    m_auto = wvkit::Named(new QCheckBox("Auto scan range"), "idc_1021");
    // The order is start x, start y, columns, rows; OnApply passes the fields to Plot by these
    // indexes.
    const char* scanIds[4] = {"idc_1013", "idc_1014", "idc_1015", "idc_1016"};
    for (int i = 0; i < 4; ++i) {
        m_scan[i] = wvkit::Named(new QLineEdit("0"), scanIds[i]);
        m_scan[i]->setValidator(new QIntValidator(0, INT32_MAX, m_scan[i]));
    }
    // Starts with every tenth pair, which keeps the drawing of large grids short.
    m_unit = wvkit::Named(new QLineEdit("10"), "idc_1020");
    m_unit->setValidator(new QIntValidator(0, INT32_MAX, m_unit));
    scan->addWidget(m_auto, 0, 0, 1, 3);
    scan->addWidget(new QLabel("scan strart position (x,y) :"), 1, 0);
    scan->addWidget(m_scan[0], 1, 1);
    scan->addWidget(m_scan[1], 1, 2);
    scan->addWidget(new QLabel("scan  dimensions (col,row) :"), 2, 0);
    scan->addWidget(m_scan[2], 2, 1);
    scan->addWidget(m_scan[3], 2, 2);
    scan->addWidget(new QLabel("scan unit :"), 3, 0);
    scan->addWidget(m_unit, 3, 1);
    controls->addWidget(scanGroup);

    auto* buttons = new QHBoxLayout;
    auto* apply = wvkit::Named(new QPushButton("Apply"), "idc_1012");
    auto* save = wvkit::Named(new QPushButton("Save diagram"), "idc_1022");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    for (QPushButton* b : {apply, save, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    controls->addLayout(buttons);
    controls->addStretch();
    layout->addLayout(controls);

    connect(m_auto, &QCheckBox::toggled, this, &WvDlgScatter::SetAutoRange);
    connect(apply, &QPushButton::clicked, this, &WvDlgScatter::OnApply);
    connect(save, &QPushButton::clicked, this, &WvDlgScatter::OnSaveDiagram);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    // Set after the connection, so the toggle runs SetAutoRange, which zeroes and disables the
    // four scan fields.
    m_auto->setChecked(true);
}

int WvDlgScatter::ReadBandList(WvComboBoxEx* combo, const CString& path)
{
    WvHdfEos file;
    std::vector<CString> names;
    std::vector<int> ranks;
    std::vector<uint64_t> dims;
    // The file needs at least one field in the grid, and the first one must have two dimensions;
    // that field stands for the others. Any failure returns 0.
    if (!file.Open(path, 0) || !file.ReadGdInqField(kGrid, names, ranks) || names.empty() ||
        !file.ReadGdFieldInfo(kGrid, names[0], dims) || dims.size() != 2)
        return 0;
    combo->clear();
    for (size_t i = 0; i < names.size(); ++i)
        combo->InsertItemEx(-1, names[i].GetString(), static_cast<long>(i));
    combo->setCurrentIndex(0);
    return 1;
}

void WvDlgScatter::SetFile(int side, const QString& path)
{
    m_sides[side].file->setText(path);
    ReadBandList(m_sides[side].band, CString(path.toUtf8().constData()));
}

void WvDlgScatter::SetAutoRange(bool on)
{
    // Switching on zeroes and locks the window fields. Switching off only unlocks them, so the
    // user starts from zeros.
    for (QLineEdit* edit : m_scan) {
        if (on)
            edit->setText("0");
        edit->setEnabled(!on);
    }
    // A direct call has to bring the check box in line without running this method a second time
    // through toggled.
    const QSignalBlocker block(m_auto);
    m_auto->setChecked(on);
}

void WvDlgScatter::SetRange(double minA, double maxA, double minB, double maxB)
{
    const double values[4] = {minA, maxA, minB, maxB};
    // %g keeps six significant digits: with no point to show, the minimum 4294967295 reads
    // 4.29497e+09.
    for (int i = 0; i < 4; ++i)
        m_range[i]->setText(QString::asprintf("%g", values[i]));
}

void WvDlgScatter::OnApply()
{
    if (m_sides[0].file->text().isEmpty() || m_sides[1].file->text().isEmpty()) {
        platform::MessageBox("HDF filename is empty]", {}, MB_OK);
        return;
    }
    CString bands[2];
    // An empty combo box is caught by its count before its selected text is asked for. The bands
    // array is filled in the order A, B that Plot expects.
    for (int side = 0; side < 2; ++side)
        if (m_sides[side].band->count() == 0 || !m_sides[side].band->GetCurSelectedText(bands[side]) ||
            bands[side].IsEmpty()) {
            platform::MessageBox("Select band combo box.", {}, MB_OK);
            return;
        }
    const unsigned unit = EditUnsigned(m_unit);
    if (unit == 0) {
        platform::MessageBox("scan unit is 0.", {}, MB_OK);
        return;
    }
    m_plot->Plot(this, Text(m_sides[0].file), Text(m_sides[1].file), bands[0], bands[1], EditUnsigned(m_scan[0]),
                 EditUnsigned(m_scan[1]), EditUnsigned(m_scan[2]), EditUnsigned(m_scan[3]), unit);
}

void WvDlgScatter::OnSaveDiagram()
{
    QFileDialog dialog(this, {}, {}, "BMP Files(*.bmp);;PNG Files(*.png);;All Files (*.*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("bmp");
    // The dialog's own overwrite question is off because the path goes through MayWriteOutputs
    // below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const CString path(dialog.selectedFiles().first().toUtf8().constData());
    // The check also gets the files open elsewhere, when a callback for them is set, and both
    // source files as inputs, so that the picture's path can be compared with them.
    platform::OutputSet set{path.str(), {}, {}, m_openFiles ? m_openFiles() : std::vector<std::string>()};
    for (const Side& side : m_sides)
        if (!side.file->text().isEmpty())
            set.inputs.push_back(Text(side.file).str());
    if (!WvUIUtil::MayWriteOutputs(set, "Save diagram"))
        return;
    // SaveImage has already shown its own message when it returns 0.
    if (m_plot->SaveImage(path))
        platform::MessageBox("Saving success.", {}, MB_OK);
}

// Return does nothing; Escape only hides, as Close does.
void WvDlgScatter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event here keeps it from QDialog, whose handler would click a default
        // button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
