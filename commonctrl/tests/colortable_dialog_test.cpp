// The "Color scale" dialog over the process-wide list, driven by object
// name: the data range and histogram against numpy, the range rules, the
// palette edits (which stay in the list after Cancel), and the list's file
// written by Save and Export, read back by configparser and by Import.
#include "WvCommonCtrl/WvDlgColorTable.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvProc/WvDataHistogram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPixels = 200000;
constexpr float kFill = -999.0f;
constexpr int kChl = 35;  // the table of "CHL Image Pixel Values"

// Values 0.05 .. 99.95 with fills, NaNs and a few negatives among them.
std::vector<float> MakeValues()
{
    std::vector<float> v(kPixels);
    for (int i = 0; i < kPixels; ++i) {
        v[i] = 0.05f + static_cast<float>(i % 1999) * 0.05f;
        if (i % 97 == 0)
            v[i] = kFill;
        else if (i % 1013 == 0)
            v[i] = std::nanf("");
        else if (i % 501 == 0)
            v[i] = -3.0f;
    }
    return v;
}

// The range and count of the values a histogram takes, linear and on a
// log scale: "min max count" per line.
const char* kRangeOracle = R"(
import sys
import numpy as np
v = np.fromfile(sys.argv[2], dtype=np.float32)
ok = (v != np.float32(-999)) & np.isfinite(v)
lin = v[ok]
pos = v[ok & (v > 0)]
with open(sys.argv[1], "w") as f:
    f.write("%.9g %.9g %d\n" % (lin.min(), lin.max(), lin.size))
    f.write("%.9g %.9g %d\n" % (pos.min(), pos.max(), pos.size))
)";

// Entries of one table section: "FILL_VALUE FILL_COLOR COLOR[i]...".
const char* kSectionOracle = R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None)
p.optionxform = str
p.read(sys.argv[2])
s = p[sys.argv[3]]
colours = [c.strip() for c in s["COLOR"].split(",")]
out = [s["FILL_VALUE"], s["FILL_COLOR"], s["IS_LOGSCALE"], s["MIN_VALUE"], s["MAX_VALUE"]]
out += [colours[int(i)] for i in sys.argv[4:]]
open(sys.argv[1], "w").write(" ".join(out))
)";

class ColorScaleDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        m_ini = m_folder.File("TALV_color.ini");
        ASSERT_EQ(WvDlgColorTable::CreateColorTable(m_ini.c_str()), 1);
        m_values = MakeValues();
    }
    void TearDown() override { WvDlgColorTable::DestroyColorTable(); }

    WvDataParmColorTable* List() const { return WvDlgColorTable::GetColorTable(); }
    WvParmColorTable* Chl() const { return List()->GetColorTable(kChl); }

    // The dialog over the CHL table, shown (not modal) so tests drive it.
    std::unique_ptr<WvDlgColorTable> Open()
    {
        auto dialog = std::make_unique<WvDlgColorTable>();
        EXPECT_TRUE(dialog->Init(nullptr, &m_item, m_values.data(), kPixels, "CHL Image Pixel Values"));
        dialog->SetScaleInfo(FALSE, FALSE, CSize(600, 30));
        dialog->show();
        return dialog;
    }

    template <class W>
    static W* Find(QWidget* dialog, const char* id)
    {
        auto* w = dialog->findChild<W*>(id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // Types into a field and leaves it with Enter.
    static void Type(QWidget* dialog, const char* id, const QString& text)
    {
        auto* edit = Find<QLineEdit>(dialog, id);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks the check box when it is not in the state wanted.
    static void Tick(QWidget* dialog, const char* id, bool on)
    {
        auto* box = Find<QCheckBox>(dialog, id);
        if (box->isChecked() != on)
            box->click();
    }
    static float Number(QWidget* dialog, const char* id) { return Find<QLineEdit>(dialog, id)->text().toFloat(); }
    static void Choose(QWidget* dialog, const char* combo, int row)
    {
        auto* box = Find<QComboBox>(dialog, combo);
        box->setCurrentIndex(row);
        emit box->activated(row);
    }

    // Runs the section oracle over a file: fill value, fill colour, log
    // flag, range, then the asked palette entries.
    std::vector<std::string> Section(const std::string& file, const char* section, std::vector<std::string> entries)
    {
        std::vector<std::string> args{file, section};
        args.insert(args.end(), entries.begin(), entries.end());
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, kSectionOracle, args, &out), 0);
        std::istringstream words(out);
        std::vector<std::string> result;
        for (std::string w; words >> w;)
            result.push_back(w);
        return result;
    }

    talvtest::TempFolder m_folder;
    std::string m_ini;
    std::vector<float> m_values;
    WvObjectTreeItem m_item{nullptr, 0};
};

TEST_F(ColorScaleDialogTest, InitTakesTheTableOfTheImageName)
{
    WvDlgColorTable dialog;
    EXPECT_FALSE(dialog.Init(nullptr, nullptr, m_values.data(), kPixels, "CHL Image Pixel Values"));
    EXPECT_TRUE(dialog.Init(nullptr, &m_item, m_values.data(), kPixels, "CHL Image Pixel Values"));
    EXPECT_EQ(dialog.GetCurColorTable(), Chl());
    EXPECT_TRUE(dialog.Init(nullptr, &m_item, m_values.data(), kPixels, "no such image"));
    EXPECT_EQ(dialog.GetCurColorTable(), List()->GetColorTable(0));
    WvDlgColorTable::DestroyColorTable();
    EXPECT_FALSE(dialog.Init(nullptr, &m_item, m_values.data(), kPixels, "CHL Image Pixel Values"));
}

TEST_F(ColorScaleDialogTest, AutoRangeFindsTheRangeAndCountsNumpyFinds)
{
    const std::string raw = m_folder.File("values.f32");
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(m_values.data()), kPixels * 4);
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, kRangeOracle, {raw}, &out), 0);
    std::istringstream oracle(out);
    struct Expected {
        double min, max;
        double count;
    } linear{}, log{};
    oracle >> linear.min >> linear.max >> linear.count >> log.min >> log.max >> log.count;

    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    for (bool logScale : {false, true}) {
        SCOPED_TRACE(logScale);
        const Expected& want = logScale ? log : linear;
        auto* autoBox = Find<QCheckBox>(dialog.get(), "idc_21121");
        // A log scale needs a positive range before it is switched on.
        autoBox->setChecked(false);
        Type(dialog.get(), "idc_21122", "1");
        Type(dialog.get(), "idc_21123", "2");
        Tick(dialog.get(), "idc_21195", logScale);
        Tick(dialog.get(), "idc_21121", true);
        EXPECT_NEAR(Number(dialog.get(), "idc_21122"), want.min, std::abs(want.min) * 1e-5);
        EXPECT_NEAR(Number(dialog.get(), "idc_21123"), want.max, std::abs(want.max) * 1e-5);
        EXPECT_FALSE(Find<QLineEdit>(dialog.get(), "idc_21122")->isEnabled());
        WvDataHistogram* h = dialog->GetHistogram();
        ASSERT_NE(h, nullptr);
        double counted = 0;
        for (int i = 0; i < h->GetCount(); ++i)
            counted += h->GetY(i);
        EXPECT_EQ(counted, want.count);
        EXPECT_EQ(Chl()->IsLogScale(), logScale ? 1 : 0);
        EXPECT_EQ(Chl()->IsAutoRange(), 1);
        EXPECT_FALSE(dialog->GetHistogramImage().isNull());
    }
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(ColorScaleDialogTest, BadRangesAreRefusedAndLeaveTheTable)
{
    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    Tick(dialog.get(), "idc_21195", false);
    Tick(dialog.get(), "idc_21121", false);
    Type(dialog.get(), "idc_21122", "2");
    Type(dialog.get(), "idc_21123", "20");
    ASSERT_FLOAT_EQ(Chl()->m_fMin, 2.0f);
    const char* logMessage = "Invalid min or max value.\nLog value should be bigger than 0.";
    struct Case {
        const char* min;
        const char* max;
        bool log;
        const char* message;
    } cases[] = {
        {"5", "1", false, "Invalid min or max value."},
        {"0", "10", true, logMessage},
        {"-1", "10", true, logMessage},
        {"0.5", "x", false, "Please enter a number."},
    };
    auto* logBox = Find<QCheckBox>(dialog.get(), "idc_21195");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        logBox->setChecked(c.log);
        Find<QLineEdit>(dialog.get(), "idc_21122")->setText(c.min);
        Find<QLineEdit>(dialog.get(), "idc_21123")->setText(c.max);
        const std::size_t before = boxes.texts().size();
        EXPECT_FALSE(dialog->ApplyAutoRange());
        ASSERT_EQ(boxes.texts().size(), before + 1);
        EXPECT_EQ(boxes.texts().back(), c.message);
        EXPECT_FLOAT_EQ(Chl()->m_fMin, 2.0f);
        EXPECT_FLOAT_EQ(Chl()->m_fMax, 20.0f);
        EXPECT_EQ(Chl()->IsLogScale(), 0);
    }
    // A good log range is stored as its logarithms, shown in data units.
    logBox->setChecked(true);
    Find<QLineEdit>(dialog.get(), "idc_21122")->setText("0.01");
    Find<QLineEdit>(dialog.get(), "idc_21123")->setText("10");
    ASSERT_TRUE(dialog->ApplyAutoRange());
    EXPECT_FLOAT_EQ(Chl()->m_fMin, -2.0f);
    EXPECT_FLOAT_EQ(Chl()->m_fMax, 1.0f);
    EXPECT_EQ(Chl()->IsLogScale(), 1);
    EXPECT_NEAR(Number(dialog.get(), "idc_21122"), 0.01, 1e-6);
    EXPECT_NEAR(Number(dialog.get(), "idc_21123"), 10.0, 1e-5);
}

TEST_F(ColorScaleDialogTest, HistogramClicksMoveTheRangeWithinItself)
{
    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    auto* histogram = Find<QWidget>(dialog.get(), "histogram");
    Tick(dialog.get(), "idc_21195", false);
    Tick(dialog.get(), "idc_21121", true);
    // With auto range the click only explains itself.
    guitest::SendMouse(histogram, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(10, 50));
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "To move MIN/MAX bar(Yellow line), please check off the 'Auto Range' button in "
                                "'Data Range(X)' field.");

    Tick(dialog.get(), "idc_21121", false);
    Type(dialog.get(), "idc_21122", "1");
    Type(dialog.get(), "idc_21123", "50");
    // The data run from -3 to 99.95: bin b of the whole range starts at
    // -3 + b (102.95 / 255).
    auto binStart = [](int b) { return -3.0 + b * (99.95 - -3.0) / 255.0; };
    struct Case {
        int x;
        Qt::MouseButton button;
        double min, max;
    } cases[] = {
        {250, Qt::LeftButton, 1, 50},              // beyond the maximum: nothing
        {10, Qt::LeftButton, binStart(10), 50},    // the minimum moves
        {5, Qt::RightButton, binStart(10), 50},    // below the minimum: nothing
        {200, Qt::RightButton, binStart(10), binStart(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        guitest::SendMouse(histogram, QEvent::MouseButtonPress, c.button, c.button, QPoint(c.x, 50));
        EXPECT_NEAR(Number(dialog.get(), "idc_21122"), c.min, 1e-3);
        EXPECT_NEAR(Number(dialog.get(), "idc_21123"), c.max, 1e-3);
        EXPECT_NEAR(Chl()->m_fMin, c.min, 1e-3);
        EXPECT_NEAR(Chl()->m_fMax, c.max, 1e-3);
    }
    EXPECT_EQ(boxes.texts().size(), 1u);

    // The bin under the mouse and its palette entry, in room kept for them:
    // the dialog keeps its size.
    dialog->show();
    QCoreApplication::processEvents();
    const QSize opened = dialog->size();
    Chl()->SetColor(7, RGB(10, 20, 30));
    guitest::SendMouse(histogram, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(7, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->size(), opened);
    EXPECT_EQ(Find<QLabel>(dialog.get(), "idc_21135")->text(), "color[7] = 10,20,30");
    EXPECT_TRUE(Find<QLabel>(dialog.get(), "idc_21139")->text().startsWith("X="));
}

TEST_F(ColorScaleDialogTest, PaletteEditsStayAfterCancelAndSaveWritesThem)
{
    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    const DWORD first = Chl()->GetColor(0), second = Chl()->GetColor(1);

    // Reverse, then back: a palette in reverse order twice is itself.
    auto* reverse = Find<QPushButton>(dialog.get(), "idc_21152");
    reverse->click();
    EXPECT_EQ(Chl()->GetColor(255), first);
    EXPECT_EQ(Chl()->GetColor(254), second);
    reverse->click();
    EXPECT_EQ(Chl()->GetColor(0), first);

    // A section from 10 down to 0, black to white.
    Choose(dialog.get(), "idc_21127", 10);
    Choose(dialog.get(), "idc_21128", 0);
    for (const char* id : {"idc_21136", "idc_21137", "idc_21138"})
        Find<QLineEdit>(dialog.get(), id)->setText("0");
    for (const char* id : {"idc_3", "idc_21140"})
        Find<QLineEdit>(dialog.get(), id)->setText("255");
    Type(dialog.get(), "idc_21141", "255");
    // One entry on its own.
    Choose(dialog.get(), "idc_21126", 100);
    Find<QLineEdit>(dialog.get(), "idc_21129")->setText("1");
    Find<QLineEdit>(dialog.get(), "idc_21130")->setText("2");
    Type(dialog.get(), "idc_21131", "3");
    // The fill value and colour.
    Find<QLineEdit>(dialog.get(), "idc_21143")->setText("9");
    Find<QLineEdit>(dialog.get(), "idc_21144")->setText("8");
    Find<QLineEdit>(dialog.get(), "idc_21145")->setText("7");
    Type(dialog.get(), "idc_21147", "-1");
    // A colour out of a byte's range is refused and changes nothing.
    Type(dialog.get(), "idc_21129", "256");
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().back(), "Please enter an integer between 0 and 255.");
    Find<QLineEdit>(dialog.get(), "idc_21129")->setText("1");

    struct Entry {
        int index;
        DWORD colour;
    } expected[] = {{10, RGB(0, 0, 0)}, {5, RGB(127, 127, 127)}, {0, RGB(255, 255, 255)}, {100, RGB(1, 2, 3)}};
    for (const Entry& e : expected)
        EXPECT_EQ(Chl()->GetColor(e.index), e.colour) << e.index;
    EXPECT_EQ(Chl()->GetFillValue(), -1.0f);
    EXPECT_EQ(Chl()->GetFillColor(), RGB(9, 8, 7));
    // The colour bar shows the edited palette.
    const QImage bar = Find<QWidget>(dialog.get(), "idc_21116")->grab().toImage();
    guitest::ExpectPixels(bar, {{0, 5, QColor(255, 255, 255)}, {5, 5, QColor(127, 127, 127)}, {100, 5, QColor(1, 2, 3)}});

    Find<QPushButton>(dialog.get(), "IDCANCEL")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    dialog.reset();
    for (const Entry& e : expected)
        EXPECT_EQ(Chl()->GetColor(e.index), e.colour) << "after Cancel " << e.index;

    // Save writes the list to its file.
    dialog = Open();
    Find<QPushButton>(dialog.get(), "idc_21142")->click();
    EXPECT_EQ(boxes.texts().back(), "File stored to " + m_ini + ". ");
    const auto saved = Section(m_ini, "PRODUCT_35", {"10", "5", "0", "100"});
    ASSERT_EQ(saved.size(), 9u);
    EXPECT_EQ(std::stof(saved[0]), -1.0f);
    EXPECT_EQ(saved[1], std::to_string(RGB(9, 8, 7)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(saved[5 + i], std::to_string(expected[i].colour)) << expected[i].index;

    // Restore reads the file again: an edit made after Save is gone.
    Chl()->SetColor(100, RGB(50, 50, 50));
    Find<QPushButton>(dialog.get(), "idc_21150")->click();
    EXPECT_EQ(dialog->GetCurColorTable(), Chl());
    EXPECT_EQ(Chl()->GetColor(100), RGB(1, 2, 3));
}

TEST_F(ColorScaleDialogTest, ExportAndImportRoundTrip)
{
    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    Chl()->SetColor(42, RGB(4, 2, 42));
    Chl()->SetFillValue(-5.0f);
    const std::string exported = m_folder.File("mine.ini");

    auto chooseFile = [&](const char* button, const std::string& name, const char* title) {
        guitest::RunModal(
            [&] {
                Find<QPushButton>(dialog.get(), button)->click();
                return 0;
            },
            [&](QDialog* d) {
                auto* files = qobject_cast<QFileDialog*>(d);
                ASSERT_NE(files, nullptr);
                EXPECT_EQ(files->windowTitle(), title);
                guitest::WaitForFolderListing(files);
                files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
                QMetaObject::invokeMethod(files, "accept");
            });
    };
    chooseFile("idc_21119", exported, "Export Color table");
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(List()->GetPathname().str(), exported);
    const auto section = Section(exported, "PRODUCT_35", {"42"});
    ASSERT_EQ(section.size(), 6u);
    EXPECT_EQ(std::stof(section[0]), -5.0f);
    EXPECT_EQ(section[5], std::to_string(RGB(4, 2, 42)));

    // Edits after the export are lost by importing it again; the dialog
    // then shows the first table.
    Chl()->SetColor(42, RGB(0, 0, 0));
    chooseFile("idc_21118", exported, "Import Color table");
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(Chl()->GetColor(42), RGB(4, 2, 42));
    EXPECT_EQ(dialog->GetCurColorTable(), List()->GetColorTable(0));
    EXPECT_EQ(Find<QComboBox>(dialog.get(), "idc_21117")->currentIndex(), 0);

    // Save now goes to the exported file, not to TALV_color.ini.
    List()->GetColorTable(0)->SetColor(3, RGB(3, 3, 3));
    Find<QPushButton>(dialog.get(), "idc_21142")->click();
    EXPECT_EQ(Section(exported, "PRODUCT_0", {"3"}).back(), std::to_string(RGB(3, 3, 3)));
    EXPECT_NE(Section(m_ini, "PRODUCT_0", {"3"}).back(), std::to_string(RGB(3, 3, 3)));
}

// A pipe chosen for Import is refused at once, the reason in the box; the
// tables stay as they were.
TEST_F(ColorScaleDialogTest, ImportOfAPipeIsRefusedAtOnceWithItsReason)
{
    guitest::MessageBoxRecorder boxes;
    auto dialog = Open();
    Chl()->SetColor(42, RGB(4, 2, 42));
    const std::string pipe = m_folder.File("pipe.ini");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    guitest::RunModal(
        [&] {
            Find<QPushButton>(dialog.get(), "idc_21118")->click();
            return 0;
        },
        [&](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(files, nullptr);
            guitest::WaitForFolderListing(files);
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(pipe));
            QMetaObject::invokeMethod(files, "accept");
        });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Import Failed: " + pipe + " is not a regular file"});
    EXPECT_EQ(Chl()->GetColor(42), RGB(4, 2, 42));
}

// Export writes the tables as a whole new file: never over a file open in
// the program, and over another file only after Yes, with nothing of that
// file kept.
TEST_F(ColorScaleDialogTest, ExportReplacesWholeAndNeverAnOpenFile)
{
    const std::string open = m_folder.File("open.he5"), other = m_folder.File("other.ini");
    const std::string product("\x89HDF\r\n\x1a\n\0\0product", 16);
    talvtest::WriteText(open, product);
    talvtest::WriteText(other, "[MYSECTION]\nmykey=precious value\n");
    auto dialog = Open();
    dialog->SetOpenFiles({open});
    auto exportTo = [&](const std::string& name) {
        guitest::RunModal(
            [&] {
                Find<QPushButton>(dialog.get(), "idc_21119")->click();
                return 0;
            },
            [&](QDialog* d) {
                guitest::TypeFileName(d, QString::fromStdString(m_folder.Path()), QString::fromStdString(name));
            });
    };
    const std::string question = other + " already exists.\nDo you want to replace it?";
    {
        guitest::MessageBoxRecorder boxes;
        exportTo(open);
        exportTo(other);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{open + " is open; close it first.", question}));
    }
    EXPECT_EQ(talvtest::ReadText(open), product);
    EXPECT_EQ(talvtest::ReadText(other), "[MYSECTION]\nmykey=precious value\n");
    {
        talvtest::AnswerYes answers;
        exportTo(other);
        EXPECT_EQ(answers.texts(), std::vector<std::string>{question});
    }
    const std::string text = talvtest::ReadText(other);
    EXPECT_EQ(text.find("MYSECTION"), std::string::npos);
    EXPECT_EQ(text.find("precious"), std::string::npos);
    EXPECT_EQ(Section(other, "PRODUCT_35", {"42"}).size(), 6u);
}

}  // namespace
