// The workbench on a real X server as an operator meets it: message boxes
// are the program's own Qt boxes (no test hook), read and closed from the
// screen's active modal window. Colour Scale opens with its tables, a file
// that cannot be opened is named once with its reason, an image whose load
// cannot start leaves the window answering, a browse image written to the
// proposed folder and a band-math result saved in a chosen folder are still
// there after Exit, Exit asks before it ends a running tool, Save As shows
// its progress while the file moves, graticule labels stand whole inside
// the window, the first
// navigation panel over a zoomed image shows and drags the part shown, an
// image load's progress stays enabled while the window waits, a band keeps
// its one window after Save As, and Convert to Ascii runs under its
// progress window.
#include "CChildFrame.h"
#include "CChildView.h"
#include "CMainFrame.h"
#include "TALVCommandIds.h"
#include "ThreeBandFixture.h"
#include "WvDlgBrowsingImage.h"
#include "WvDlgMI2VEXA.h"
#include "WvUIDlgConfigGraticule.h"
#include "WvTreeControl.h"

#include "WvBandmath/WvDlgEditExpression.h"
#include "WvBandmath/WvUIDlgBandmath.h"
#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonCtrl/WvViewBar.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvConvertImageText/WvProcSaveScreen.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCScale.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvUtil/WvMessageBoxPresenter.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Answers every modal window that comes up while it lives: message boxes
// are read and closed with their default button, other dialogs go to the
// handler (with the boxes read so far) each time they become the active
// modal window again; without a handler they are cancelled.
class ScreenWatcher {
public:
    using Handler = std::function<void(QDialog*, const std::vector<std::string>& boxes)>;
    explicit ScreenWatcher(Handler dialogs = {}) : m_dialogs(std::move(dialogs))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start();
    }
    const std::vector<std::string>& Boxes() const { return m_boxes; }
    const std::vector<QMessageBox::Icon>& Icons() const { return m_icons; }
    int Dialogs() const { return m_dialogCount; }
    // Boxes with a Yes button get Yes instead of their default.
    void AnswerYes() { m_yes = true; }

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_seen)
            return;
        m_seen = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_boxes.push_back(box->text().toStdString());
            m_icons.push_back(box->icon());
            QAbstractButton* answer = m_yes ? box->button(QMessageBox::Yes) : nullptr;
            if (answer == nullptr)
                answer = box->defaultButton();
            QMetaObject::invokeMethod(box, [box, answer] { answer ? answer->click() : box->accept(); },
                                      Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ++m_dialogCount;
            if (m_dialogs)
                m_dialogs(dialog, m_boxes);
            else
                dialog->reject();
        }
    }

    Handler m_dialogs;
    QTimer m_poll;
    QWidget* m_seen = nullptr;
    std::vector<std::string> m_boxes;
    std::vector<QMessageBox::Icon> m_icons;
    int m_dialogCount = 0;
    bool m_yes = false;
};

class WorkbenchUserTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X server (ctest gives the smoke tests one of their own)";
        guitest::App();
        fs::create_directories(Dir() / "config");
        fs::create_directories(Dir() / "bin");
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", (Dir() / "config").c_str());
        frame_ = std::make_unique<CMainFrame>();
        frame_->SetProgramFolder((Dir() / "bin").c_str());
        // The system folders of a fresh store fail their check: not this
        // test's subject.
        frame_->InitFrame(false);
        WvMessageBoxPresenter::Install();
        frame_->resize(1200, 900);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override
    {
        frame_.reset();
        WvMessageBoxPresenter::Uninstall();
    }

    QAction* Command(UINT id) { return frame_->Commands()->Action(CommandName(id)); }
    // Analysis > Band Math as its user runs it: A bound to band in the
    // expression editor, "<A>*2", output typed, Compute. With giveUp the
    // dialog is cancelled once a box has been read; proposed gets the
    // output the dialog offered. The boxes read.
    std::vector<std::string> RunBandMath(WvObjectTreeItem* band, const std::string& output, bool giveUp,
                                         std::vector<std::string>* proposed = nullptr)
    {
        bool started = false;
        ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>& boxes) {
            if (auto* editor = dynamic_cast<WvDlgEditExpression*>(dialog)) {
                EXPECT_EQ(editor->SetDataImage(0, band), 1);
                editor->SetExpression("<A>*2");
                editor->findChild<QPushButton*>("IDOK")->click();
                return;
            }
            if (dynamic_cast<WvUIDlgBandmath*>(dialog) == nullptr || (giveUp && !boxes.empty())) {
                dialog->reject();
                return;
            }
            // Again the active window after the editor and during the run.
            if (started)
                return;
            started = true;
            if (proposed != nullptr)
                proposed->push_back(dialog->findChild<QLineEdit*>("idc_6005")->text().toStdString());
            // Outside the watcher's turn, so that it sees the editor come up.
            const QString typed = QString::fromStdString(output);
            QMetaObject::invokeMethod(
                dialog,
                [dialog, typed] {
                    dialog->findChild<QPushButton*>("idc_6008")->click();
                    dialog->findChild<QLineEdit*>("idc_6005")->setText(typed);
                    dialog->findChild<QPushButton*>("IDOK")->click();
                },
                Qt::QueuedConnection);
        });
        frame_->Commands()->Refresh();
        Command(ID_BANDMATH)->trigger();
        return watcher.Boxes();
    }
    int Open(const std::string& path)
    {
        CStringArray paths;
        paths.Add(path.c_str());
        return frame_->AddDataFiles(paths, 0);
    }
    // The chlorophyll image of the first file in a window of its own, loaded;
    // null when it does not load.
    CChildView* ShowChlorophyll()
    {
        WvObjectTreeItem* item = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(3));
        frame_->OpenItemWindow(item);
        CChildView* view = frame_->FindItemWindow(item)->GetView();
        return QTest::qWaitFor([&] { return view->GetRenderer() != nullptr && !view->IsBusy(); }, 30000) ? view
                                                                                                          : nullptr;
    }
    // A level-2 product opened into *file, and the window of its chlorophyll
    // image (a product with a colour table of its own name), drawn.
    void OpenChlWindow(std::string* file)
    {
        *file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
        ASSERT_EQ(Open(*file), 1);
        ASSERT_NE(ShowChlorophyll(), nullptr);
    }
    // The window still answers: a posted call runs and a command works.
    void ExpectAnswering()
    {
        bool ran = false;
        QTimer::singleShot(0, frame_.get(), [&] { ran = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(WorkbenchUserTest, ColorScaleOpensWithTheTables)
{
    std::string file;
    ASSERT_NO_FATAL_FAILURE(OpenChlWindow(&file));

    frame_->Commands()->Refresh();
    ASSERT_TRUE(Command(ID_COLOR_SCALE)->isEnabled());
    int listed = -1;
    bool colourScale = false;
    ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>&) {
        colourScale = dynamic_cast<WvDlgColorTable*>(dialog) != nullptr && dialog->isVisible();
        if (auto* list = dialog->findChild<QComboBox*>("idc_21117"))
            listed = list->count();
        dialog->reject();
    });
    Command(ID_COLOR_SCALE)->trigger();
    EXPECT_TRUE(colourScale) << "no colour-scale dialog";
    EXPECT_EQ(listed, WvDlgColorTable::GetColorTable()->GetCount());
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(watcher.Boxes().empty()) << watcher.Boxes().front();
    ExpectAnswering();
}

// Before an MI file is chosen the converter shows empty paths and zeros,
// and its two browse buttons read "file..." whole.
TEST_F(WorkbenchUserTest, TheMIConverterOpensEmptyWithItsFileButtons)
{
    WvUITALVOption option;
    WvDlgMI2VEXA dialog(&option, frame_.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* id : {"idc_1164", "idc_1165"}) {
        auto* button = dialog.findChild<QPushButton*>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), "file...") << id;
        EXPECT_GE(button->width(), button->sizeHint().width()) << id;
    }
    for (const char* id : {"idc_1167", "idc_1166"})
        EXPECT_EQ(dialog.findChild<QLineEdit*>(id)->text(), "") << id;
    for (const char* id : {"idc_1168", "idc_1169", "idc_1170", "idc_1171"})
        EXPECT_EQ(dialog.findChild<QSpinBox*>(id)->value(), 0) << id;
    for (const char* id : {"idc_1172", "idc_1174", "idc_1175"})
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(id)->value(), 0.0) << id;
    const fs::path shots = fs::path(TALV_BUILD_DIR) / "tests" / "smoke";
    fs::create_directories(shots);
    dialog.grab().save(QString::fromStdString((shots / "TALV_mi_converter.png").string()));
}

// Save Current Image with the colour bar shown above a 256-wide scene: at
// 25, 100 and 300 % the saved picture holds the whole bar, its pixels as
// drawn, as far above the image as the screen shows it, and the image whole
// below it; a 2-pixel drag moves the bar by 2 pixels.
TEST_F(WorkbenchUserTest, SavedImageHoldsTheColourBarAsTheScreenShowsIt)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 256, 64, 1);
    ASSERT_EQ(Open(file), 1);
    CChildView* view = ShowChlorophyll();
    ASSERT_NE(view, nullptr);
    CChildFrame* window = frame_->FindItemWindow(view->GetItem());
    window->showMaximized();
    // Maximized once it fills the area's viewport, and the view inside it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window->isMaximized() && window->mdiArea() != nullptr &&
                   window->geometry() == window->mdiArea()->viewport()->rect();
        },
        5000));
    view->GetItem()->SetShowScale(1);
    WvUIDrawingObjectHelper* objects = view->GetDrawingObjectHelper();
    auto save = [&](const std::string& name) {
        ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>&) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                guitest::TypeFileName(files, QString::fromStdString(Dir().string()), QString::fromStdString(name));
        });
        view->SaveScreen(WvProcSaveScreen::kQualityDefault);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsBusy() && fs::exists(Dir() / name); }, 15000)) << name;
        EXPECT_TRUE(watcher.Boxes().empty()) << watcher.Boxes().front();
        return QImage(QString::fromStdString((Dir() / name).string())).convertToFormat(QImage::Format_RGB32);
    };
    auto expectHolds = [&](const QImage& saved) {
        const QImage bar = objects->GetScaleDC()->GetSelectedImage().convertToFormat(QImage::Format_RGB32);
        const QImage image = view->GetRenderer()->GetSelectedImage().convertToFormat(QImage::Format_RGB32);
        // The bar keeps the user's width; it stands at the top, the image under it.
        ASSERT_EQ(bar.width(), 600);
        const int rise = -objects->ScaleInPicture().top;
        ASSERT_GE(rise, bar.height());
        ASSERT_EQ(saved.size(), QSize(600, image.height() + rise));
        for (int y = 0; y < bar.height(); y += 2)
            for (int x = 0; x < bar.width(); x += 3)
                ASSERT_EQ(saved.pixel(x, y), bar.pixel(x, y)) << "bar " << x << "," << y;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 5)
                ASSERT_EQ(saved.pixel(x, rise + y), image.pixel(x, y)) << "image " << x << "," << y;
        // As far above the image as on the screen.
        const CPoint barOnScreen = objects->ConvertDrawPoint(objects->GetScalePosition());
        EXPECT_EQ(view->DataToScreen(CPoint(0, 0)).y - barOnScreen.y, rise);
    };
    for (float zoom : {25.0f, 100.0f, 300.0f}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom, true);
        view->GetScrollHelper()->ScrollToCustom(0, 0);
        view->viewport()->repaint();
        ASSERT_EQ(view->GetZoom(), zoom);
        const QImage saved = save("bar" + std::to_string(static_cast<int>(zoom)) + ".png");
        ASSERT_NO_FATAL_FAILURE(expectHolds(saved));
        const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const CPoint at = objects->ConvertDrawPoint(objects->GetScalePosition());
        const QImage bar = objects->GetScaleDC()->GetSelectedImage().convertToFormat(QImage::Format_RGB32);
        for (int x = 0; x < std::min(bar.width(), screen.width() - static_cast<int>(at.x)); x += 7)
            EXPECT_EQ(screen.pixel(at.x + x, at.y + 10), bar.pixel(x, 10)) << "screen " << x;
    }

    // At 100 %: a 2-pixel drag down moves the bar by 2 image pixels.
    view->SetZoom(100.0f, true);
    view->GetScrollHelper()->ScrollToCustom(0, 0);
    view->viewport()->repaint();
    const CPoint before = objects->GetScalePosition();
    const CPoint grip = objects->ConvertDrawPoint(before) + CPoint(50, 10);
    const QPoint from(grip.x, grip.y), to(grip.x, grip.y + 2);
    guitest::SendMouse(view->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    guitest::SendMouse(view->viewport(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    guitest::SendMouse(view->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    EXPECT_EQ(objects->GetScalePosition(), CPoint(before.x, before.y + 2));
    view->viewport()->repaint();
    const QImage dragged = save("dragged.png");
    ASSERT_NO_FATAL_FAILURE(expectHolds(dragged));
    view->GetItem()->SetShowScale(0);
}

TEST_F(WorkbenchUserTest, AFileThatCannotOpenIsNamedOnceWithItsReason)
{
    const std::string good = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    const std::string missing = (Dir() / "gone.he5").string();
    const std::string text = (Dir() / "notes.he5").string();
    talvtest::WriteText(text, "not a product file\n");
    const std::string truncated = (Dir() / "cut.he5").string();
    fs::copy_file(good, truncated);
    fs::resize_file(truncated, fs::file_size(good) / 2);

    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& c : {Case{"missing", missing}, Case{"not HDF-EOS5", text}, Case{"truncated", truncated}}) {
        SCOPED_TRACE(c.name);
        ScreenWatcher watcher;
        EXPECT_EQ(Open(c.path), 0);
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        const std::string& box = watcher.Boxes().front();
        const size_t named = box.find(c.path);
        ASSERT_NE(named, std::string::npos) << box;
        EXPECT_EQ(box.find(c.path, named + 1), std::string::npos) << "named twice: " << box;
        EXPECT_GT(box.size(), named + c.path.size() + 3) << "no reason: " << box;
        EXPECT_EQ(watcher.Icons().front(), QMessageBox::Critical);
        EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 0);
        ExpectAnswering();
    }
    // Still working: the good file opens.
    ScreenWatcher quiet;
    EXPECT_EQ(Open(good), 1);
    EXPECT_TRUE(quiet.Boxes().empty());
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 1);
}

TEST_F(WorkbenchUserTest, AnImageWhoseLoadCannotStartLeavesTheWindowAnswering)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    ASSERT_EQ(Open(file), 1);
    WvObjectTreeItem* item = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(3));
    ScreenWatcher watcher;
    {
        talvtest::RefusedThreadStart refused;
        frame_->OpenItemWindow(item);
        EXPECT_EQ(refused.GetRefused(), 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Boxes().empty(); }, 5000));
    EXPECT_EQ(watcher.Boxes(), std::vector<std::string>{"Resource temporarily unavailable"});
    EXPECT_TRUE(frame_->isEnabled());
    ExpectAnswering();
    // The next image loads.
    WvObjectTreeItem* next = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(4));
    frame_->OpenItemWindow(next);
    CChildView* view = frame_->FindItemWindow(next)->GetView();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->GetRenderer() != nullptr && !view->IsBusy(); }, 15000));
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(WorkbenchUserTest, ABrowseImageInTheProposedFolderOutlivesExit)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    ASSERT_EQ(Open(file), 1);
    std::string proposed;
    std::vector<std::string> boxes;
    {
        // Generate, then, once its message is read, Close.
        ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>& read) {
            auto* browse = dynamic_cast<WvDlgBrowsingImage*>(dialog);
            if (browse == nullptr || !read.empty()) {
                boxes = read;
                dialog->reject();
                return;
            }
            proposed = browse->findChild<QLineEdit*>("idc_1157")->text().toStdString();
            static const char* const ids[3] = {"idc_1154", "idc_1155", "idc_1156"};
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(threeband::SelectBand(browse->findChild<WvComboBoxDataset*>(ids[c]), file,
                                                  threeband::kIds[c]));
            // No image viewer on the test's server.
            browse->SetViewer([](const CString&) {});
            browse->findChild<QPushButton*>("idc_3")->click();
        });
        frame_->Commands()->Refresh();
        Command(ID_TOOL_BROWSE_IMAGE)->trigger();
    }
    ASSERT_EQ(boxes.size(), 1u);
    const std::string prefix = "Generate OK.  file=";
    ASSERT_EQ(boxes[0].rfind(prefix, 0), 0u) << boxes[0];
    const std::string image = boxes[0].substr(prefix.size());
    EXPECT_EQ(fs::path(image).parent_path(), fs::path(proposed));

    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(proposed))
        if (entry.path().filename().string().rfind(fs::path(image).filename().string(), 0) == 0)
            written.push_back(entry.path());
    ASSERT_GE(written.size(), 3u) << "full image, .SMALL and .THN";

    // File > Exit.
    ScreenWatcher exitWatcher;
    Command(ID_APP_EXIT)->trigger();
    frame_.reset();
    for (const fs::path& path : written)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(exitWatcher.Boxes().empty()) << "nothing of the user's was in the temporary folder";
}

// Band math as its user runs it: the proposed output is beside the file it
// starts from; a result saved in a chosen folder is the user's and outlives
// Exit, even when the user lets Exit remove the temporary folder; one left
// in that folder goes only after Exit's question.
TEST_F(WorkbenchUserTest, BandMathInAChosenFolderOutlivesExit)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    ASSERT_EQ(Open(file), 1);
    WvObjectTreeItem* band = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(3));
    const fs::path chosen = Dir() / "chosen";
    fs::create_directories(chosen);
    const fs::path temp = frame_->GetTempFolder().GetString();
    struct Case {
        const char* what;
        fs::path output;
    };
    std::vector<std::string> proposed;
    for (const Case& c : {Case{"a chosen folder", chosen / "double.he5"}, Case{"the temporary folder", temp / "kept.he5"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunBandMath(band, c.output.string(), false, &proposed),
                  std::vector<std::string>{"Process is completed."});
        EXPECT_TRUE(fs::exists(c.output));
    }
    // Beside the opened file, then beside the selected result: never in the
    // installation's folder.
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(fs::path(proposed[0]).parent_path(), fs::path(file).parent_path()) << proposed[0];
    EXPECT_EQ(fs::path(proposed[1]).parent_path(), chosen) << proposed[1];
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 3);

    // Exit, and Yes to the removal of what the temporary folder holds.
    ScreenWatcher exitWatcher;
    exitWatcher.AnswerYes();
    Command(ID_APP_EXIT)->trigger();
    frame_.reset();
    EXPECT_TRUE(fs::exists(chosen / "double.he5"));
    ASSERT_EQ(exitWatcher.Boxes().size(), 1u) << "the one question about the temporary folder";
    EXPECT_NE(exitWatcher.Boxes()[0].find(temp.string()), std::string::npos) << exitWatcher.Boxes()[0];
    EXPECT_FALSE(fs::exists(temp));
}

// Band math as its user runs it: Compute never writes over the product it
// reads (named through "../"), nor over another opened product, and asks
// before it replaces another file (No: nothing computed, the file kept).
TEST_F(WorkbenchUserTest, BandMathNeverWritesOverAnOpenedProductAndAsksBeforeReplacing)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    const std::string second = threeband::MakeLevel2(Dir().string(), "20071018040000", 40, 30, 2);
    ASSERT_EQ(Open(file), 1);
    ASSERT_EQ(Open(second), 1);
    WvObjectTreeItem* band = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(3));
    const fs::path mine = Dir() / "mine.he5";
    talvtest::WriteText(mine, "precious");
    const std::string bytes = talvtest::ReadText(file), secondBytes = talvtest::ReadText(second);
    const fs::path folder = fs::path(file).parent_path();
    struct Case {
        const char* what;
        std::string output;
        std::string box;
    };
    const Case cases[] = {
        {"the product it reads", (folder / ".." / folder.filename() / fs::path(file).filename()).string(),
         "The output file is one of the input files\n" + file},
        {"another opened product", second, second + " is open; close it first."},
        {"an unrelated file", mine, mine.string() + " already exists.\nDo you want to replace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunBandMath(band, c.output, true), std::vector<std::string>{c.box});
    }
    EXPECT_EQ(talvtest::ReadText(file), bytes);
    EXPECT_EQ(talvtest::ReadText(second), secondBytes);
    EXPECT_EQ(talvtest::ReadText(mine), "precious");
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 2);
}

// Colour Scale > Export as its user runs it: never over the opened product,
// and over another file only after Yes, which replaces it whole.
TEST_F(WorkbenchUserTest, ColorTableExportNeverWritesOverTheOpenedProduct)
{
    std::string file;
    ASSERT_NO_FATAL_FAILURE(OpenChlWindow(&file));
    const std::string bytes = talvtest::ReadText(file);
    const fs::path mine = Dir() / "mine.ini";
    talvtest::WriteText(mine, "[MYSECTION]\nmykey=precious value\n");
    struct Case {
        const char* what;
        std::string output;
        bool yes;
        std::string box;
    };
    const std::string question = mine.string() + " already exists.\nDo you want to replace it?";
    const Case cases[] = {
        {"the opened product", file, false, file + " is open; close it first."},
        {"an unrelated file, No", mine, false, question},
        {"an unrelated file, Yes", mine, true, question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool exported = false;
        ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>& boxes) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                guitest::TypeFileName(files, QString::fromStdString(Dir().string()), QString::fromStdString(c.output));
                return;
            }
            if (dynamic_cast<WvDlgColorTable*>(dialog) == nullptr || !boxes.empty() || exported) {
                dialog->reject();
                return;
            }
            exported = true;
            QMetaObject::invokeMethod(
                dialog, [dialog] { dialog->findChild<QPushButton*>("idc_21119")->click(); }, Qt::QueuedConnection);
        });
        if (c.yes)
            watcher.AnswerYes();
        frame_->Commands()->Refresh();
        Command(ID_COLOR_SCALE)->trigger();
        EXPECT_EQ(watcher.Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(talvtest::ReadText(file), bytes);
    }
    const std::string text = talvtest::ReadText(mine);
    EXPECT_EQ(text.find("MYSECTION"), std::string::npos) << "replaced whole, not merged";
    EXPECT_NE(talvtest::IniValue(mine, "PRODUCT_0", "NAME"), "<missing>");
    ExpectAnswering();
}

// Option > Color Scale > Import of a pipe: refused at once with its reason,
// and the window still answers.
TEST_F(WorkbenchUserTest, ColorScaleImportOfAPipeIsRefusedAtOnceWithItsReason)
{
    std::string file;
    ASSERT_NO_FATAL_FAILURE(OpenChlWindow(&file));
    const fs::path pipe = Dir() / "colors.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    bool imported = false;
    ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>& boxes) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            guitest::TypeFileName(files, QString::fromStdString(Dir().string()), QString::fromStdString(pipe));
            return;
        }
        if (dynamic_cast<WvDlgColorTable*>(dialog) == nullptr || !boxes.empty() || imported) {
            dialog->reject();
            return;
        }
        imported = true;
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->findChild<QPushButton*>("idc_21118")->click(); }, Qt::QueuedConnection);
    });
    frame_->Commands()->Refresh();
    Command(ID_COLOR_SCALE)->trigger();
    EXPECT_EQ(watcher.Boxes(), std::vector<std::string>{"Import Failed: " + pipe.string() + " is not a regular file"});
    EXPECT_EQ(watcher.Icons(), std::vector<QMessageBox::Icon>{QMessageBox::Critical});
    ExpectAnswering();
}

// Exit while a tool the workbench started still runs asks first: No keeps
// both, Yes ends the tool (which gets its stop signal) and the workbench.
TEST_F(WorkbenchUserTest, ExitAsksBeforeEndingARunningTool)
{
    const std::string tool = (Dir() / "bin" / "WvL2Generator").string();
    talvtest::WriteText(tool, "#!/bin/sh\ntrap 'echo stopped > \"$0.stopped\"; exit 143' TERM\n"
                              "echo started > \"$0.started\"\nwhile :; do sleep 0.1; done\n");
    fs::permissions(tool, fs::perms::owner_all);
    frame_->Commands()->Refresh();
    Command(ID_TOOL_GENERATE_L2L3)->trigger();
    ASSERT_EQ(frame_->LaunchedTools().size(), 1u);
    platform::Process* process = frame_->LaunchedTools()[0].process.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(tool + ".started"); }, 10000));

    {
        ScreenWatcher no;
        Command(ID_APP_EXIT)->trigger();
        EXPECT_EQ(no.Boxes(), std::vector<std::string>{"WvL2Generator is still running. End it and exit?"});
    }
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(process->IsRunning());
    ExpectAnswering();

    ScreenWatcher yes;
    yes.AnswerYes();
    Command(ID_APP_EXIT)->trigger();
    EXPECT_EQ(yes.Boxes(), std::vector<std::string>{"WvL2Generator is still running. End it and exit?"});
    EXPECT_FALSE(frame_->isVisible());
    frame_.reset();
    EXPECT_EQ(talvtest::ReadText(tool + ".stopped"), "stopped\n");
}

// The first View > Navigation over a zoomed image scrolled to its middle
// while the panel was hidden: the red frame is the part the window shows,
// in its place from the first paint (the green frame of the whole picture
// stays visible around it), and dragging it scrolls the window.
TEST_F(WorkbenchUserTest, FirstNavigationOverAZoomedViewShowsAndDragsThePartShown)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 400, 300, 1);
    ASSERT_EQ(Open(file), 1);
    CChildView* view = ShowChlorophyll();
    ASSERT_NE(view, nullptr);
    // View > Zoom In twice: more than the window holds.
    QCoreApplication::processEvents();
    frame_->Commands()->Refresh();
    for (int i = 0; i < 2; ++i)
        Command(ID_ZOOM_IN)->trigger();
    ASSERT_GE(view->GetZoom(), 300.0f);
    ASSERT_TRUE(frame_->GetNavigationBar()->isHidden());
    // The window scrolled to the middle of the picture, a page at a time on
    // its bars.
    for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        for (int page = 0; page < 20 && bar->value() < bar->maximum() / 2; ++page)
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCoreApplication::processEvents();
    const CSize scrolled = view->GetScrollHelper()->GetScrollPos();
    ASSERT_GT(scrolled.cx, 0);
    ASSERT_GT(scrolled.cy, 0);
    // A user's pause before the command: the image window has its size, so
    // nothing hands the panel its data again once it shows.
    QTest::qWait(500);

    frame_->Commands()->Refresh();
    Command(ID_VIEW_NAVIGATION)->trigger();
    WvUINavigation* panel = frame_->GetNavigation();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->GetView(), view);

    // The part shown is smaller than the picture, and so it is on the
    // screen: its red frame stands inside the green one of the picture.
    const CRect part = panel->GetViewFrame(), picture = panel->GetPlacement();
    EXPECT_LT(part.Width(), picture.Width());
    EXPECT_LT(part.Height(), picture.Height());
    const QImage shown = panel->grab().toImage();
    EXPECT_EQ(shown.pixelColor(part.right - 1, part.CenterPoint().y), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(picture.right - 1, picture.CenterPoint().y), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(picture.CenterPoint().x, picture.bottom - 1), QColor(0, 255, 0));
    // Where the window is: the scroll position at the overview's scale
    // (whole pixels of either, one apart at most).
    const CSize display = view->GetScrollHelper()->GetDisplaySize();
    const CPoint offset = panel->GetClientStartPos();
    EXPECT_NEAR(offset.x, scrolled.cx * picture.Width() / display.cx, 1);
    EXPECT_NEAR(offset.y, scrolled.cy * picture.Height() / display.cy, 1);
    EXPECT_EQ(shown.pixelColor(part.left, part.CenterPoint().y), QColor(255, 0, 0));

    // A drag from inside the red frame scrolls the window.
    const CSize before = view->GetScrollHelper()->GetScrollPos();
    const QPoint from(part.CenterPoint().x, part.CenterPoint().y);
    const QPoint to = from + QPoint(part.Width() / 2, part.Height() / 2);
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    QTest::mouseMove(panel, (from + to) / 2);
    QTest::mouseMove(panel, to);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    const CSize after = view->GetScrollHelper()->GetScrollPos();
    EXPECT_GT(after.cx, before.cx);
    EXPECT_GT(after.cy, before.cy);
    ExpectAnswering();
}

// Save As of a large result the workbench made: while the file is copied
// the window waits greyed and keeps painting, and its progress window says
// "Save As" and the file's name whole in its own title bar while the
// picture turns; the result is kept where the user saved it.
TEST_F(WorkbenchUserTest, SaveAsShowsItsProgressWhileTheFileMoves)
{
    const fs::path temp = frame_->GetTempFolder().GetString();
    const std::string file = threeband::MakeLevel2(temp.string(), "20071018030000", 40, 30, 1);
    // Zeros after the product's end: the copy writes them all, long enough
    // for the window to be seen.
    fs::resize_file(file, fs::file_size(file) + (512u << 20));
    CStringArray paths;
    paths.Add(file.c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 1), 1);
    WvUIDataHeader* header = WvTreeControl::HeaderOf(frame_->GetTree()->topLevelItem(0));
    bool seenEnough = false;

    struct Seen {
        std::string title, caption;
        bool whole = false, greyed = false, turned = false;
    } seen;
    QImage first;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        WvUIProgress* progress = nullptr;
        for (WvUIProgress* p : frame_->findChildren<WvUIProgress*>())
            if (p->isVisible())
                progress = p;
        if (progress == nullptr || seenEnough)
            return;
        const QLabel* caption = progress->findChild<QLabel*>("caption");
        if (first.isNull()) {
            seen.title = progress->windowTitle().toStdString();
            seen.caption = caption ? caption->text().toStdString() : "";
            seen.whole = caption && caption->isVisible() &&
                         caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width();
            seen.greyed = !frame_->isEnabled();
            first = progress->grab().toImage();
            return;
        }
        seen.turned = progress->grab().toImage() != first;
        seenEnough = seen.turned;
    });
    look.start();
    ScreenWatcher watcher;
    const std::string name = "kept.he5";
    const int moved = frame_->SaveFileAs(header, Dir().c_str(), name.c_str());
    look.stop();

    EXPECT_EQ(seen.title, "Save As" + name);
    EXPECT_EQ(seen.caption, "Save As" + name);
    EXPECT_TRUE(seen.whole) << "the title bar cuts the title";
    EXPECT_TRUE(seen.greyed) << "the window waits for the move";
    EXPECT_TRUE(seen.turned) << "the picture turns while the file moves";
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(watcher.Boxes().empty()) << watcher.Boxes().front();
    EXPECT_FALSE(header->GetMeta()->IsTempFile());
    EXPECT_TRUE(fs::is_regular_file(Dir() / name));
    EXPECT_TRUE(frame_->isEnabled());
    ExpectAnswering();
}

// After Save As of a result with its image window open: a double click on
// the band brings that one window forward, and closing the file closes it;
// nothing is said and the window answers.
TEST_F(WorkbenchUserTest, AfterSaveAsTheBandsWindowIsTheOneItHas)
{
    const std::string file = threeband::MakeLevel2(frame_->GetTempFolder().GetString(), "20071018030000", 40, 30, 1);
    CStringArray paths;
    paths.Add(file.c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 1), 1);
    ASSERT_NE(ShowChlorophyll(), nullptr);
    WvObjectTreeItem* item = WvTreeControl::ItemOf(frame_->GetTree()->topLevelItem(0)->child(3));
    CChildFrame* window = frame_->FindItemWindow(item);
    ScreenWatcher watcher;
    WvUIDataHeader* header = WvTreeControl::HeaderOf(frame_->GetTree()->topLevelItem(0));
    ASSERT_EQ(frame_->SaveFileAs(header, Dir().c_str(), "kept.he5"), 1);

    QTreeWidget* tree = frame_->GetTree();
    QTreeWidgetItem* band = tree->topLevelItem(0)->child(3);
    tree->scrollToItem(band);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(band).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(CChildFrame::WindowCount(), 1);
    EXPECT_EQ(frame_->ActiveChild(), window);

    const QPointer<CChildFrame> watched(window);
    frame_->CloseFile(header);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(CChildFrame::WindowCount(), 0);
    EXPECT_TRUE(watcher.Boxes().empty()) << watcher.Boxes().front();
    EXPECT_TRUE(fs::is_regular_file(Dir() / "kept.he5"));
    ExpectAnswering();
}

// The graticule's labels at 25 % and 50 % over a picture larger than the
// window: the meridians' labels along the window's bottom edge and the
// parallels' along its right edge stand whole inside what shows, above and
// beside the scroll bars, none cut by the window's edge.
TEST_F(WorkbenchUserTest, GraticuleLabelsStandWholeInsideTheWindow)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 1800, 1800, 1);
    ASSERT_EQ(Open(file), 1);
    CChildView* view = ShowChlorophyll();
    ASSERT_NE(view, nullptr);
    frame_->resize(700, 560);
    QCoreApplication::processEvents();
    // Graticule on, every half degree, as its dialog's Apply sets it.
    WvUIDlgConfigGraticule dialog;
    dialog.SetView(view);
    dialog.findChild<QLineEdit*>("idc_10016")->setText("0.5");
    dialog.findChild<QLineEdit*>("idc_10017")->setText("0.5");
    dialog.findChild<QCheckBox*>("idc_1116")->setChecked(true);
    dialog.findChild<QPushButton*>("idc_1114")->click();
    WvObjectTreeItem* item = view->GetItem();
    ASSERT_TRUE(item->IsShowGraticule());
    COLORREF line = 0, label = 0;
    int transparent = 0;
    item->GetGridColor(line, label, transparent);
    ASSERT_NE(line, label);
    const QColor text(GetRValue(label), GetGValue(label), GetBValue(label));

    for (const float zoom : {25.0f, 50.0f}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom, TRUE);
        QCoreApplication::processEvents();
        const QImage shown = view->viewport()->grab().toImage();
        const int w = shown.width(), h = shown.height();
        ASSERT_LT(w, static_cast<int>(1800 * zoom / 100)) << "the picture passes the window";
        ASSERT_LT(h, static_cast<int>(1800 * zoom / 100));
        // Label pixels over the picture (its white frame aside): along the
        // bottom and right edges, none on the edge.
        const CPoint origin = view->GetOrigin();
        int nearBottom = 0, nearRight = 0, onEdge = 0;
        for (int y = std::max(0, origin.y); y < h; ++y)
            for (int x = std::max(0, origin.x); x < w; ++x) {
                if (shown.pixelColor(x, y) != text)
                    continue;
                nearBottom += y >= h - 40;
                nearRight += x >= w - 60;
                onEdge += y >= h - 2 || x >= w - 2;
            }
        EXPECT_GT(nearBottom, 10) << "meridians' labels along the bottom edge";
        EXPECT_GT(nearRight, 10) << "parallels' labels along the right edge";
        EXPECT_EQ(onEdge, 0) << "a label cut by the edge";
    }
}

// While an image loads the main window waits disabled; the progress of the
// load stays enabled, text and bar, on the real server.
TEST_F(WorkbenchUserTest, TheLoadProgressStaysEnabledWhileTheWindowWaits)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 400, 300, 1);
    ASSERT_EQ(Open(file), 1);
    struct Seen {
        bool progress = false;
        bool enabled = true;
    };
    std::vector<Seen> seen;
    // Each time the window greys, what its progress windows are then.
    class Watch : public QObject {
    public:
        Watch(CMainFrame* frame, std::vector<Seen>& seen) : m_frame(frame), m_seen(seen) {}
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (object == m_frame && event->type() == QEvent::EnabledChange && !m_frame->isEnabled()) {
                Seen s;
                for (WvUIProgress* progress : m_frame->findChildren<WvUIProgress*>()) {
                    s.progress = true;
                    s.enabled = s.enabled && progress->isEnabled();
                    for (QWidget* part : progress->findChildren<QWidget*>())
                        s.enabled = s.enabled && part->isEnabled();
                }
                m_seen.push_back(s);
            }
            return false;
        }

    private:
        CMainFrame* m_frame;
        std::vector<Seen>& m_seen;
    } watch(frame_.get(), seen);
    frame_->installEventFilter(&watch);
    CChildView* view = ShowChlorophyll();
    ASSERT_NE(view, nullptr);
    frame_->removeEventFilter(&watch);
    ASSERT_FALSE(seen.empty()) << "the window never waited";
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.progress);
        EXPECT_TRUE(s.enabled);
    }
    EXPECT_TRUE(frame_->isEnabled());
    ExpectAnswering();
}

// File > Convert to Binary onto the open product (typed through "../") is
// refused with the program's own box, then onto someone's file it asks and
// No (the default) writes nothing: the product and the file stay whole.
TEST_F(WorkbenchUserTest, ConversionNeverReplacesTheProductItConverts)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    ASSERT_EQ(Open(file), 1);
    fs::create_directories(Dir() / "sub");
    const std::string mine = (Dir() / "mine.bin").string();
    talvtest::WriteText(mine, "someone's own file");
    const std::string before = talvtest::Shell("cat '" + file + "' '" + mine + "' | sha256sum");
    const std::vector<std::string> outputs = {(Dir() / "sub" / ".." / fs::path(file).filename()).string(), mine};
    size_t turn = 0;
    ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>&) {
        auto* output = dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT");
        if (output == nullptr || turn == outputs.size()) {
            dialog->reject();
            return;
        }
        const QString typed = QString::fromStdString(outputs[turn++]);
        QMetaObject::invokeMethod(
            dialog,
            [dialog, output, typed] {
                dialog->findChild<QListWidget*>("IDC_LIST_BAND")->item(3)->setSelected(true);
                output->setText(typed);
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            Qt::QueuedConnection);
    });
    frame_->Commands()->Refresh();
    Command(ID_CONVERT_BINARY)->trigger();
    ASSERT_EQ(watcher.Boxes().size(), 2u);
    EXPECT_EQ(watcher.Boxes()[0], "The output file is one of the input files\n" + file);
    EXPECT_EQ(watcher.Boxes()[1], mine + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(talvtest::Shell("cat '" + file + "' '" + mine + "' | sha256sum"), before);
    ExpectAnswering();
}

// File > Convert to Binary onto a FIFO that another program reads: refused
// with the reason before any question; the FIFO stays, nothing is made
// beside it, and the window answers.
TEST_F(WorkbenchUserTest, ConversionOntoAFifoIsRefusedWithoutAQuestion)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 40, 30, 1);
    ASSERT_EQ(Open(file), 1);
    const std::string fifo = (Dir() / "reader.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> listing = talvtest::Listing(Dir().string());
    bool typed = false;
    ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>&) {
        auto* output = dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT");
        if (output == nullptr || typed) {
            dialog->reject();
            return;
        }
        typed = true;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, output, fifo] {
                dialog->findChild<QListWidget*>("IDC_LIST_BAND")->item(3)->setSelected(true);
                output->setText(QString::fromStdString(fifo));
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            Qt::QueuedConnection);
    });
    frame_->Commands()->Refresh();
    Command(ID_CONVERT_BINARY)->trigger();
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0], fifo + " is not a regular file");
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(talvtest::Listing(Dir().string()), listing);
    ExpectAnswering();
}

// File > Convert to Ascii of every band of a larger scene: the conversion
// runs under its progress window while the window answers, then
// "Complete" names the file with the information icon and the window
// answers.
TEST_F(WorkbenchUserTest, ConvertToAsciiRunsUnderItsProgressAndNamesTheFile)
{
    const std::string file = threeband::MakeLevel2(Dir().string(), "20071018030000", 800, 600, 1);
    ASSERT_EQ(Open(file), 1);
    const std::string text = (Dir() / "scene.txt").string();
    bool asked = false, progressed = false;
    ScreenWatcher watcher([&](QDialog* dialog, const std::vector<std::string>&) {
        auto* output = dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT");
        if (output == nullptr || asked) {
            return;
        }
        asked = true;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, output, text] {
                dialog->findChild<QListWidget*>("IDC_LIST_BAND")->selectAll();
                output->setText(QString::fromStdString(text));
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            Qt::QueuedConnection);
    });
    // The window's own timer runs while the conversion does, its progress
    // on the screen.
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            for (const WvUIProgress* p : modal->findChildren<WvUIProgress*>())
                progressed = progressed || p->isVisible();
    });
    look.start();
    frame_->Commands()->Refresh();
    Command(ID_CONVERT_ASCII)->trigger();
    look.stop();
    EXPECT_TRUE(progressed) << "no progress while converting";
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0], "Complete (file=" + text + ")");
    EXPECT_EQ(watcher.Icons()[0], QMessageBox::Information);
    EXPECT_GT(fs::file_size(text), 800u * 600u);
    ExpectAnswering();
}

}  // namespace
