/*
 * Keeps the image-format and JPEG-quality combos of a parameter page in step with the page's
 * record. The combos are filled from two tables, and the data value of a row, not its position,
 * says what it means. RecordToImageOption selects the stored pair and ImageOptionToRecord writes
 * the selection back. Quality matters to JPEG output only, so for BMP it is disabled on screen and
 * stored as 0.
 */
#include "WvSupplement/CTreePropertyPage.h"

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvComboBoxEx.h"

namespace {

enum ImageFormat { kJpg = 0, kBmp = 1, kJpgBmp = 2 };

struct FormatEntry {
    const char* shown;
    const char* stored;
    long data;
};

// The third is shown "JPG,BMP" and stored "JPGBMP".
constexpr FormatEntry kFormats[] = {
    {"JPG", "JPG", kJpg}, {"BMP", "BMP", kBmp}, {"JPG,BMP", "JPGBMP", kJpgBmp}};

struct QualityEntry {
    const char* text;
    long data;
};

constexpr QualityEntry kQualities[] = {
    {"superb", 100}, {"good(default)", 0}, {"normal", 50}, {"average", 25}, {"bad", 10}};

}  // namespace

CTreePropertyPage::CTreePropertyPage(UINT templateId, QWidget* parent) : QWidget(parent), m_templateId(templateId) {}

void CTreePropertyPage::FillRunModeCombo(WvComboBoxEx* combo)
{
    // The item data are the config types that WvUIViewParm::LoadParameter takes. The combo is left
    // disabled, so it shows the mode without letting the user change it.
    combo->InsertItemEx(-1, "Interactive", 0);
    combo->InsertItemEx(-1, "Realtime", 1);
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
}

void CTreePropertyPage::FillImageOptionCombos(WvComboBoxEx* format, WvComboBoxEx* quality)
{
    for (const FormatEntry& f : kFormats)
        format->InsertItemEx(-1, f.shown, f.data);
    format->setCurrentIndex(0);
    for (const QualityEntry& q : kQualities)
        quality->InsertItemEx(-1, q.text, q.data);
    // Row 1 is "good(default)" with data 0; reordering kQualities has to move this index too.
    quality->setCurrentIndex(1);
}

void CTreePropertyPage::RecordToImageOption(WvComboBoxEx* format, WvComboBoxEx* quality, const WvDataParm* record)
{
    if (record == nullptr)
        return;
    // An earlier BMP record may have left the combo disabled.
    quality->setEnabled(true);
    const CString stored = record->GetImageFormat();
    const unsigned long storedQuality = static_cast<unsigned long>(record->GetJpgQuality(1, nullptr));
    if (stored.CompareNoCase("JPG") == 0) {
        format->SelecteItem(kJpg);
        quality->SelecteItem(storedQuality);
    } else if (stored.CompareNoCase("BMP") == 0) {
        format->SelecteItem(kBmp);
        quality->SelecteItem(0);
        quality->setEnabled(false);
    } else if (stored.CompareNoCase("JPGBMP") == 0) {
        format->SelecteItem(kJpgBmp);
        quality->SelecteItem(storedQuality);
    } else {
        // An unknown or empty format is shown as JPG with the default quality; the record keeps
        // its text until ImageOptionToRecord runs.
        format->SelecteItem(kJpg);
        quality->SelecteItem(0);
    }
}

void CTreePropertyPage::ImageOptionToRecord(WvComboBoxEx* format, WvComboBoxEx* quality, WvDataParm* record)
{
    if (record == nullptr)
        return;
    const long chosen = static_cast<long>(format->GetSelectedItemData());
    int q = static_cast<int>(quality->GetSelectedItemData());
    // JPG is the fallback when the selected data matches no table row.
    const char* stored = kFormats[0].stored;
    for (const FormatEntry& f : kFormats)
        if (f.data == chosen)
            stored = f.stored;
    if (chosen == kBmp)
        q = 0;
    record->SetImageFormat(stored);
    record->SetJpgQuality(q);
}

void CTreePropertyPage::OnImageFormatChanged(WvComboBoxEx* format, WvComboBoxEx* quality)
{
    const unsigned long chosen = format->GetSelectedItemData();
    quality->setEnabled(chosen == kJpg || chosen == kJpgBmp);
}
