// "Scatter diagram": one band of file A (across) against one band of file
// B (up), pair by pair over a scan window, every unit-th pair, over the
// whole picture between the ranges of the pairs that hold no fill value.
// Modeless, hidden by Close and Escape,
// kept with the main window.
#pragma once

#include "platform/cstring.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class WvComboBoxEx;
class WvDlgScatter;
class WvMemDC;

// y1 + (y2 - y1) / (x2 - x1) * (x - x1), each pair put in ascending order
// first; y1 when x1 equals x2.
double Interpolate(double y1, double y2, double x1, double x2, double x);

// The ranges of a diagram: A across, B up.
struct WvScatterRange {
    double minA, maxA, minB, maxB;
};

// The plot: the last diagram's picture, white before the first.
class WvScatterStatic : public QWidget {
public:
    static constexpr int kSize = 320;

    explicit WvScatterStatic(QWidget* parent = nullptr);
    ~WvScatterStatic() override;

    // 1 when a diagram was drawn; the range labels of dialog show its ranges.
    int Plot(WvDlgScatter* dialog, const CString& fileA, const CString& fileB, const CString& bandA,
             const CString& bandB, unsigned startX, unsigned startY, unsigned columns, unsigned rows, unsigned unit);
    // 1 when the picture was written in the format of the name's extension.
    int SaveImage(const CString& path);
    // The picture, null before the first plot.
    const QImage* Image() const;
    // Red 2 x 2 points of every unit-th pair of the first n elements over
    // the whole picture; the ranges are those of all n pairs. A pair whose
    // a is *fillA or whose b is *fillB (when given) is left out of both.
    WvScatterRange DrawPoints(const float* a, const float* b, size_t n, unsigned unit, const float* fillA,
                              const float* fillB);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<WvMemDC> m_bitmap;
};

class WvDlgScatter : public QDialog {
    Q_OBJECT
public:
    explicit WvDlgScatter(QWidget* parent = nullptr);

    // 1 when combo holds the fields of the grid "Image Data" of path, the
    // first selected; 0 leaves the combo as it was.
    static int ReadBandList(WvComboBoxEx* combo, const CString& path);
    // The file of side A (0) or B (1), as "Find file..." sets it.
    void SetFile(int side, const QString& path);
    void SetAutoRange(bool on);
    void SetRange(double minA, double maxA, double minB, double maxB);
    void OnApply();
    void OnSaveDiagram();
    // What gives the files open in the program: the diagram never replaces one.
    void SetOpenFiles(std::function<std::vector<std::string>()> open) { m_openFiles = std::move(open); }
    WvScatterStatic* Plot() const { return m_plot; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Side {
        QLineEdit* file;
        WvComboBoxEx* band;
    };
    Side m_sides[2];
    WvScatterStatic* m_plot;
    QCheckBox* m_auto;
    QLineEdit* m_scan[4];  // start x, start y, columns, rows
    QLineEdit* m_unit;
    QLabel* m_range[4];  // A minimum, A maximum, B minimum, B maximum
    std::function<std::vector<std::string>()> m_openFiles;
};
