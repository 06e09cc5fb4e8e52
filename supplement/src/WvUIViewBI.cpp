/*
 * The page for the browsing image record, which adds its own controls to the general parameter
 * page: a fill colour, the title lines and the bands for red, green and blue. The constructor
 * builds them inside the value area of the base page. UpdateControls copies the record into the
 * controls and UpdateParameter copies them back, each after the base class has done its part. The
 * combo boxes work by the data of their items and not by position, so the record holds the real
 * size or band index.
 */
#include "WvSupplement/WvUIViewBI.h"

#include "WvSupplement/WvParmPages.h"

#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParmBI.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr int kAlignIds[3] = {23319, 23322, 23325};
constexpr int kSizeIds[3] = {23320, 23323, 23326};
constexpr int kColourIds[3] = {23084, 23085, 23086};
constexpr int kTitleIds[3] = {23318, 23321, 23324};
constexpr int kBandIds[3] = {23330, 23331, 23332};
constexpr const char* kBandLabels[3] = {"Red :", "Green :", "Blue :"};
// Each size is both the text and the data of its item. A size outside this list, such as 13, can't
// be selected.
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

// kBI makes a WvDataParmBI record, and the casts in the two update methods rest on that.
WvUIViewBI::WvUIViewBI(QWidget* parent) : WvUIViewParm(wvparmpages::kBI, parent)
{
    auto* dest = new QGroupBox("Destination Image");
    auto* destForm = new QFormLayout(dest);
    m_fill = wvkit::Named(new CColorPicker, 23083);
    m_fill->setText("Select Color");
    destForm->addRow("Fill Color :", m_fill);
    ValueArea()->addWidget(dest);

    auto* titles = new QGroupBox("Image title (align, fontsize, fontcolor, title)");
    auto* grid = new QGridLayout(titles);
    for (int n = 0; n < kLines; ++n) {
        m_align[n] = wvkit::Named(new WvComboBoxEx, kAlignIds[n]);
        // The first pair sets the element type to const char* and int, and the bare braces after
        // it convert to that. The numbers are the alignment values kept in the record.
        for (const auto& [text, data] : {std::pair{"left", 0}, {"center", 1}, {"right", 2}})
            m_align[n]->InsertItemEx(-1, text, data);
        m_size[n] = wvkit::Named(new WvComboBoxEx, kSizeIds[n]);
        for (int size : kFontSizes)
            m_size[n]->InsertItemEx(-1, std::to_string(size).c_str(), size);
        // Starting on the first item gives both boxes a selection even if the record later holds a
        // value that is not in the list.
        m_align[n]->setCurrentIndex(0);
        m_size[n]->setCurrentIndex(0);
        m_colour[n] = wvkit::Named(new CColorPicker, kColourIds[n]);
        m_colour[n]->setText("col");
        // Shown only while no file could be read.
        m_title[n] = wvkit::Named(new QLineEdit(n < 2 ? "ARDE VEXA #%s# Level 1B RGB Color Image processed by "
                                                        "TALV@Belmora Station"
                                                      : "VEXA%s"),
                                  kTitleIds[n]);
        grid->addWidget(new QLabel(QString("title %1 :").arg(n + 1)), n, 0);
        grid->addWidget(m_align[n], n, 1);
        grid->addWidget(m_size[n], n, 2);
        grid->addWidget(m_colour[n], n, 3);
        grid->addWidget(m_title[n], n, 4);
    }
    ValueArea()->addWidget(titles);

    auto* bands = new QGroupBox("Select band");
    auto* bandForm = new QFormLayout(bands);
    for (int c = 0; c < 3; ++c) {
        m_bands[c] = wvkit::Named(new WvComboBoxEx, kBandIds[c]);
        // The text counts from 1 and the data from 0, so "Band 3" stands for 2 in the record.
        for (int b = 0; b < 8; ++b)
            m_bands[c]->InsertItemEx(-1, ("Band " + std::to_string(b + 1)).c_str(), b);
        m_bands[c]->setCurrentIndex(0);
        bandForm->addRow(kBandLabels[c], m_bands[c]);
    }
    ValueArea()->addWidget(bands);
}

// When the base can't update, 0 is returned before the record is touched, and the controls keep
// their contents.
int WvUIViewBI::UpdateControls()
{
    if (!WvUIViewParm::UpdateControls())
        return 0;
    const auto* record = static_cast<const WvDataParmBI*>(GetRecord());
    m_fill->SetColor(record->GetFillColor());
    for (int n = 0; n < kLines; ++n) {
        // Set anew for each line, so nothing carries over from the line before.
        int align = 0;
        int size = 0;
        DWORD colour = 0;
        CString text;
        record->GetTitleInfo(n, align, size, colour, text);
        // A value not in the list leaves the combo as it was.
        m_align[n]->SelecteItem(static_cast<unsigned long>(align));
        m_size[n]->SelecteItem(static_cast<unsigned long>(size));
        m_colour[n]->SetColor(colour);
        m_title[n]->setText(ToQString(text));
    }
    // The order red, green, blue must match kBandLabels and the indices 0 to 2 in UpdateParameter.
    const int bands[3] = {record->GetRedBand(), record->GetGreenBand(), record->GetBlueBand()};
    for (int c = 0; c < 3; ++c)
        m_bands[c]->SelecteItem(static_cast<unsigned long>(bands[c]));
    return 1;
}

// Runs the base part first and passes its failure on, leaving the record's colours, titles and
// bands alone. On success they are written from the controls as they stand.
int WvUIViewBI::UpdateParameter()
{
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    auto* record = static_cast<WvDataParmBI*>(GetRecord());
    record->SetFillColor(m_fill->GetColor());
    // Writes back what the combo boxes show. If a stored value was not in the list, the item still
    // selected takes its place.
    for (int n = 0; n < kLines; ++n)
        record->SetTitleInfo(n, static_cast<int>(m_align[n]->GetSelectedItemData()),
                             static_cast<int>(m_size[n]->GetSelectedItemData()), m_colour[n]->GetColor(),
                             ToCString(m_title[n]->text()));
    record->SetRedBand(static_cast<int>(m_bands[0]->GetSelectedItemData()));
    record->SetGreenBand(static_cast<int>(m_bands[1]->GetSelectedItemData()));
    record->SetBlueBand(static_cast<int>(m_bands[2]->GetSelectedItemData()));
    return 1;
}
