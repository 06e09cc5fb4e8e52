// The image-option pair of the parameter pages: a record's format and
// quality shown in the combos and taken back, including the stored form
// "JPGBMP" of "JPG,BMP" and BMP's forced quality 0.
#include "WvSupplement/CTreePropertyPage.h"

#include "WvParm/WvDataParmKD.h"
#include "WvUtil/WvComboBoxEx.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

TEST(SupplementImageOption, RecordToCombosAndBack)
{
    guitest::App();
    struct Case {
        const char* format;
        int quality;
        int preselected;  // quality data selected before
        const char* shownFormat;
        long shownQuality;
        bool qualityEnabled;
        const char* savedFormat;
        int savedQuality;
    };
    const std::vector<Case> cases = {
        {"JPG", 50, 0, "JPG", 50, true, "JPG", 50},
        {"jpg", 100, 0, "JPG", 100, true, "JPG", 100},
        {"BMP", 50, 100, "BMP", 0, false, "BMP", 0},
        {"JPGBMP", 25, 0, "JPG,BMP", 25, true, "JPGBMP", 25},
        {"PNG", 50, 100, "JPG", 0, true, "JPG", 0},
        // A quality not in the list leaves the selection as it was.
        {"JPG", 33, 10, "JPG", 10, true, "JPG", 10},
    };
    for (const Case& c : cases) {
        WvComboBoxEx format, quality;
        CTreePropertyPage::FillImageOptionCombos(&format, &quality);
        EXPECT_EQ(format.count(), 3);
        EXPECT_EQ(quality.currentText(), "good(default)");
        quality.SelecteItem(static_cast<unsigned long>(c.preselected));
        WvDataParmKD record("", 1);
        record.SetImageFormat(c.format);
        record.SetJpgQuality(c.quality);
        CTreePropertyPage::RecordToImageOption(&format, &quality, &record);
        EXPECT_EQ(format.currentText().toStdString(), c.shownFormat) << c.format << c.quality;
        EXPECT_EQ(static_cast<long>(quality.GetSelectedItemData()), c.shownQuality) << c.format << c.quality;
        EXPECT_EQ(quality.isEnabled(), c.qualityEnabled) << c.format;

        WvDataParmKD saved("", 1);
        CTreePropertyPage::ImageOptionToRecord(&format, &quality, &saved);
        EXPECT_EQ(saved.GetImageFormat(), CString(c.savedFormat)) << c.format;
        EXPECT_EQ(saved.GetJpgQuality(1, nullptr), c.savedQuality) << c.format;
    }

    // BMP chosen over a JPEG quality still saves 0, and the rule of the
    // format change disables the quality for BMP only.
    WvComboBoxEx format, quality;
    CTreePropertyPage::FillImageOptionCombos(&format, &quality);
    quality.SelecteItem(100);
    for (long f : {1L, 2L, 0L}) {
        format.SelecteItem(static_cast<unsigned long>(f));
        CTreePropertyPage::OnImageFormatChanged(&format, &quality);
        EXPECT_EQ(quality.isEnabled(), f != 1) << f;
    }
    format.SelecteItem(1);
    WvDataParmKD saved("", 1);
    CTreePropertyPage::ImageOptionToRecord(&format, &quality, &saved);
    EXPECT_EQ(saved.GetJpgQuality(1, nullptr), 0);
    // No record: nothing changes.
    CTreePropertyPage::RecordToImageOption(&format, &quality, nullptr);
    CTreePropertyPage::ImageOptionToRecord(&format, &quality, nullptr);
    EXPECT_EQ(format.GetSelectedItemData(), 1u);

    WvComboBoxEx mode;
    CTreePropertyPage::FillRunModeCombo(&mode);
    EXPECT_EQ(mode.count(), 2);
    EXPECT_EQ(mode.currentText(), "Interactive");
    EXPECT_EQ(mode.itemText(1), "Realtime");
    EXPECT_EQ(mode.itemData(1).toLongLong(), 1);
    EXPECT_FALSE(mode.isEnabled());
}
