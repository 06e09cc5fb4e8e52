/*
 * Keeps up to 20 picked pixels as series, computes each one's band values from the bound file, and
 * shows them as a plot, as list rows and as CSV lines. A pick runs from SetMousePixel through the
 * controls into OnAdd, which reads them back, fills a new series with Recompute and ends in
 * DrawGraph; edits, band choices and a change of file recompute existing series the same way. List
 * row i and m_series[i] stand for the same series, so both must be changed together. m_pSelected
 * only borrows from m_series and has to be cleared before its series is destroyed.
 */
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include "WvSpectralProfile/WvUIDlgSpectralBandSelect.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvSpectralBand.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvDC/WvDCSpectralProfile.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvUtil.h"
#include "platform/atomicfile.h"
#include "platform/syserror.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <string>

// A colour does not identify its place in the table: 0x000000 stands at 0, 18 and 19.
const COLORREF WvUIDlgSpectralProfile::kAutoColor[kAutoColors] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xCCCAA6, 0xF0FBFF,
    0xA4A0A0, 0x808080, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000, 0x000000};

namespace {

// One counter for the process: picks go on through the table across files.
std::atomic<int> g_nextAutoColor{0};

COLORREF NextAutoColor()
{
    // The counter holds the next index and may rest at 20, the wrap being done by the following
    // call: a stored 19 yields entry 19 and leaves 20, after which the next call yields entry 0
    // and leaves 1.
    int k = g_nextAutoColor.load();
    if (k >= WvUIDlgSpectralProfile::kAutoColors)
        k = 0;
    g_nextAutoColor = k + 1;
    return WvUIDlgSpectralProfile::kAutoColor[k];
}

QLineEdit* Edit(const char* id) { return wvkit::Named(new QLineEdit, id); }

// A field wide enough for its widest value: the text, the field's margins
// and frame, the line edit's own two pixels a side, and the cursor.
void ReserveTextRoom(QLineEdit* edit, const QString& widest)
{
    const QFontMetrics metrics = edit->fontMetrics();
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // With a frame of 2 pixels the fixed part is 2 * 2 + 4 = 8, on top of the text, the margins
    // and one average character. It is a minimum, so the layout may still widen the field.
    edit->setMinimumWidth(metrics.horizontalAdvance(widest) + text.left() + text.right() + contents.left() +
                          contents.right() + 2 * frame + 4 + metrics.averageCharWidth());
}

// One CSV line of a series: x, y, longitude, latitude, the drawn values.
std::string CsvLine(const WvSpectralBand& series)
{
    CString x, y, lon, lat, values;
    series.GetData(x, y, lon, lat, values);
    std::string line = std::string(x.GetString()) + "," + y.GetString() + "," + lon.GetString() + "," +
                       lat.GetString();
    // The values arrive already joined by commas, without a leading one. A series with no drawn
    // band therefore ends after its latitude instead of with a stray comma.
    if (!values.IsEmpty())
        line += std::string(",") + values.GetString();
    return line;
}

}  // namespace

WvUIDlgSpectralProfile::WvUIDlgSpectralProfile(WvUIDataHeaderManager* headers, QWidget* parent)
    : QDialog(parent), m_pHeaders(headers)
{
    setWindowTitle("Sprectral Profile View");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Room for the plot, painted at (5, 5).
    auto* plotSpace = new QWidget;
    // The plot is no child widget: paintEvent draws it on the dialog itself. This empty widget
    // keeps 455 by 235 pixels clear of other controls.
    plotSpace->setFixedSize(m_rectPlot.Width() + 5, m_rectPlot.Height() + 5);
    top->addWidget(plotSpace);

    auto* side = new QVBoxLayout;
    struct Action {
        const char* id;
        const char* text;
        void (WvUIDlgSpectralProfile::*handler)();
    };
    const Action sideActions[] = {{"idc_19001", "Select Band", &WvUIDlgSpectralProfile::OnSelectBand},
                                  {"idc_19017", "Remove All", &WvUIDlgSpectralProfile::OnRemoveAll},
                                  {"idc_19012", "Save graph...", &WvUIDlgSpectralProfile::OnSaveGraph},
                                  {"idc_19016", "Save excel ...", &WvUIDlgSpectralProfile::OnSaveExcel}};
    for (const Action& a : sideActions) {
        auto* b = wvkit::NamedButton(a.id, a.text);
        // QDialog would otherwise let Enter in a field press one of its auto-default buttons, so
        // ending an edit could open a save dialog.
        b->setAutoDefault(false);
        // The handler is captured by value, because the table it comes from is gone by the time of
        // a click.
        connect(b, &QPushButton::clicked, this, [this, h = a.handler] { (this->*h)(); });
        side->addWidget(b);
    }
    m_checkAutoRange = wvkit::Named(new QCheckBox("Auto Range"), "idc_19009");
    m_editMin = Edit("idc_19010");
    m_editMax = Edit("idc_19011");
    m_checkAutoColor = wvkit::Named(new QCheckBox("Auto Color"), "idc_19022");
    auto* range = new QFormLayout;
    range->addRow(m_checkAutoRange);
    range->addRow("Min:", m_editMin);
    range->addRow("Max:", m_editMax);
    range->addRow(m_checkAutoColor);
    side->addLayout(range);
    side->addStretch(1);
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    close->setAutoDefault(false);
    // Hiding keeps the series, the file binding and the controls for the next show.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    side->addWidget(close);
    top->addLayout(side);
    layout->addLayout(top);

    auto* pixel = new QGridLayout;
    m_editCount = Edit("idc_19008");
    m_editCount->setReadOnly(true);
    m_editX = Edit("idc_19004");
    m_editY = Edit("idc_19005");
    m_editLon = Edit("idc_19007");
    m_editLat = Edit("idc_19006");
    // Degrees as "%g" writes them: up to six digits and a sign.
    ReserveTextRoom(m_editLon, "-179.999");
    ReserveTextRoom(m_editLat, "-89.9999");
    m_btnColor = wvkit::Named(new CColorPicker, "idc_19021");
    const std::pair<const char*, QWidget*> cells[] = {{"Total :", m_editCount}, {"Mouse X :", m_editX},
                                                      {"Mouse Y :", m_editY},   {"Longitude:", m_editLon},
                                                      {"Latitude:", m_editLat}, {"Color :", m_btnColor}};
    int column = 0;
    // Label and field take neighbouring columns, so the six pairs fill columns 0 to 11 of the
    // first row.
    for (const auto& [label, widget] : cells) {
        pixel->addWidget(new QLabel(label), 0, column++);
        pixel->addWidget(widget, 0, column++);
    }
    auto* add = wvkit::NamedButton("idc_19013", "Add");
    m_btnEdit = wvkit::NamedButton("idc_19014", "Edit");
    m_btnRemove = wvkit::NamedButton("idc_19015", "Remove");
    const std::pair<QPushButton*, void (WvUIDlgSpectralProfile::*)()> rowActions[] = {
        {add, &WvUIDlgSpectralProfile::OnAdd},
        {m_btnEdit, &WvUIDlgSpectralProfile::OnEdit},
        {m_btnRemove, &WvUIDlgSpectralProfile::OnRemove}};
    int place = 0;
    for (const auto& [button, handler] : rowActions) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        pixel->addWidget(button, 1, place++);
    }
    layout->addLayout(pixel);

    m_list = wvkit::Named(new WvListCtrl, "idc_19020");
    const std::pair<const char*, int> columns[] = {{"X", 40}, {"Y", 40}, {"Longitude", 70}, {"Latitude", 70},
                                                   {"Value", 300}};
    for (int k = 0; k < 5; ++k)
        m_list->InsertColumnEx(k, columns[k].first, columns[k].second);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setRootIsDecorated(false);
    layout->addWidget(m_list);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnRowSelected(); });
    connect(m_checkAutoRange, &QCheckBox::clicked, this, [this] { OnAutoRange(); });
    // editingFinished comes from the user's Enter or from loss of focus, not from setText.
    // ShowControls can thus rewrite the pixel and degree fields from either handler without one
    // setting off the other.
    connect(m_editX, &QLineEdit::editingFinished, this, [this] { OnPixelEdited(); });
    connect(m_editY, &QLineEdit::editingFinished, this, [this] { OnPixelEdited(); });
    connect(m_editLon, &QLineEdit::editingFinished, this, [this] { OnDegreeEdited(); });
    connect(m_editLat, &QLineEdit::editingFinished, this, [this] { OnDegreeEdited(); });
    connect(m_editMin, &QLineEdit::editingFinished, this, [this] { DrawGraph(); });
    connect(m_editMax, &QLineEdit::editingFinished, this, [this] { DrawGraph(); });

    m_checkAutoRange->setChecked(true);
    m_checkAutoColor->setChecked(true);
    m_btnEdit->setEnabled(false);
    m_btnRemove->setEnabled(false);
    ShowControls();
    // setChecked emits no clicked, so the handler is called directly to disable Min and Max. Its
    // DrawGraph returns at once, as no file is bound yet.
    OnAutoRange();
}

WvUIDlgSpectralProfile::~WvUIDlgSpectralProfile() = default;

// The dialog keeps ownership; the pointer is good until that series is removed or pushed out by a
// newer pick. An index outside the list gives null.
const WvSpectralBand* WvUIDlgSpectralProfile::GetSeries(int i) const
{
    return i >= 0 && i < GetSeriesCount() ? m_series[static_cast<size_t>(i)].get() : nullptr;
}

void WvUIDlgSpectralProfile::SetMetaInfo(WvObjectHDFMeta* meta, int image)
{
    // The same file and image mean no recomputation, so changed draw flags are not picked up this
    // way; OnSelectBand calls RecomputeAll itself.
    if (meta == m_pMeta && image == m_nImage)
        return;
    m_pMeta = meta;
    const CSize dim = meta != nullptr ? meta->GetDimSize() : CSize(0, 0);
    m_nWidth = static_cast<int>(dim.cx);
    m_nHeight = static_cast<int>(dim.cy);
    m_nImage = image;
    const int product = meta != nullptr ? meta->GetProductIndex(image) : -1;
    if (product == -1)
        return;
    m_bands.clear();
    // The position in m_bands is also the band's slot in each series, so the order given by the
    // product list is kept.
    for (int id : WvDataSetUtil::GetProductTypeList(meta->GetDataSetTypeSub(), product)) {
        const int index = meta->GetImageIndex(id);
        // A band the file lacks has no values to show.
        if (index >= 0)
            m_bands.push_back(index);
    }
    setWindowTitle(ToQString("Spectral Profile View - [" + meta->GetFilename() + "]"));
    // The series must take the new file's values before the plot reads their minimum and maximum.
    RecomputeAll();
    DrawGraph();
}

void WvUIDlgSpectralProfile::SetMousePixel(CPoint pixel)
{
    m_nX = pixel.x;
    m_nY = pixel.y;
    if (m_pMeta != nullptr)
        m_pMeta->ConvertPixel2Degree(m_dLon, m_dLat, m_nX, m_nY, 1);
    if (m_checkAutoColor->isChecked())
        m_btnColor->SetColor(NextAutoColor());
    // OnAdd reads the pixel back from the fields, so they have to be filled first; otherwise it
    // would add whatever pixel was shown before.
    ShowControls();
    OnAdd();
}

bool WvUIDlgSpectralProfile::ReadControls()
{
    // Everything is parsed into locals first, so a refused x or y leaves all members as they were.
    // " 7 " is accepted after trimming, "3.5" is not an integer and is refused.
    bool okX = false, okY = false, okLon = false, okLat = false;
    const int x = m_editX->text().trimmed().toInt(&okX);
    const int y = m_editY->text().trimmed().toInt(&okY);
    const double lon = m_editLon->text().trimmed().toDouble(&okLon);
    const double lat = m_editLat->text().trimmed().toDouble(&okLat);
    if (!okX || !okY) {
        wvkit::ShowError("Please enter an integer.");
        return false;
    }
    m_nX = x;
    m_nY = y;
    // Degrees are taken as a pair or not at all, and unreadable ones bring no message: the members
    // keep the last good position.
    if (okLon && okLat) {
        m_dLon = lon;
        m_dLat = lat;
    }
    return true;
}

void WvUIDlgSpectralProfile::ShowControls()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    // "%g" keeps six significant digits, so 125.296123 is shown as 125.296 and a read back through
    // ReadControls gives the shorter number.
    m_editLon->setText(QString::asprintf("%g", m_dLon));
    m_editLat->setText(QString::asprintf("%g", m_dLat));
    m_editMin->setText(QString::asprintf("%g", static_cast<double>(m_fMin)));
    m_editMax->setText(QString::asprintf("%g", static_cast<double>(m_fMax)));
}

// Appending creates the band slots of an empty series; otherwise slot k is overwritten in place.
// The caller makes sure a file is bound, and resets the minimum and maximum before overwriting.
void WvUIDlgSpectralProfile::Recompute(WvSpectralBand& series, bool append)
{
    for (size_t k = 0; k < m_bands.size(); ++k) {
        const int image = m_bands[k];
        const float v = m_pMeta->GetPhysicalValue(image, series.GetX(), series.GetY());
        // A fill value overrides the user's tick: it is stored with draw flag 0, so its slot stays
        // but it is left out of row and CSV. With eight ticked bands and a fill in band 5, slots 0
        // to 7 exist and seven values are shown.
        const int draw = v != m_pMeta->GetFillValue(image) ? m_pMeta->GetDrawSpectral(image) : 0;
        if (append)
            series.AddBandData(v, draw);
        else
            series.SetBandData(static_cast<int>(k), v, draw);
    }
}

void WvUIDlgSpectralProfile::RecomputeAll()
{
    for (size_t row = 0; row < m_series.size(); ++row) {
        WvSpectralBand& series = *m_series[row];
        int x, y;
        float lon, lat;
        COLORREF colour;
        series.GetData(x, y, lon, lat, colour);
        // Clears the extremes that the automatic range reads, so those of the previous values do
        // not linger among the new ones.
        series.ResetMinMax();
        // The series' own pixel and position, in the new file.
        if (m_pMeta != nullptr)
            m_pMeta->ConvertPixel2Degree(lon, lat, x, y, 1);
        // Pixel and colour go back unchanged; the position is the one the new file gives for that
        // pixel, or the old one without a file.
        series.SetData(x, y, lon, lat, colour);
        // A series that has no band slots yet must get them appended, as there is nothing to
        // overwrite.
        if (m_pMeta != nullptr)
            Recompute(series, series.GetCount() == 0);
        SetRowTexts(static_cast<int>(row), series);
    }
}

void WvUIDlgSpectralProfile::SetRowTexts(int row, const WvSpectralBand& series)
{
    CString texts[5];
    series.GetData(texts[0], texts[1], texts[2], texts[3], texts[4]);
    // The row is also the index in m_series. A row the list does not have yields null, and the
    // loop then writes nothing.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    for (int k = 0; item != nullptr && k < 5; ++k)
        item->setText(k, ToQString(texts[k]));
}

void WvUIDlgSpectralProfile::ShowCount(int row)
{
    // The row is counted from 1 here: with three series, index 1 is passed as 2 and shown as
    // "2/3".
    m_editCount->setText(QString::asprintf("%d/%d", row, GetSeriesCount()));
}

void WvUIDlgSpectralProfile::OnAdd()
{
    // The fields are read before the file is checked, so a bad integer is reported even while no
    // file is bound.
    if (!ReadControls() || m_pMeta == nullptr)
        return;
    // Valid pixels run from 0 to width - 1 and height - 1, so a 30 pixel wide image takes x from 0
    // to 29. A pixel outside returns without a message, whereas OnEdit names the bad coordinate.
    if (m_nX < 0 || m_nX >= m_nWidth || m_nY < 0 || m_nY >= m_nHeight)
        return;
    // The pixel decides the position: degrees read from the fields are rounded or typed, and are
    // replaced here by the file's own.
    m_pMeta->ConvertPixel2Degree(m_dLon, m_dLat, m_nX, m_nY, 1);
    if (m_bands.empty())
        return;
    if (GetSeriesCount() >= kMaxSeries) {
        // The erase below destroys the oldest series, so a selection pointing to it is dropped
        // first; DrawGraph would otherwise hand on a dangling pointer.
        if (m_pSelected == m_series.front().get())
            m_pSelected = nullptr;
        m_series.erase(m_series.begin());
        // takeTopLevelItem passes ownership to the caller, hence the delete. Row 0 has to go with
        // m_series[0] to keep the two lists in step.
        delete m_list->takeTopLevelItem(0);
    }
    auto series = std::make_unique<WvSpectralBand>(m_nX, m_nY, static_cast<float>(m_dLon),
                                                   static_cast<float>(m_dLat), m_btnColor->GetColor());
    // A new series has no slots, so its bands are appended.
    Recompute(*series, true);
    m_list->InsertItemEx(m_list->GetItemCount(), 0, -1, "");
    m_series.push_back(std::move(series));
    const int row = GetSeriesCount() - 1;
    SetRowTexts(row, *m_series.back());
    m_list->scrollToItem(m_list->topLevelItem(row));
    ShowCount(row + 1);
    // Shows the position just converted in place of what the fields held.
    ShowControls();
    DrawGraph();
}

void WvUIDlgSpectralProfile::OnEdit()
{
    if (!ReadControls() || m_pMeta == nullptr)
        return;
    if (m_nX < 0 || m_nX >= m_nWidth) {
        WvUtil::AfxMessageBox("%s", "Check x pixel position");
        return;
    }
    if (m_nY < 0 || m_nY >= m_nHeight) {
        WvUtil::AfxMessageBox("%s", "Check y pixel position");
        return;
    }
    // Each selected row receives the same pixel, position and colour, so editing three rows yields
    // three equal series. Rows are overwritten in place, which keeps their order and leaves
    // m_pSelected valid.
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        const int row = m_list->indexOfTopLevelItem(item);
        WvSpectralBand& series = *m_series[static_cast<size_t>(row)];
        series.ResetMinMax();
        series.SetData(m_nX, m_nY, static_cast<float>(m_dLon), static_cast<float>(m_dLat), m_btnColor->GetColor());
        Recompute(series, false);
        SetRowTexts(row, series);
    }
    DrawGraph();
}

void WvUIDlgSpectralProfile::OnRemove()
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->indexOfTopLevelItem(item));
    // Sorting through reverse iterators puts the highest row first. For rows 1 and 3, row 3 goes
    // first and 1 still names its own row; in the other order, removing 1 would move the old row 3
    // to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        if (m_pSelected == m_series[static_cast<size_t>(row)].get())
            m_pSelected = nullptr;
        {
            // Taking out a row can change the selection and call OnRowSelected, which would index
            // m_series while it still has one entry more than the list.
            const QSignalBlocker quiet(m_list);
            delete m_list->takeTopLevelItem(row);
        }
        m_series.erase(m_series.begin() + row);
    }
    if (!rows.empty())
        ShowCount(rows.back() + 1);
    DrawGraph();
    // Edit and Remove work on selected rows, so they stay off until OnRowSelected enables them
    // again.
    m_btnEdit->setEnabled(false);
    m_btnRemove->setEnabled(false);
}

void WvUIDlgSpectralProfile::OnRemoveAll()
{
    {
        // Keeps OnRowSelected from running while the rows go but their series still exist.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
    }
    m_series.clear();
    m_pSelected = nullptr;
    DrawGraph();
}

void WvUIDlgSpectralProfile::OnRowSelected()
{
    // With several rows selected the current one fills the controls, while Edit and Remove still
    // act on all selected rows. A current row that is not itself selected changes nothing.
    QTreeWidgetItem* item = m_list->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    const int row = m_list->indexOfTopLevelItem(item);
    WvSpectralBand* series = m_series[static_cast<size_t>(row)].get();
    float lon, lat;
    COLORREF colour;
    // The series hands out floats but the members are doubles, so the position passes through
    // locals.
    series->GetData(m_nX, m_nY, lon, lat, colour);
    m_dLon = lon;
    m_dLat = lat;
    m_btnColor->SetColor(colour);
    ShowControls();
    ShowCount(row + 1);
    // Set before DrawGraph, which passes the selected series to the plot.
    m_pSelected = series;
    DrawGraph();
    m_btnEdit->setEnabled(true);
    m_btnRemove->setEnabled(true);
}

void WvUIDlgSpectralProfile::OnPixelEdited()
{
    bool okX = false, okY = false;
    int x = m_editX->text().trimmed().toInt(&okX), y = m_editY->text().trimmed().toInt(&okY);
    // Half-typed or unreadable text is left alone without a message; OnAdd and OnEdit report it
    // when the value is needed. The image bounds are checked there too.
    if (!okX || !okY || m_pMeta == nullptr)
        return;
    m_nX = x;
    m_nY = y;
    m_pMeta->ConvertPixel2Degree(m_dLon, m_dLat, m_nX, m_nY, 1);
    ShowControls();
}

void WvUIDlgSpectralProfile::OnDegreeEdited()
{
    bool okLon = false, okLat = false;
    const double lon = m_editLon->text().trimmed().toDouble(&okLon);
    const double lat = m_editLat->text().trimmed().toDouble(&okLat);
    if (!okLon || !okLat || m_pMeta == nullptr)
        return;
    m_dLon = lon;
    m_dLat = lat;
    // The last argument chooses the direction: 0 turns degrees into a pixel, 1 a pixel into
    // degrees. ShowControls then shows the pixel found.
    m_pMeta->ConvertPixel2Degree(m_dLon, m_dLat, m_nX, m_nY, 0);
    ShowControls();
}

void WvUIDlgSpectralProfile::OnAutoRange()
{
    const bool automatic = m_checkAutoRange->isChecked();
    // The fields still hold the last drawn range when they open for typing, so a manual range
    // starts from the automatic one.
    m_editMin->setEnabled(!automatic);
    m_editMax->setEnabled(!automatic);
    DrawGraph();
}

int WvUIDlgSpectralProfile::DrawGraph()
{
    if (m_pMeta == nullptr)
        return 0;
    // Each redraw builds a new plot, so a pointer from an earlier GetPlot is dead after this line.
    // Without a file the function has already returned and the old plot stays.
    m_pPlot = std::make_unique<WvDCSpectralProfile>(nullptr, &m_rectPlot);
    m_pPlot->SetMargin(4, 4);
    m_pPlot->SetAxisY(m_pMeta->GetImageUnitPhysical(0));
    m_pPlot->SetAxisX("Band");
    m_pPlot->SetPlotColor(0xFFC8C8);
    m_pPlot->SetLineColor(0x9F4C4C);
    m_pPlot->SetLineWidth(2);
    m_pPlot->SetEdgeSize(3);
    if (m_checkAutoRange->isChecked()) {
        // With no series the automatic range is 0 to 0, not the inverted start values below.
        m_fMin = m_fMax = 0.0f;
        if (!m_series.empty()) {
            // Starting from the opposite extremes lets the first series replace both: ranges 0.2
            // to 0.9 and 0.1 to 0.5 give 0.1 to 0.9. -FLT_MAX is needed because FLT_MIN is a tiny
            // positive number and would hide an all-negative maximum.
            m_fMin = FLT_MAX;
            m_fMax = -FLT_MAX;
            for (const auto& s : m_series) {
                m_fMin = std::min(m_fMin, s->GetMin());
                m_fMax = std::max(m_fMax, s->GetMax());
            }
        }
    } else {
        bool okMin = false, okMax = false;
        const float min = m_editMin->text().trimmed().toFloat(&okMin);
        const float max = m_editMax->text().trimmed().toFloat(&okMax);
        // Both limits must parse, otherwise the previous range stays in use; one good field alone
        // changes nothing.
        if (okMin && okMax) {
            m_fMin = min;
            m_fMax = max;
        }
    }
    // A temporary list of borrowed pointers for the call; m_series remains the owner.
    WvSpectralBandList list;
    for (const auto& s : m_series)
        list.AddTail(s.get());
    const int drawn = m_pPlot->DrawSpectralProfile(&list, m_pSelected, m_fMin, m_fMax);
    if (drawn) {
        // Shows the range held in the members, which also replaces text that did not parse.
        m_editMin->setText(QString::asprintf("%g", static_cast<double>(m_fMin)));
        m_editMax->setText(QString::asprintf("%g", static_cast<double>(m_fMax)));
    }
    // Only schedules the repaint; paintEvent copies the new plot to the screen later.
    update();
    return drawn;
}

void WvUIDlgSpectralProfile::OnSelectBand()
{
    WvUIDlgSpectralBandSelect dialog(m_pMeta, m_bands, this);
    if (dialog.exec() != QDialog::Accepted || m_pMeta == nullptr || m_bands.empty())
        return;
    // Each series holds its own copy of the draw flags, so the flags that the dialog wrote into
    // the file show up only after recomputing.
    RecomputeAll();
    DrawGraph();
}

void WvUIDlgSpectralProfile::OpenSaved(const CString& path)
{
    // A file just written by us: a data document, never a program.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ToQString(path)).absoluteFilePath()));
    WvUtil::AfxMessageBox("%s", "Save success.");
}

void WvUIDlgSpectralProfile::OnSaveGraph()
{
    if (!m_pPlot)
        return;
    CString path;
    if (WvUIUtil::SaveImageFile(m_pPlot.get(), "Save graph", path, Guard()))
        OpenSaved(path);
    else if (!path.IsEmpty())
        wvkit::ShowError(ToQString(WvUtil_GetLastError()));
}

platform::OutputSet WvUIDlgSpectralProfile::Guard() const
{
    platform::OutputSet set;
    set.open = WvOpenFiles(m_pHeaders);
    return set;
}

void WvUIDlgSpectralProfile::OnSaveExcel()
{
    QFileDialog dialog(this, "Save Excel", QString(), "Spectral Profile List(*.csv)");
    dialog.setObjectName("SaveExcel");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt's own overwrite question is off; whether the chosen file may be written is left to
    // MayWriteOutputs below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const CString path = dialog.selectedFiles().front().toStdString().c_str();
    platform::OutputSet set = Guard();
    // The chosen path joins the set of open files, so the check sees the target and the files to
    // be kept apart from it.
    set.output = path.str();
    if (!WvUIUtil::MayWriteOutputs(set, "Save Excel"))
        return;
    // No else branch is needed: SaveCsv has already shown its failure.
    if (SaveCsv(path))
        OpenSaved(path);
}

int WvUIDlgSpectralProfile::SaveCsv(const CString& path)
{
    // The whole text is built in memory before the file is touched, so one atomic write is enough.
    // Two series give "a\nb", and no series give an empty text.
    std::string text;
    for (size_t k = 0; k < m_series.size(); ++k) {
        if (k > 0)
            text += "\n";
        text += CsvLine(*m_series[k]);
    }
    // 0 means success; another code is turned into the reason that ends the message.
    if (const int rc = platform::WriteFileAtomically(path.GetString(), text); rc != 0) {
        CString message;
        message.Format("Unable to save data. [file:%s]: %s", path.GetString(),
                       platform::WriteFailureReason(path.str(), rc).c_str());
        // The message goes in as an argument, not as the format, since a path may contain a
        // percent sign.
        WvUtil_SetLastError("%s", message.GetString());
        wvkit::ShowError(ToQString(message));
        return 0;
    }
    return 1;
}

void WvUIDlgSpectralProfile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A redraw comes with each show; its 0 covers both a missing file and a missing series, and
    // one hint serves for both.
    if (!DrawGraph())
        WvUtil::AfxMessageBox("%s", "First, select and draw image with bands.");
}

void WvUIDlgSpectralProfile::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // There is no plot until DrawGraph has first run with a file.
    if (m_pPlot)
        QPainter(this).drawImage(m_ptPlot.x, m_ptPlot.y, m_pPlot->GetSurfaceImage());
}

void WvUIDlgSpectralProfile::keyPressEvent(QKeyEvent* event)
{
    // Enter does nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Other keys keep their QDialog meaning, so Escape still closes the dialog. Enter in a field
    // has by then already ended the edit, because the line edit gets the key first.
    QDialog::keyPressEvent(event);
}
