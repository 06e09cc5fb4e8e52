// The base of the tree property sheet's pages, with the operations the
// parameter pages share: the run-mode combo box, the image-format and
// JPEG-quality combo boxes and their transfer to and from a record.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class WvComboBoxEx;
class WvDataParm;

class CTreePropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CTreePropertyPage(UINT templateId, QWidget* parent = nullptr);

    UINT GetTemplateId() const { return m_templateId; }
    // Run by the sheet, in adding order, before it is first shown.
    virtual void OnInitDialog() {}

    // "Interactive" (0) and "Realtime" (1); the first selected; the combo
    // disabled.
    static void FillRunModeCombo(WvComboBoxEx* combo);
    // Formats "JPG" (0), "BMP" (1), "JPG,BMP" (2), the first selected;
    // qualities "superb" (100), "good(default)" (0), "normal" (50),
    // "average" (25), "bad" (10), "good(default)" selected.
    static void FillImageOptionCombos(WvComboBoxEx* format, WvComboBoxEx* quality);
    // The record's image format and stored quality into the combos. A BMP
    // record shows quality 0, disabled; a stored quality not in the list
    // leaves the quality selection as it was. Nothing without a record.
    static void RecordToImageOption(WvComboBoxEx* format, WvComboBoxEx* quality, const WvDataParm* record);
    // The combos into the record: "JPG", "BMP" (quality forced to 0) or
    // "JPGBMP". Nothing without a record.
    static void ImageOptionToRecord(WvComboBoxEx* format, WvComboBoxEx* quality, WvDataParm* record);
    // The quality combo is enabled for the formats with JPEG (0 and 2).
    static void OnImageFormatChanged(WvComboBoxEx* format, WvComboBoxEx* quality);

private:
    UINT m_templateId;
};
