// "Histogram": the histogram of one image's physical values, with their
// range and the count of valid pixels. The dialog loads the values itself
// (one reference of the item's data) and still holds that reference when
// it closes: the caller releases it once (UnLoadData(1)).
#pragma once

#include "WvHistogram/WvHistogramBins.h"

#include "platform/afx.h"

#include <QDialog>

class QLabel;
class WvObjectTreeItem;

class WvDlgHistogram : public QDialog {
public:
    static constexpr int kBins = 256;

    explicit WvDlgHistogram(QWidget* parent = nullptr);
    ~WvDlgHistogram() override;

    // Loads the item's values and draws their histogram; 0 when they
    // cannot be loaded (the dialog then shows "Failed to load data.").
    int SetData(WvObjectTreeItem* item);
    void SetTitle(CString title);
    const WvHistogramBins& GetBins() const { return m_bins; }

private:
    void Draw();

    WvHistogramBins m_bins;
    QLabel* m_chart;
    QLabel* m_summary;
};
