// "Color scale 3-Band": re-stretches the colour image of a three-band
// composite. Each band shows its histogram with its current range, taken
// from the data (Auto Range), typed, or clicked into the histogram (left
// button the minimum, right button the maximum); OK rebuilds the colour
// image (product 3) from the three bands with those ranges and keeps the
// ranges in the bands' colour tables. A failed rebuild or write keeps the
// dialog open and the colour tables as they were.
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class WvDataHistogram;
class WvDCHistogram;
class WvObjectTreeItem;

class WvDlgColorTable3Band : public QDialog {
public:
    enum BandId { kRed = 0, kGreen = 1, kBlue = 2 };
    static constexpr int kBins = 256;
    static constexpr int kAreaWidth = 256;
    static constexpr int kAreaHeight = 100;

    explicit WvDlgColorTable3Band(QWidget* parent = nullptr);
    ~WvDlgColorTable3Band() override;

    // All four non-null, else 0 and nothing stored. Takes each band's
    // auto-range flag and range from its colour table and draws the three
    // histograms.
    int SetItems(WvObjectTreeItem* red, WvObjectTreeItem* green, WvObjectTreeItem* blue,
                 WvObjectTreeItem* composite);

    // Recomputes and redraws one band from its controls; 1 when drawn.
    int UpdateBandHistogram(int band);
    void OnAutoRange(int band);
    // A click at bin x of a band's histogram: left sets the minimum, right
    // the maximum.
    void OnHistogramClick(int band, int x, bool left);
    // The pointer at (x, y) of a band's histogram area.
    void OnHistogramMove(int band, int x, int y);
    void OnBnClickedOK();

    const WvDataHistogram* GetHistogram(int band) const;
    const QImage* GetChartImage(int band) const;

private:
    class BandView;
    struct Band;

    // Reads one band's controls; false when a range edit holds no number.
    bool TakeControls(Band& band);
    void ShowRange(const Band& band);

    std::unique_ptr<Band> m_band[3];
    WvObjectTreeItem* m_pComposite = nullptr;
};
