// "Color scale 3-Band": re-stretches the colour image of a three-band
// composite. Each band shows its histogram with its current range, taken
// from the data (Auto Range), typed, or clicked into the histogram (left
// button the minimum, right button the maximum); OK rebuilds the colour
// image (product 3) from the three bands with those ranges and keeps the
// ranges in the bands' colour tables. A failed rebuild or write keeps the
// dialog open and the colour tables as they were.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class WvDataHistogram;
class WvDCHistogram;
class WvObjectTreeItem;

// Each band's Auto Range and its range as typed: red, green, blue.
struct WvColorTable3BandData {
    struct Range {
        bool autoRange = true;
        QString min;
        QString max;
    };
    Range bands[3];
};

class WvDlgColorTable3Band : public WvDataDialog<WvColorTable3BandData> {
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

    void SetData(const WvColorTable3BandData& data) override;
    WvColorTable3BandData GetData() const override;
    // Each range two numbers; a typed one not inverted.
    QString Validate(const WvColorTable3BandData& data) const override;

    const WvDataHistogram* GetHistogram(int band) const;
    const QImage* GetChartImage(int band) const;

private:
    class BandView;
    struct Band;

    // Reads one band's controls; false when a range edit holds no number.
    bool TakeControls(Band& band);
    void ShowRange(const Band& band);
    // The first band whose range is refused; -1 when none is.
    static int RefusedBand(const WvColorTable3BandData& data);
    void ShowMessage(const QString& text) override;
    void OnRefused(const WvColorTable3BandData& data) override;
    // The colour image from the ranges, then the ranges into the colour
    // tables; false after the message when it is not written.
    bool OnAccepted(const WvColorTable3BandData& data) override;

    std::unique_ptr<Band> m_band[3];
    WvObjectTreeItem* m_pComposite = nullptr;
};
