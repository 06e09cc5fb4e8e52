// The main window: the close check over running wizards, the settings it
// keeps on closing, the log commands, and the private temporary files.
#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvBatchProcDoc.h"
#include "WvBatchProcView.h"

#include "TalvTest/CommandTableCheck.h"
#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>

#include <QScrollBar>
#include <unistd.h>

namespace {

class FakeWizard : public QDialog, public WvBatchWizard {
public:
    int running = 0;
    int GetRunningCount() const override { return running; }
    void StopRun() override { running = 0; }
};

class FrameTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override { guitest::App(); }
    CString Settings() const { return Path("settings").c_str(); }
};

TEST_F(FrameTest, CloseIsRefusedWhileAnyWizardRuns)
{
    CMainFrame frame(Settings());
    auto* idle = new FakeWizard;
    auto* busy = new FakeWizard;
    frame.View()->AddWizard(idle);
    frame.View()->AddWizard(busy);
    busy->running = 2;  // hidden, still working
    guitest::MessageBoxRecorder boxes;
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Still process is running. Please wait"});
    busy->running = 0;
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(FrameTest, ToolbarButtonsShowTheirPicturesWithTips)
{
    CMainFrame frame(Settings());
    guitest::ExpectPictureButtons(frame.findChild<QToolBar*>("IDR_TOOLBAR"));
}

TEST_F(FrameTest, ClosingKeepsTheCodeListsAndNewEmptiesTheLog)
{
    {
        CMainFrame frame(Settings());
        frame.View()->AppendLog("something");
        frame.Commands()->Action("ID_FILE_NEW")->trigger();
        EXPECT_TRUE(frame.View()->toPlainText().isEmpty());
        EXPECT_TRUE(frame.Commands()->Action("ID_RUN_L2_WIZARD")->isEnabled());
        CArray<int> codes;
        codes.Add(0x70001);
        frame.View()->SetObserverCodes(codes);
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(talvtest::ReadText(Path("settings/Batch_Observer.ini")), "count=1\n458753\n");
    EXPECT_EQ(talvtest::ReadText(Path("settings/Batch_Export.ini")), "count=1\n-1\n");
}

TEST_F(FrameTest, TemporaryFilesArePrivateToTheInstanceAndGoWithIt)
{
    std::string folder;
    std::string file;
    {
        WvBatchProcApp app;
        ASSERT_EQ(WvBatchProcApp::Instance(), &app);
        folder = app.GetTempDir().str();
        file = app.MakeTempFile("L2_").str();
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(std::filesystem::path(file).parent_path(), folder);
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("L2_", 0), 0u);
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::group_all,
                  std::filesystem::perms::none);
        WvBatchProcApp other;
        EXPECT_NE(other.GetTempDir().str(), folder);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Picks path in the file dialog the command opens.
void ChooseFile(CMainFrame& frame, const char* command, const std::string& path)
{
    guitest::RunModal(
        [&] {
            frame.Commands()->Action(command)->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            // The folder's listing resets the chosen name: choose once it is in.
            guitest::WaitForFolderListing(files);
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
            QMetaObject::invokeMethod(files, "accept");
        });
}

TEST_F(FrameTest, TheLogIsSavedAndLoadedAsText)
{
    CMainFrame frame(Settings());
    frame.View()->AppendLog("first 100%s line");
    frame.View()->AppendLog("second");
    const QString shown = frame.View()->toPlainText();
    ChooseFile(frame, "ID_FILE_SAVE", Path("run.txt"));
    EXPECT_EQ(talvtest::ReadText(Path("run.txt")), shown.toStdString());
    EXPECT_NE(shown.indexOf("\tfirst 100%s line\n"), -1);
    EXPECT_EQ(frame.Commands()->Action("ID_FILE_SAVE")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(frame.Commands()->Action("ID_FILE_OPEN")->shortcut(), QKeySequence("Ctrl+O"));

    // Loading replaces the log with the file's lines, "\r\n" read as "\n".
    talvtest::WriteText(Path("old.log"), "one\r\ntwo\r\n");
    ChooseFile(frame, "ID_FILE_OPEN", Path("old.log"));
    EXPECT_EQ(frame.View()->toPlainText(), "one\ntwo\n");
    EXPECT_EQ(frame.Document()->IsModifiedFlag(), 0);
    // A file that cannot be read is told, and the log stays.
    guitest::MessageBoxRecorder boxes;
    EXPECT_FALSE(frame.Document()->Open(QString::fromStdString(Path("none.txt"))));
    EXPECT_EQ(frame.View()->toPlainText(), "one\ntwo\n");
    // A save that cannot be written is reported, the old file untouched.
    std::filesystem::create_directories(Path("ro"));
    talvtest::WriteText(Path("ro/kept.txt"), "kept");
    std::filesystem::permissions(Path("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access(Path("ro").c_str(), W_OK) != 0) {
        EXPECT_FALSE(frame.Document()->Save(QString::fromStdString(Path("ro/kept.txt"))));
        EXPECT_EQ(talvtest::ReadText(Path("ro/kept.txt")), "kept");
    }
    std::filesystem::permissions(Path("ro"), std::filesystem::perms::owner_all);
}

TEST_F(FrameTest, PrintingPutsTheLogOnPdfPages)
{
    CMainFrame frame(Settings());
    frame.View()->AppendLog("Export Finish of ARDE_VEXA_L1B_test.he5");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Path("log.pdf")));
    frame.View()->Print(printer);
    const std::string text = talvtest::Shell("pdftotext '" + Path("log.pdf") + "' -");
    EXPECT_NE(text.find("Export Finish of ARDE_VEXA_L1B_test.he5"), std::string::npos) << text;
    // On paper the text keeps the log font's size in points (a word's box
    // is about its font's height), not a printer pixel for a screen pixel.
    const QFont font = frame.View()->font();
    const double points = font.pixelSize() * 72.0 / frame.View()->logicalDpiY();
    const std::string boxes = talvtest::Shell("pdftotext -bbox '" + Path("log.pdf") + "' -");
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Finish</word>)re");
    const QRegularExpressionMatch box = word.match(QString::fromStdString(boxes));
    ASSERT_TRUE(box.hasMatch()) << boxes;
    const double height = box.captured(4).toDouble() - box.captured(2).toDouble();
    EXPECT_GT(height, 0.9 * points) << boxes;
    EXPECT_LT(height, 1.6 * points) << boxes;

    // The preview shows and closes.
    bool previewed = false;
    guitest::RunModal(
        [&] {
            frame.Commands()->Action("ID_FILE_PRINT_PREVIEW")->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            previewed = qobject_cast<QPrintPreviewDialog*>(dialog) != nullptr;
            dialog->reject();
        });
    EXPECT_TRUE(previewed);
    EXPECT_EQ(frame.Commands()->Action("ID_FILE_PRINT")->shortcut(), QKeySequence("Ctrl+P"));
    // Printing straight away with no printer set up says so.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        guitest::MessageBoxRecorder boxes;
        frame.Commands()->Action("ID_FILE_PRINT_DIRECT")->trigger();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No default printer is set up."});
    }
}

TEST_F(FrameTest, LongLinesWrapAndCountTowardTheLimit)
{
    CMainFrame frame(Settings());
    frame.resize(700, 500);
    frame.show();
    WvBatchProcView* view = frame.View();
    const QString longText(400, QChar('x'));
    view->AppendLog(longText);
    QCoreApplication::processEvents();
    // Nothing to scroll sideways: the stamp of every line stays in sight.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    const int rows = view->LineCount() - 1;
    ASSERT_GT(rows, 1);
    // Appending until the rows pass the limit: far fewer lines than 1000.
    int lines = 1;
    while (view->LineCount() <= WvBatchProcView::kMaxLogLines) {
        view->AppendLog(longText);
        ++lines;
    }
    EXPECT_LT(lines, WvBatchProcView::kMaxLogLines / rows + 2);
    view->AppendLog("next");
    const QStringList kept = view->toPlainText().split('\n');
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[1].endsWith("\tnext"));
}

TEST_F(FrameTest, StatusBarHasTheLockPanesAndAboutItsBox)
{
    CMainFrame frame(Settings());
    for (const char* pane : {"ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"})
        EXPECT_NE(frame.statusBar()->findChild<QLabel*>(pane), nullptr) << pane;
    std::string text;
    guitest::RunModal(
        [&] {
            frame.Commands()->Action("ID_APP_ABOUT")->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->objectName(), "idd_100");
            EXPECT_EQ(dialog->windowTitle(), "About WvBatchProc");
            auto* label = dialog->findChild<QLabel*>("idc_1216");
            ASSERT_NE(label, nullptr);
            text = label->text().toStdString();
            dialog->accept();
        });
    EXPECT_EQ(text.rfind("WvBatchProc Version 1.2.0-20130308 Beta", 0), 0u);
}

TEST_F(FrameTest, HelpContentsSaysWhenTheHelpFileIsMissing)
{
    CMainFrame frame(Settings());
    guitest::MessageBoxRecorder boxes;
    frame.Commands()->Action("ID_HELP_FINDER")->trigger();
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Cannot find the help file ", 0), 0u);
    EXPECT_NE(boxes.texts()[0].find("TALV_HELP.html"), std::string::npos);
}

TEST_F(FrameTest, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    CMainFrame frame(Settings());
    guitest::ExpectWholeCommandTable(&frame, frame.Commands());
}

}  // namespace
