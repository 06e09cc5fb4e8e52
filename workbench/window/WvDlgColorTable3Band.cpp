/*
 * Lets the user set the value range of each of three bands against a live histogram, then rebuilds
 * a composite's colour image from those ranges. The check box and edits hold a range between
 * steps: a typed number, a toggled box or an accepted chart click ends in UpdateBandHistogram,
 * which reads the controls into the Band, computes, draws and shows the resulting range. SetItems
 * must come first, as a band without an item neither draws nor commits. OK goes through Commit,
 * and OnAccepted writes the new image before it stores the ranges in the colour tables.
 */
#include "WvDlgColorTable3Band.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCHistogram.h"
#include "WvDataSet/WvDataSet.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvParmColorTable.h"
#include "WvProc/WvDataHistogram.h"
#include "WvUtil/WvMath.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

struct BandRow {
    const char* title;
    const char* areaId;
    const char* autoId;
    const char* minId;
    const char* maxId;
    const char* valueId;
    const char* colourId;
    COLORREF line;
};

// Indexed by BandId, like m_band and the colour channels in BandView, so the rows must stay in the
// order red, green, blue.
const BandRow kBands[3] = {
    {"Red", "idc_1181", "idc_1124", "idc_1184", "idc_1126", "idc_1185", "idc_1136", RGB(255, 0, 0)},
    {"Green", "idc_1182", "idc_1130", "idc_1131", "idc_1132", "idc_1186", "idc_1137", RGB(0, 255, 0)},
    {"Blue", "idc_1183", "idc_1133", "idc_1134", "idc_1135", "idc_1187", "idc_1138", RGB(0, 0, 255)},
};

// The strip beside a chart: its gap to the chart and its width.
constexpr int kStripGap = 5;
constexpr int kStripWidth = 10;

// The wait cursor, and the dialog disabled, for one synchronous update.
class Busy {
public:
    explicit Busy(QWidget* dialog) : m_dialog(dialog)
    {
        // Qt stacks override cursors, so this one set needs exactly one restore; copying is
        // deleted because a copy's destructor would restore a second time.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dialog->setEnabled(false);
    }
    ~Busy()
    {
        // Enabling the dialog does not enable a child that was disabled on its own, so the edits
        // of an Auto Range band stay locked.
        m_dialog->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    QWidget* m_dialog;
};

// The colour level of a pointer height: 0 at the area's bottom row, 255 at its top.
int LevelAt(int y)
{
    // Row 99 gives 0 and row 0 gives 255; row 50 gives 255 * 49 / 99 = 126.2, cut to 126.
    const double level = WvMath::LinerInterpolate(0, 255, WvDlgColorTable3Band::kAreaHeight - 1, 0, y);
    return std::clamp(static_cast<int>(level), 0, 255);
}

// Seven significant digits, so 0.1f reads as 0.1 rather than the longer decimal of its double
// form. A range shown this way is later read back from the text, so it carries no more digits than
// these.
QString Number(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

}  // namespace

struct WvDlgColorTable3Band::Band {
    int id = 0;
    // Not owned. Null until SetItems; UpdateBandHistogram and OnAccepted both refuse a band
    // without it.
    WvObjectTreeItem* item = nullptr;
    std::unique_ptr<WvDataHistogram> histogram;
    // Created only when there is something to draw, so it can be null while histogram is set.
    std::unique_ptr<WvDCHistogram> chart;
    int autoRange = 0;
    // First the range read from the controls, then the one the histogram reports after its
    // computation.
    float min = 0;
    float max = 0;
    QCheckBox* autoBox = nullptr;
    QLineEdit* minEdit = nullptr;
    QLineEdit* maxEdit = nullptr;
    QLabel* valueText = nullptr;
    QLabel* colourText = nullptr;
    QWidget* view = nullptr;
};

// One band's chart and, beside it, its colour strip from black at the
// bottom to the band's full colour at the top.
class WvDlgColorTable3Band::BandView : public QWidget {
public:
    BandView(WvDlgColorTable3Band& dialog, int band) : m_dialog(dialog), m_band(band)
    {
        // 256 + 5 + 10 = 271 pixels wide. The chart starts at x = 0 and has one pixel column per
        // bin, so a pointer x inside it is a bin index without scaling.
        setFixedSize(kAreaWidth + kStripGap + kStripWidth, kAreaHeight);
        // Without tracking, Qt sends move events only while a button is held.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage* chart = m_dialog.GetChartImage(m_band);
        if (chart == nullptr || m_dialog.GetHistogram(m_band) == nullptr)
            return;
        painter.drawImage(QPoint(0, 0), *chart, QRect(0, 0, kAreaWidth, kAreaHeight));
        // The 256 levels share 100 rows, so several fall on one row and the last, brightest of
        // them remains. Level 0 lands on row 99, level 128 on 99 - 49.7 = 49.3, cut to 49, and
        // level 255 on row 0.
        for (int i = 0; i < 256; ++i) {
            const int y = static_cast<int>(WvMath::LinerInterpolate(kAreaHeight - 1, 0, 0, 255, i));
            const QColor colour(m_band == kRed ? i : 0, m_band == kGreen ? i : 0, m_band == kBlue ? i : 0);
            painter.fillRect(kAreaWidth + kStripGap, y, kStripWidth, 1, colour);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        // Positions over the strip are passed on as well; the handler drops them with its check
        // against kBins.
        m_dialog.OnHistogramMove(m_band, p.x(), p.y());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            m_dialog.OnHistogramClick(m_band, event->position().toPoint().x(), event->button() == Qt::LeftButton);
    }

private:
    WvDlgColorTable3Band& m_dialog;
    int m_band;
};

WvDlgColorTable3Band::WvDlgColorTable3Band(QWidget* parent) : WvDataDialog(parent)
{
    setWindowTitle("Color scale 3-Band");
    auto* layout = new QVBoxLayout(this);
    for (int b = 0; b < 3; ++b) {
        const BandRow& row = kBands[b];
        m_band[b] = std::make_unique<Band>();
        Band& band = *m_band[b];
        band.id = b;
        auto* group = new QGroupBox(row.title);
        auto* line = new QHBoxLayout(group);
        band.view = wvkit::Named(new BandView(*this, b), row.areaId);
        line->addWidget(band.view);

        auto* range = new QGroupBox("Data Range(X)");
        auto* rangeForm = new QFormLayout(range);
        band.autoBox = wvkit::Named(new QCheckBox("Auto Range"), row.autoId);
        band.minEdit = wvkit::Named(new QLineEdit, row.minId);
        band.maxEdit = wvkit::Named(new QLineEdit, row.maxId);
        rangeForm->addRow(band.autoBox);
        rangeForm->addRow("Min:", band.minEdit);
        rangeForm->addRow("Max:", band.maxEdit);
        line->addWidget(range);
        // clicked, unlike toggled, is not emitted by setChecked, so SetData can fill the box
        // without starting a redraw.
        connect(band.autoBox, &QCheckBox::clicked, this, [this, b] { OnAutoRange(b); });
        // editingFinished comes with Return or loss of focus, not from setText, so ShowRange can
        // write the edits during an update without setting off another one.
        for (QLineEdit* edit : {band.minEdit, band.maxEdit})
            connect(edit, &QLineEdit::editingFinished, this, [this, b] { UpdateBandHistogram(b); });

        auto* info = new QGroupBox("Information");
        auto* infoForm = new QFormLayout(info);
        band.valueText = wvkit::Named(new QLabel, row.valueId);
        band.colourText = wvkit::Named(new QLabel, row.colourId);
        // Room for long sample texts is reserved up front, so the group need not grow as the
        // pointer moves and the numbers change.
        wvkit::ReserveTextRoom(band.valueText, "X=-0000000.000000\nY=0000000.000000");
        wvkit::ReserveTextRoom(band.colourText, "color[255] = 255,255,255");
        infoForm->addRow("# Histogram:", band.valueText);
        infoForm->addRow("# Color(R,G,B):", band.colourText);
        line->addWidget(info);
        layout->addWidget(group);
    }
    auto* hint = new QGroupBox("hint");
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(new QLabel("# min = left button, max = right button\n# User histogram = Red, Blue, Green "
                                     "line\n# Total histogram = Black line\n# min, max = Yellow line"));
    layout->addWidget(hint);
    // OK closes the dialog only once the colour image is written.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

// Defined here, where Band is complete: the header only declares it, and the unique_ptr members
// need the full type to delete it.
WvDlgColorTable3Band::~WvDlgColorTable3Band() = default;

int WvDlgColorTable3Band::SetItems(WvObjectTreeItem* red, WvObjectTreeItem* green, WvObjectTreeItem* blue,
                                   WvObjectTreeItem* composite)
{
    if (red == nullptr || green == nullptr || blue == nullptr || composite == nullptr)
        return 0;
    WvObjectTreeItem* items[3] = {red, green, blue};
    WvColorTable3BandData data;
    for (int b = 0; b < 3; ++b) {
        m_band[b]->item = items[b];
        const WvParmColorTable* table = items[b]->GetColorTable();
        // A band without a colour table starts on Auto Range with 0 to 0, which still parses as
        // two numbers and so passes TakeControls.
        data.bands[b] = {table != nullptr ? table->IsAutoRange() != 0 : true,
                         Number(table != nullptr ? table->GetMin(0) : 0),
                         Number(table != nullptr ? table->GetMax(0) : 0)};
    }
    // The controls must be filled before the OnAutoRange calls below, since the update reads the
    // range from them and not from the tables.
    SetData(data);
    m_pComposite = composite;
    for (int b = 0; b < 3; ++b)
        OnAutoRange(b);
    // Tells that the items were taken; a band that could not be drawn does not change it.
    return 1;
}

const WvDataHistogram* WvDlgColorTable3Band::GetHistogram(int band) const
{
    return band >= 0 && band < 3 ? m_band[band]->histogram.get() : nullptr;
}

const QImage* WvDlgColorTable3Band::GetChartImage(int band) const
{
    return band >= 0 && band < 3 && m_band[band]->chart ? &m_band[band]->chart->GetSurfaceImage() : nullptr;
}

bool WvDlgColorTable3Band::TakeControls(Band& band)
{
    // The flag is taken even when the numbers are refused; min and max change only together, so a
    // half-typed range leaves the previous pair.
    band.autoRange = band.autoBox->isChecked() ? 1 : 0;
    bool minOk = false, maxOk = false;
    // toFloat reads the C locale whatever the system's: "1.5" is a number, while "1,5" and an
    // empty edit are not.
    const float min = band.minEdit->text().toFloat(&minOk), max = band.maxEdit->text().toFloat(&maxOk);
    if (!minOk || !maxOk)
        return false;
    band.min = min;
    band.max = max;
    return true;
}

void WvDlgColorTable3Band::SetData(const WvColorTable3BandData& data)
{
    for (int b = 0; b < 3; ++b) {
        Band& band = *m_band[b];
        band.autoBox->setChecked(data.bands[b].autoRange);
        band.minEdit->setText(data.bands[b].min);
        band.maxEdit->setText(data.bands[b].max);
    }
}

WvColorTable3BandData WvDlgColorTable3Band::GetData() const
{
    WvColorTable3BandData data;
    for (int b = 0; b < 3; ++b)
        data.bands[b] = {m_band[b]->autoBox->isChecked(), m_band[b]->minEdit->text(), m_band[b]->maxEdit->text()};
    return data;
}

int WvDlgColorTable3Band::RefusedBand(const WvColorTable3BandData& data)
{
    for (int b = 0; b < 3; ++b) {
        const WvColorTable3BandData::Range& r = data.bands[b];
        bool minOk = false, maxOk = false;
        // Both texts must be numbers even with Auto Range on. Equal ends are accepted: 3 to 3
        // passes, 3 to 2 is refused unless the band is on Auto Range.
        const float min = r.min.toFloat(&minOk), max = r.max.toFloat(&maxOk);
        // Auto Range takes the data's range whatever the edits hold.
        if (!minOk || !maxOk || (!r.autoRange && max < min))
            return b;
    }
    return -1;
}

QString WvDlgColorTable3Band::Validate(const WvColorTable3BandData& data) const
{
    return RefusedBand(data) >= 0 ? QString("Invalid min or max value.") : QString();
}

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void WvDlgColorTable3Band::ShowMessage(const QString& text) { TraceLogAndShow("%s", text.toStdString().c_str()); }

void WvDlgColorTable3Band::OnRefused(const WvColorTable3BandData& data)
{
    const int b = RefusedBand(data);
    // On Auto Range the edits are disabled and cannot take the focus, so it stays where it is.
    if (b >= 0 && m_band[b]->minEdit->isEnabled())
        m_band[b]->minEdit->setFocus();
}

void WvDlgColorTable3Band::ShowRange(const Band& band)
{
    band.minEdit->setText(Number(band.min));
    band.maxEdit->setText(Number(band.max));
}

void WvDlgColorTable3Band::OnAutoRange(int b)
{
    Band& band = *m_band[b];
    band.autoRange = band.autoBox->isChecked() ? 1 : 0;
    // With Auto Range on, the edits only display the range found in the data, so typing is locked.
    band.minEdit->setEnabled(band.autoRange == 0);
    band.maxEdit->setEnabled(band.autoRange == 0);
    UpdateBandHistogram(b);
}

// Reads the controls, loads the item's values, computes the histogram, draws the chart and shows
// the range used. It returns 0 without touching the old chart when the band has no item, the range
// is refused or the data does not load.
int WvDlgColorTable3Band::UpdateBandHistogram(int b)
{
    Band& band = *m_band[b];
    if (band.item == nullptr || !TakeControls(band))
        return 0;
    if (band.max < band.min) {
        TraceLogAndShow("%s", "Invalid min or max value.");
        return 0;
    }
    if (WvParmColorTable* table = band.item->GetColorTable()) {
        table->SetAutoRangeFlag(band.autoRange);
        table->SetMin(band.min);
        table->SetMax(band.max);
    }
    // From here each path must reach UnLoadData below, so nothing between the two may return
    // early.
    float* values = band.item->LoadData(0, 1, nullptr, nullptr);
    if (values == nullptr)
        return 0;
    const CSize size = band.item->GetMeta()->GetDimSize();
    const int count = static_cast<int>(size.cx * size.cy);
    int drawn = 0;
    {
        // Held only for this block: the cursor and the dialog are restored before the data is
        // unloaded and the view repainted.
        const Busy busy(this);
        band.histogram = std::make_unique<WvDataHistogram>(count, kBins, values, band.item->GetFillValue(),
                                                           band.autoRange, 1, band.min, band.max, 1, 0);
        WvDataHistogram& h = *band.histogram;
        // The second pair of steps runs only if the first succeeded; the check on the four arrays
        // below then decides whether there is anything to draw.
        if (h.CalculateX() && h.CalculateY()) {
            h.CalculateXT();
            h.CalculateYT();
        }
        // The histogram's own limits replace the typed ones, which is how the range found by Auto
        // Range reaches the edits and the chart.
        band.min = h.GetMin(0);
        band.max = h.GetMax(0);
        if (h.GetX() && h.GetY() && h.GetXT() && h.GetYT() && h.GetCount() > 0) {
            const CRect area(0, 0, kAreaWidth, kAreaHeight);
            band.chart = std::make_unique<WvDCHistogram>(nullptr, &area);
            band.chart->SetAxisX("");
            band.chart->SetMargin(0, 0);
            band.chart->SetPlotColor(RGB(255, 255, 255));
            band.chart->SetLineWidth(1);
            band.chart->SetLineColor(kBands[b].line);
            band.chart->DrawColorScale(h.GetX(), h.GetY(), h.GetXT(), h.GetYT(), h.GetCount(), band.min, band.max,
                                       h.GetMinT(0), h.GetMaxT(0), nullptr);
            ShowRange(band);
            drawn = 1;
        }
    }
    band.item->UnLoadData(1);
    band.view->update();
    return drawn;
}

// x picks the bin whose value and count are shown, y alone picks the colour level. Outside the
// chart, over the strip for example, the last texts stay. On the green band row 50 reads
// "color[126] = 0,126,0".
void WvDlgColorTable3Band::OnHistogramMove(int b, int x, int y)
{
    const Band& band = *m_band[b];
    if (band.histogram == nullptr || x < 0 || x >= kBins || y < 0 || y >= kAreaHeight)
        return;
    band.valueText->setText(QString::asprintf("X=%f\nY=%f", static_cast<double>(band.histogram->GetX(x, 0)),
                                              static_cast<double>(band.histogram->GetY(x))));
    const int level = LevelAt(y);
    band.colourText->setText(QString::asprintf("color[%d] = %d,%d,%d", level, b == kRed ? level : 0,
                                               b == kGreen ? level : 0, b == kBlue ? level : 0));
}

void WvDlgColorTable3Band::OnHistogramClick(int b, int x, bool left)
{
    Band& band = *m_band[b];
    // The controls are read first, so a click works against the numbers now in the edits and not
    // an older range.
    if (band.histogram == nullptr || !TakeControls(band))
        return;
    if (band.autoRange) {
        TraceLogAndShow("%s", "To move MIN/MAX bar(Yellow line), please check off the 'Auto Range' button in "
                              "'Data Range(X)' field.");
        return;
    }
    if (x < 0 || x >= kBins)
        return;
    const float v = band.histogram->GetXT(x, 0);
    // A click may not invert the range. With 2 to 8, a left click at 5 gives 5 to 8, a left click
    // at 9 or a right click at 1 does nothing, and a click exactly on the other end is accepted.
    if (left) {
        if (v > band.max)
            return;
        band.min = v;
    } else {
        if (v < band.min)
            return;
        band.max = v;
    }
    // The new range has to be in the edits before OnAutoRange, whose update reads them again and
    // would otherwise bring back the old range.
    ShowRange(band);
    OnAutoRange(b);
}

void WvDlgColorTable3Band::OnBnClickedOK()
{
    if (Commit())
        accept();
}

// Works from data rather than the edits, and returns false at each failure so that the dialog
// stays open.
bool WvDlgColorTable3Band::OnAccepted(const WvColorTable3BandData& data)
{
    for (int b = 0; b < 3; ++b) {
        Band& band = *m_band[b];
        if (band.item == nullptr)
            return false;
        band.autoRange = data.bands[b].autoRange ? 1 : 0;
        band.min = data.bands[b].min.toFloat();
        band.max = data.bands[b].max.toFloat();
    }
    // Yields null at whichever link is missing, so one test below covers the three bands and the
    // composite.
    const auto setOf = [](WvObjectTreeItem* item) {
        return item != nullptr && item->GetMeta() != nullptr ? item->GetMeta()->GetDataSetObject() : nullptr;
    };
    WvDataSet* sets[3] = {setOf(m_band[0]->item), setOf(m_band[1]->item), setOf(m_band[2]->item)};
    WvDataSet* target = setOf(m_pComposite);
    if (sets[0] == nullptr || sets[1] == nullptr || sets[2] == nullptr || target == nullptr) {
        TraceLogAndShow("%s", "Failed to composite");
        return false;
    }
    // A band on Auto Range passes no range: the equalisation takes its data's.
    const auto low = [](const Band& band) { return band.autoRange ? nullptr : &band.min; };
    // Like low, this returns the address of a field of the Band itself, so the parameter must stay
    // a reference; a copy would leave the pointer dangling.
    const auto high = [](const Band& band) { return band.autoRange ? nullptr : &band.max; };
    int ids[3];
    for (int b = 0; b < 3; ++b)
        ids[b] = m_band[b]->item->GetProductIndex(m_band[b]->item->GetIndex());
    std::unique_ptr<DWORD[]> colours(WvDataSet::MakeBandRGBEqualization(
        sets[0], sets[1], sets[2], ids[0], ids[1], ids[2], 0, nullptr, nullptr, low(*m_band[0]), high(*m_band[0]),
        low(*m_band[1]), high(*m_band[1]), low(*m_band[2]), high(*m_band[2])));
    if (!colours) {
        TraceLogAndShow("%s", "Failed to composite");
        return false;
    }
    // The ranges are kept only once the new colour image is in the file,
    // which takes it whole or not at all.
    if (!target->ReplaceProduct(WvProductId::RGB_COMPOSITE, colours.get())) {
        TraceLogAndShow("Failed to write the colour image. %s", target->GetLastError().GetString());
        return false;
    }
    for (auto& band : m_band)
        if (WvParmColorTable* table = band->item->GetColorTable()) {
            table->SetAutoRangeFlag(band->autoRange);
            table->SetMin(band->min);
            table->SetMax(band->max);
        }
    return true;
}
