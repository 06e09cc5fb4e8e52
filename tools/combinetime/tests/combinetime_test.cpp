// The time compositor's file list and view: files of another kind, size,
// product count or product type refused with their messages; the band on
// screen read out at the pixel under the cursor; removing files (the one
// on screen too) leaves a view that every command can use; the file pane's
// popup and band combo; the display-setting and option dialogs.
#include "CombineTimeFixture.h"
#include "TalvTest/CommandTableCheck.h"
#include "ToolRefusedFiles.h"

#include "WvUIDlgCompositeTimeOption.h"
#include "WvUISetDisplayImage.h"

#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cstdio>
#include <filesystem>

namespace timetest {
namespace {

QAction* PopupAction(QMenu* menu, const char* id) { return menu->findChild<QAction*>(id); }

void MouseMoveTo(QWidget* w, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(CombineTimeTest, FilesUnlikeTheFirstAreRefusedWithTheirMessage)
{
    Product narrow;
    narrow.width = kWidth - 8;
    Product fewer;
    fewer.ids = {L2A_CHL, L2A_TSS};
    Product otherType;
    // Level 3: the same kind of data set, other products.
    otherType.ids = {L3_CHL, L3_TSS, L3_MASK};
    otherType.kind = SUBTYPE_L3;
    otherType.mask = L3_MASK;
    ASSERT_EQ(MakeL1B(Path("l1b.he5")), "");
    ASSERT_EQ(MakeL2(Path("narrow.he5"), 0, narrow), "");
    ASSERT_EQ(MakeL2(Path("fewer.he5"), 0, fewer), "");
    ASSERT_EQ(MakeL2(Path("othertype.he5"), 0, otherType), "");

    ASSERT_EQ(Add({File(0)}), 1);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"l1b.he5", "DataSet Type Not Match"},
        {"narrow.he5", "Data Dimesion is Different"},
        {"fewer.he5", "DataSet Count Not Match"},
        {"othertype.he5", "DataSet Product Type Not Match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t before = Texts().size();
        EXPECT_EQ(View()->AddFiles({QString::fromStdString(Path(c.file))}), 0);
        ASSERT_EQ(Texts().size(), before + 1);
        EXPECT_EQ(Texts().back(), c.message);
        EXPECT_EQ(View()->GetFileCount(), 1);
        EXPECT_EQ(Pane()->GetList()->rowCount(), 1);
    }
    // A file that cannot be opened is told once, naming it and why, and
    // left out.
    for (const talvtest::RefusedFile& refused : talvtest::MakeRefusedFiles(m_folder, File(0))) {
        SCOPED_TRACE(refused.path);
        const size_t before = Texts().size();
        EXPECT_EQ(View()->AddFiles({QString::fromStdString(refused.path)}), 0);
        ASSERT_EQ(Texts().size(), before + 1);
        EXPECT_TRUE(talvtest::NamesTheFileOnce(Texts().back(), refused.path)) << Texts().back();
        EXPECT_NE(Texts().back().find(refused.reason), std::string::npos) << Texts().back();
        EXPECT_EQ(View()->GetFileCount(), 1);
        EXPECT_EQ(Pane()->GetList()->rowCount(), 1);
    }

    // Of three chosen at once the refused one is skipped; band 0 of the last
    // accepted is shown, fitted.
    ASSERT_EQ(Add({File(1), Path("narrow.he5"), File(2)}), 2);
    EXPECT_EQ(Texts().back(), "Data Dimesion is Different");
    EXPECT_EQ(View()->GetFileCount(), 3);
    EXPECT_EQ(View()->GetCurrentFile(), 2);
    EXPECT_EQ(View()->GetCurrentBand(), 0);
    EXPECT_EQ(Pane()->GetList()->item(2, 0)->text().toStdString(), std::filesystem::path(File(2)).filename().string());
    EXPECT_GT(View()->GetZoom(), 100.0f);  // 64 pixels fitted into the window
}

TEST_F(CombineTimeTest, ReadOutIsTheBandOnScreen)
{
    AddSeries();
    ASSERT_TRUE(View()->LoadAndDisplay(1, 1));
    WaitLoaded();
    View()->SetZoom(100.0f, true);
    const CPoint origin = View()->GetOrigin();
    const int x = 6, y = 4;
    ASSERT_NE(Value(1, 1, x, y), kFill);
    MouseMoveTo(View()->viewport(), QPoint(origin.x + x, origin.y + y));
    const std::string text = m_frame->GetStatusText(2).GetString();
    char expected[32];
    std::snprintf(expected, sizeof expected, ": %.2f[", Value(1, 1, x, y));
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.rfind("6,4 [", 0), 0u) << text;
    MouseMoveTo(View()->viewport(), QPoint(origin.x - 3, origin.y - 3));
    EXPECT_EQ(m_frame->GetStatusText(2), "Invalid pos.");
}

TEST_F(CombineTimeTest, RemovingTheFileOnScreenLeavesAValidView)
{
    AddSeries();
    ASSERT_EQ(View()->GetCurrentFile(), 2);
    Pane()->GetList()->selectRow(2);
    std::unique_ptr<QMenu> menu(Pane()->CreatePopupMenu(nullptr));
    PopupAction(menu.get(), "ID_FILE_REMOVE")->trigger();
    EXPECT_EQ(View()->GetFileCount(), 2);
    EXPECT_EQ(View()->GetCurrentItem(), nullptr);
    EXPECT_FALSE(View()->HasImage());
    // Nothing reads the file that went.
    View()->OnColorScale();
    MouseMoveTo(View()->viewport(), QPoint(50, 50));
    EXPECT_FALSE(View()->grab().isNull());
    EXPECT_EQ(Pane()->GetList()->selectedItems().size(), 1);

    // File 1 on screen; file 0 goes: the one on screen is now file 0.
    ASSERT_TRUE(View()->LoadAndDisplay(1, 2));
    WaitLoaded();
    View()->RemoveFile(0);
    EXPECT_EQ(View()->GetCurrentFile(), 0);
    ASSERT_NE(View()->GetCurrentItem(), nullptr);
    EXPECT_TRUE(View()->HasImage());
    EXPECT_EQ(View()->GetFiles()->GetHeader(0)->GetFullPath().GetString(), File(1));
    // Information on the selected row in the combo's band carries the
    // file's open sequence, which only grows.
    Pane()->GetList()->selectRow(0);
    Pane()->GetBandCombo()->setCurrentIndex(1);
    std::string title;
    guitest::RunModal([&] { View()->OnFileInformation(); return 0; },
                      [&](QDialog* d) {
                          title = d->windowTitle().toStdString();
                          d->reject();
                      });
    EXPECT_EQ(title, "Property - [2]" + std::string(View()->GetFiles()->GetHeader(0)->GetItemName(1).GetString()));

    // Out of range changes nothing; the last one leaves a black view.
    View()->RemoveFile(5);
    EXPECT_EQ(View()->GetFileCount(), 1);
    View()->RemoveFile(0);
    EXPECT_EQ(View()->GetFileCount(), 0);
    EXPECT_EQ(Pane()->GetBandCombo()->count(), 0);
    EXPECT_EQ(View()->grab().toImage().pixelColor(30, 30), QColor(0, 0, 0));
    m_frame->Commands()->Refresh();
    EXPECT_FALSE(m_frame->Commands()->Action("ID_ZOOM_IN")->isEnabled());
    EXPECT_TRUE(m_frame->Commands()->Action("ID_FILE_ADD")->isEnabled());
}

TEST_F(CombineTimeTest, FilePanePopupAndBandCombo)
{
    AddSeries();
    Pane()->GetList()->clearSelection();
    {
        std::unique_ptr<QMenu> menu(Pane()->CreatePopupMenu(nullptr));
        EXPECT_TRUE(PopupAction(menu.get(), "ID_FILE_ADD_POP")->isEnabled());
        for (const char* id : {"ID_FILE_REMOVE", "ID_FILE_REMOVE_ALL", "ID_FILE_INFORMATION"})
            EXPECT_FALSE(PopupAction(menu.get(), id)->isEnabled()) << id;
    }
    // The combo lists the first file's bands; choosing one shows it for the
    // selected row.
    QComboBox* bands = Pane()->GetBandCombo();
    ASSERT_EQ(bands->count(), 3);
    Pane()->GetList()->selectRow(0);
    bands->setCurrentIndex(1);
    emit bands->activated(1);
    WaitLoaded();
    EXPECT_EQ(View()->GetCurrentFile(), 0);
    EXPECT_EQ(View()->GetCurrentBand(), 1);

    // "Remove All": rows and files go, the band combo keeps the entries and
    // the view turns black; the next file refills the combo.
    {
        std::unique_ptr<QMenu> menu(Pane()->CreatePopupMenu(nullptr));
        PopupAction(menu.get(), "ID_FILE_REMOVE_ALL")->trigger();
    }
    EXPECT_EQ(View()->GetFileCount(), 0);
    EXPECT_EQ(Pane()->GetList()->rowCount(), 0);
    EXPECT_EQ(bands->count(), 3);
    EXPECT_FALSE(View()->HasImage());
    Product fewer;
    fewer.ids = {L2A_CHL, L2A_TSS};
    ASSERT_EQ(MakeL2(Path("fewer.he5"), 0, fewer), "");
    ASSERT_EQ(Add({Path("fewer.he5")}), 1);
    EXPECT_EQ(bands->count(), 2);
    // The menu rows follow the files.
    m_frame->Commands()->Refresh();
    EXPECT_FALSE(m_frame->Commands()->Action("ID_RUN_COMBINE")->isEnabled());
    EXPECT_TRUE(m_frame->Commands()->Action("ID_DISPLAY_SETTING")->isEnabled());
    EXPECT_FALSE(m_frame->Commands()->Action("ID_SHOW_COLORBAR")->isEnabled());
    EXPECT_GE(m_frame->minimumWidth(), 800);
}

TEST_F(CombineTimeTest, DisplaySettingShowsTheChosenBandAtTheRatio)
{
    AddSeries();
    guitest::RunModal([&] { View()->OnDisplaySetting(); return 0; },
                      [&](QDialog* d) {
                          EXPECT_FALSE(d->findChild<QCheckBox*>("idc_1031")->isEnabled());
                          auto* ratio = d->findChild<QSpinBox*>("idc_1026");
                          ratio->setValue(250);
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1032")->text(), QString::number(kWidth * 250 / 100));
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1033")->text(), QString::number(kHeight * 250 / 100));
                          // Enter in the ratio does not close the dialog.
                          auto* text = ratio->findChild<QLineEdit*>();
                          text->selectAll();
                          QTest::keyClicks(text, "300");
                          QTest::keyClick(ratio, Qt::Key_Return);
                          EXPECT_TRUE(d->isVisible());
                          EXPECT_EQ(d->findChild<QLineEdit*>("idc_1032")->text(), QString::number(kWidth * 3));
                          d->findChild<QComboBox*>("idc_1018")->setCurrentIndex(0);
                          d->findChild<QComboBox*>("idc_1019")->setCurrentIndex(2);
                          d->findChild<QPushButton*>("IDOK")->click();
                      });
    WaitLoaded();
    EXPECT_EQ(View()->GetCurrentFile(), 0);
    EXPECT_EQ(View()->GetCurrentBand(), 2);
    EXPECT_FLOAT_EQ(View()->GetZoom(), 300.0f);

    // Without files the dialog says so and lists nothing.
    View()->RemoveFile(WvUICompositeTimeView::kAllFiles);
    WvUISetDisplayImage empty;
    empty.SetFiles(View()->GetFiles(), false);
    empty.SetData({100, -1, -1, false});
    EXPECT_EQ(Texts().back(), "No File List");
    EXPECT_EQ(empty.GetFileCombo()->count(), 0);
}

// The data are the ratio, the rows and the frames' choice; the controls
// bound them, so Validate refuses nothing.
TEST_F(CombineTimeTest, DisplaySettingDataRoundTrips)
{
    AddSeries();
    WvUISetDisplayImage dialog;
    dialog.SetFiles(View()->GetFiles(), true);
    const WvSetDisplayImageData cases[] = {
        {250, 0, 2, false},
        {WvUISetDisplayImage::kMinRatio, 1, 0, true},
        {WvUISetDisplayImage::kMaxRatio, 0, 1, false},
    };
    for (const WvSetDisplayImageData& c : cases) {
        dialog.SetData(c);
        const WvSetDisplayImageData back = dialog.GetData();
        EXPECT_EQ(back.ratio, c.ratio);
        EXPECT_EQ(back.file, c.file);
        EXPECT_EQ(back.band, c.band);
        EXPECT_EQ(back.showFrames, c.showFrames);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_1032")->text(), QString::number(kWidth * c.ratio / 100));
        EXPECT_EQ(dialog.Validate(back), "");
    }
}

TEST_F(CombineTimeTest, CompositeOptionsStartAtMaximumAndKeepTheChoice)
{
    WvDataParmCT* options = View()->GetCompositeOptions();
    EXPECT_EQ(options->GetMode(), 2);
    EXPECT_FLOAT_EQ(options->GetBgValue(), -999.0f);
    const struct {
        const char* radio;
        int mode;
    } cases[] = {{"idc_8023", 0}, {"idc_8022", 1}, {"idc_8021", 2}};
    for (const auto& c : cases) {
        guitest::RunModal([&] { View()->OnCompositeOption(); return 0; },
                          [&](QDialog* d) {
                              EXPECT_FALSE(d->findChild<QLineEdit*>("idc_8024")->isVisible());
                              d->findChild<QRadioButton*>(c.radio)->click();
                              d->findChild<QPushButton*>("IDOK")->click();
                          });
        EXPECT_EQ(options->GetMode(), c.mode) << c.radio;
        EXPECT_FLOAT_EQ(options->GetBgValue(), -999.0f);
    }
    // Cancel keeps the mode.
    guitest::RunModal([&] { View()->OnCompositeOption(); return 0; },
                      [&](QDialog* d) {
                          EXPECT_TRUE(d->findChild<QRadioButton*>("idc_8021")->isChecked());
                          d->findChild<QRadioButton*>("idc_8023")->click();
                          d->reject();
                      });
    EXPECT_EQ(options->GetMode(), 2);
}

TEST_F(CombineTimeTest, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::ExpectWholeCommandTable(m_frame.get(), m_frame->Commands());
}

}  // namespace
}  // namespace timetest
