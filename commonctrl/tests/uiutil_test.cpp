// The shared helpers: number and size texts against Python's formatting,
// the deviation against numpy, the colour class against FreeImage's own
// classifier, path parts, list cells, the save dialog's extensions, and
// what is and is not handed to the desktop to open.
#include "WvCommonCtrl/WvUIUtil.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QTimer>
#include <QFileDialog>
#include <QTableWidget>
#include <QUrl>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A closing newline adds no empty last line, so a script that writes one line per value gives as
// many lines as values.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(UIUtilText, FormatStringMatchesPython)
{
    // The list holds values on both sides of 1 and 10, a zero and a negative, because the number
    // of decimals follows the size of the value.
    const std::vector<double> values = {123.456, 12345.6, 5.5, 10.0, 99.999, 1e6 + 0.25, 0.5, 0.0, -42.5, 1234.5678};
    std::string args;
    std::vector<std::string> argv;
    // Both sides parse this same six-decimal text, so a difference can only come from the
    // formatting.
    for (double v : values)
        argv.push_back(std::to_string(v));
    talvtest::TempFolder folder;
    std::string out;
    // The script's own arguments start at argv[2], behind the output path. The decimals are the
    // whole part of log10: 123.456 gives 2 and "123.46", 12345.6 gives 4 and "12345.6000". Where
    // that is 0, as for 5.5, or the value is not positive, plain %f gives six decimals.
    ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import math, sys
with open(sys.argv[1], "w") as f:
    for a in sys.argv[2:]:
        v = float(a)
        n = int(math.log10(v)) if v > 0 else 0
        f.write(("%f" % v if n <= 0 else "%.*f" % (n, v)) + "\n")
)", argv, &out), 0);
    const std::vector<std::string> expected = Lines(out);
    // Checked fatally, since the loop below indexes expected by the position in values.
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(WvUIUtil::GetFormatString(std::stod(argv[i])).str(), expected[i]) << argv[i];
    // The texts the system is known by.
    EXPECT_EQ(WvUIUtil::GetFormatString(123.456).str(), "123.46");
    EXPECT_EQ(WvUIUtil::GetFormatString(12345.6).str(), "12345.6000");
    EXPECT_EQ(WvUIUtil::GetFormatString(5.5).str(), "5.500000");
}

TEST(UIUtilText, SizeFormatMatchesPython)
{
    // The sizes sit around the points where the unit changes, and end with the largest DWORD,
    // which comes out as "4.00 GB".
    const std::vector<DWORD> sizes = {0, 999, 1000, 1023, 1024, 1048576, 1023999, 1024000, 5000000, 1073741824u,
                                      4294967295u};
    std::vector<std::string> argv;
    for (DWORD s : sizes)
        argv.push_back(std::to_string(s));
    talvtest::TempFolder folder;
    std::string out;
    // A size moves to the next unit from 1000 on but is divided by 1024. So 1000 becomes "0.98
    // KB", and 1023999 stays below the limit as 999.999 and rounds to "1000.00 KB", while 1024000
    // reaches exactly 1000 and becomes "0.98 MB".
    ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import sys
with open(sys.argv[1], "w") as f:
    for a in sys.argv[2:]:
        v, unit = float(int(a)), 0
        while v >= 1000 and unit < 3:
            v, unit = v / 1024, unit + 1
        f.write("%.2f %s\n" % (v, ["B", "KB", "MB", "GB"][unit]))
)", argv, &out), 0);
    const std::vector<std::string> expected = Lines(out);
    ASSERT_EQ(expected.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(WvUIUtil::ByteToSizeFormat(sizes[i]).str(), expected[i]) << sizes[i];
    EXPECT_EQ(WvUIUtil::ByteToSizeFormat(999).str(), "999.00 B");
    EXPECT_EQ(WvUIUtil::ByteToSizeFormat(1000).str(), "0.98 KB");
    EXPECT_EQ(WvUIUtil::ByteToSizeFormat(1048576).str(), "1.00 MB");
}

TEST(UIUtilText, StdevMatchesNumpyPopulation)
{
    // Values around a large offset, where a one-pass formula loses digits.
    std::vector<float> values;
    // Every seventh value is the fill value; the others run from 10000 to 10025 in quarter steps.
    // A float holds quarters exactly, so the text file passes the same numbers to numpy.
    for (int i = 0; i < 5000; ++i)
        values.push_back(i % 7 == 0 ? -999.0f : 10000.0f + static_cast<float>((i * 37) % 101) * 0.25f);
    talvtest::TempFolder folder;
    std::string data;
    for (float v : values)
        data += std::to_string(v) + "\n";
    talvtest::WriteText(folder.File("values.txt"), data);
    std::string out;
    // The fills are dropped before the statistics, and the rest is widened to double so that
    // numpy's own rounding stays out of the reference. With ddof=0 the sum is divided by the
    // count, not by the count less one.
    ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import sys, numpy as np
v = np.loadtxt(sys.argv[2], dtype=np.float32)
v = v[v != np.float32(-999)].astype(np.float64)
open(sys.argv[1], "w").write("%.9g %.9g\n" % (v.mean(), v.std(ddof=0)))
)", {folder.File("values.txt")}, &out), 0);
    double mean = 0, deviation = 0;
    std::istringstream(out) >> mean >> deviation;
    float m = 0, d = 0;
    ASSERT_TRUE(WvUIUtil::GetStdev(values.data(), static_cast<int>(values.size()), -999.0f, m, d));
    // Floats near 10000 lie about 0.001 apart, so the mean can't be asked to agree more closely
    // than this.
    EXPECT_NEAR(m, mean, 1e-3);
    EXPECT_NEAR(d, deviation, 1e-4 * deviation);

    // Only fill values: refused, outputs untouched.
    const float fills[] = {-999.0f, -999.0f};
    // Two marker values that the refused call must leave standing.
    m = 7, d = 8;
    EXPECT_FALSE(WvUIUtil::GetStdev(fills, 2, -999.0f, m, d));
    EXPECT_EQ(m, 7);
    EXPECT_EQ(d, 8);
}

TEST(UIUtilText, PathParts)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* stem;
        const char* ext;
        // True when the path holds a slash, which is what FilterFolderandFilename needs to split
        // it.
        bool split;
    };
    // The rows fix the odd ends. Only the last dot counts, so "name.tar.gz" has the stem
    // "name.tar". A dot in a folder is no extension, and a name without a dot is returned whole as
    // its own extension. Without a slash the folder is the whole text, and a closing slash leaves
    // the name empty.
    const Case cases[] = {
        {"/data/l1b/ARDE_VEXA_L1B_GA_20071018050000.he5", "/data/l1b", "ARDE_VEXA_L1B_GA_20071018050000.he5",
         "ARDE_VEXA_L1B_GA_20071018050000", "he5", true},
        {"/a.b/c", "/a.b", "c", "c", "c", true},
        {"name.tar.gz", "name.tar.gz", "name.tar.gz", "name.tar", "gz", false},
        {"plain", "plain", "plain", "plain", "plain", false},
        {"/dir/", "/dir", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WvUIUtil::FilterFoldername(c.path).str(), c.folder);
        EXPECT_EQ(WvUIUtil::FilterFilename(c.path).str(), c.name);
        EXPECT_EQ(WvUIUtil::FilterFilenameWithOutExt(c.path).str(), c.stem);
        EXPECT_EQ(WvUIUtil::FilterFileExt(c.path).str(), c.ext);
        CString folder("untouched"), name("untouched");
        // Unlike FilterFoldername, which hands back the whole text when there is no slash, this
        // call then returns 0 and leaves both outputs alone.
        EXPECT_EQ(WvUIUtil::FilterFolderandFilename(c.path, &folder, &name) != 0, c.split);
        EXPECT_EQ(folder.str(), c.split ? c.folder : "untouched");
        EXPECT_EQ(name.str(), c.split ? c.name : "untouched");
    }
}

// The desktop's search is the data objects' one: the same entries in the
// same order for every mode and limit.
TEST(UIUtilText, SearchFileFindsWhatTheFolderHolds)
{
    talvtest::TempFolder folder;
    // Written out of alphabetical order, so the sorted results can't come from the order of
    // creation alone.
    for (const char* name : {"b_2.he5", "a_1.he5", "c_3.he5", "notes.txt"})
        talvtest::WriteText(folder.File(name), "x");
    const std::string dir = folder.Path();
    struct Case {
        const char* pattern;
        int mode;
        int maximum;
        std::vector<std::string> expected;
        int result;
    };
    // Mode 0 gives names without their extension, 1 gives names and 2 gives full paths; 7 is no
    // mode and finds nothing. A maximum of -1 sets no limit, while 2 keeps the first two in sorted
    // order.
    const Case cases[] = {
        {"/*.he5", 1, -1, {"a_1.he5", "b_2.he5", "c_3.he5"}, 1},
        {"/*.he5", 0, 2, {"a_1", "b_2"}, 1},
        {"/c_*", 2, -1, {dir + "/c_3.he5"}, 1},
        {"/*.he5", 7, -1, {}, 0},
        {"/*.tif", 1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " mode " + std::to_string(c.mode));
        CArray<CString, const CString&> found;
        // An entry from an earlier search must be gone afterwards, also when the new search finds
        // nothing or is refused.
        found.Add("left over");
        EXPECT_EQ(WvUIUtil::SearchFile((dir + c.pattern).c_str(), c.mode, found, c.maximum), c.result);
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < found.GetSize(); ++i)
            names.push_back(found[i].str());
        EXPECT_EQ(names, c.expected);
    }
}

TEST(UIUtilText, FileTimeFromFixedPlacesMatchesPythonStrftime)
{
    struct Case {
        const char* name;
        const char* local;  // "" when no time
    };
    // The date is read from position 5 and the hour and minute from position 14, whatever the four
    // letters in front; the seconds become 0. The rejected rows each break one thing: a field out
    // of range, a letter among the digits, the year 1899, or a name that ends too early.
    const Case cases[] = {
        {"VEXA_20071018_0512_L1B.he5", "2007-10-18 05:12:00"},
        {"ABCD_19991231_2359", "1999-12-31 23:59:00"},
        {"ABCD_20071318_0512", ""},  // month 13
        {"ABCD_20071000_0512", ""},  // day 0
        {"ABCD_20071018_2412", ""},  // hour 24
        {"ABCD_20071018_0560", ""},  // minute 60
        {"ABCD_2007x018_0512", ""},
        {"ABCD_18991018_0512", ""},
        {"ABCD_2007", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CTime> time = WvUIUtil::FilterFileTime(c.name);
        if (*c.local == '\0') {
            EXPECT_FALSE(time.has_value());
            continue;
        }
        ASSERT_TRUE(time.has_value());
        talvtest::TempFolder folder;
        std::string out;
        // The digits in the name are local time. Python turns the seconds back with localtime, so
        // the comparison holds in whatever time zone the test runs.
        ASSERT_EQ(talvtest::RunPythonText(folder, R"(
import sys, time
open(sys.argv[1], "w").write(time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(int(sys.argv[2]))))
)", {std::to_string(time->GetTime())}, &out), 0);
        EXPECT_EQ(out, c.local);
    }
}

TEST(UIUtilText, Rectangles)
{
    CArray<CPoint, const CPoint&> points;
    for (CPoint p : {CPoint(5, 9), CPoint(-3, 4), CPoint(7, -2)})
        points.Add(p);
    // The smallest box around the points: x runs from -3 to 7 and y from -2 to 9.
    talvtest::ExpectRect(WvUIUtil::SetRect(points), -3, -2, 7, 9);
    // Left and right are swapped, and so are top and bottom. SetRect puts them in order in the
    // caller's rectangle as well as in its result.
    CRect r(10, 20, 0, 5);
    talvtest::ExpectRect(WvUIUtil::SetRect(r), 0, 5, 10, 20);
    talvtest::ExpectRect(r, 0, 5, 10, 20);
    // The point (15, 1) stretches the box: the right edge goes from 10 to 15 and the top from 5 to
    // 1.
    talvtest::ExpectRect(WvUIUtil::SetRect(r, CPoint(15, 1)), 0, 1, 15, 20);
    int x = 7, y = 3, index = 0;
    // The last argument gives the direction. With 1, column 7 of row 3 in a width of 10 becomes 3
    // * 10 + 7 = 37; with 0, 37 is split again into 7 and 3.
    WvUIUtil::ConvertPoint2Int(10, x, y, index, 1);
    EXPECT_EQ(index, 37);
    x = y = 0;
    WvUIUtil::ConvertPoint2Int(10, x, y, index, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 3);
}

// ---- FreeImage ----

FIBITMAP* Paletted(int bpp, const std::vector<RGBQUAD>& palette)
{
    // The caller has to unload the bitmap. The palette has 2 to the power of bpp entries, and the
    // copy below does not check, so a longer list would write past its end.
    FIBITMAP* bitmap = FreeImage_Allocate(4, 4, bpp);
    RGBQUAD* entries = FreeImage_GetPalette(bitmap);
    for (size_t i = 0; i < palette.size(); ++i)
        entries[i] = palette[i];
    return bitmap;
}

std::vector<RGBQUAD> Ramp(int entries, int step, bool down = false)
{
    std::vector<RGBQUAD> palette(entries);
    for (int i = 0; i < entries; ++i) {
        // The largest product must stay within a byte: 15 * 17 and 255 * 1 both reach exactly 255.
        const BYTE v = static_cast<BYTE>((down ? entries - 1 - i : i) * step);
        palette[i] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

TEST(UIUtilPhotometric, AgreesWithFreeImage)
{
    struct Case {
        const char* what;
        int bpp;
        std::vector<RGBQUAD> palette;
    };
    std::vector<RGBQUAD> tinted = Ramp(256, 1);
    // Entry 77 now has red 78 beside green and blue 77: a single step in a single entry, which a
    // check of just the first or last entries would miss.
    tinted[77].rgbRed = 78;
    // No class is written in the table, because FreeImage's answer for the same bitmap is the
    // expectation.
    const Case cases[] = {
        {"1-bit black then white", 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}},
        {"1-bit white then black", 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}},
        {"1-bit red and blue", 1, {{0, 0, 255, 0}, {255, 0, 0, 0}}},
        {"4-bit greys 0 to 15", 4, Ramp(16, 1)},
        {"4-bit grey ramp to white", 4, Ramp(16, 17)},
        {"8-bit grey ramp", 8, Ramp(256, 1)},
        {"8-bit one entry tinted", 8, tinted},
        {"24-bit", 24, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 24-bit bitmap has no palette to fill, so it does not go through Paletted.
        FIBITMAP* bitmap = c.bpp == 24 ? FreeImage_Allocate(4, 4, 24) : Paletted(c.bpp, c.palette);
        EXPECT_EQ(WvUIUtil::CheckPhotometric(bitmap, c.bpp), static_cast<unsigned>(FreeImage_GetColorType(bitmap)));
        FreeImage_Unload(bitmap);
    }
}

// ---- list cells ----

TEST(UIUtilList, CellsInSystemFormats)
{
    guitest::App();
    QTableWidget list(0, 3);
    // Row -1 appends and any row given is where the item goes in; the return value is the row
    // used. Inserting at 0 moves "first" to row 1 and "second" to row 2, where the checks below
    // look for them.
    EXPECT_EQ(WvUIUtil::InsertListItem(&list, -1, "first"), 0);
    EXPECT_EQ(WvUIUtil::InsertListItem(&list, -1, "second"), 1);
    EXPECT_EQ(WvUIUtil::InsertListItem(&list, 0, "zeroth"), 0);
    EXPECT_EQ(list.item(2, 0)->text(), "second");
    WvUIUtil::SetListItem(&list, 1, 1, 123.456);
    // Three thousand million is more than a signed 32-bit integer holds, so a cell written through
    // int would show a negative number.
    WvUIUtil::SetListItem(&list, 1, 2, static_cast<DWORD>(3000000000u));
    WvUIUtil::SetListItem(&list, 2, 1, -17);
    WvUIUtil::SetListItem(&list, 2, 2, talvtest::Utc(2007, 10, 18, 5, 0, 0));
    EXPECT_EQ(list.item(1, 1)->text(), "123.46");
    EXPECT_EQ(list.item(1, 2)->text(), "3000000000");
    EXPECT_EQ(list.item(2, 1)->text(), "-17");
    EXPECT_EQ(list.item(2, 2)->text().toStdString(),
              talvtest::Utc(2007, 10, 18, 5, 0, 0).Format("%Y-%m-%d %H:%M:%S").str());
    // The number is read back from the cell's text, so the digits lost in rounding 123.456 to
    // "123.46" stay lost.
    EXPECT_FLOAT_EQ(WvUIUtil::GetListItem(&list, 1, 1), 123.46f);
    // Starts at 1, so the 0 for an unreadable or absent cell must have been written by the call.
    double value = 1;
    WvUIUtil::GetListItem(&list, 0, 0, value);
    EXPECT_EQ(value, 0.0);  // "zeroth" is no number
    WvUIUtil::GetListItem(&list, 0, 2, value);
    EXPECT_EQ(value, 0.0);  // no cell
}

// ---- save dialog ----

TEST(UIUtilDialogs, BareNameTakesTheChosenFiltersExtension)
{
    guitest::App();
    talvtest::TempFolder folder;
    struct Case {
        int filter;
        const char* typed;
        const char* expected;
    };
    // The filter numbers are positions in the dialog's own list, so the order jpg, pcx, bmp, tif,
    // png is part of what is tested.
    const Case cases[] = {
        {0, "a", "a.jpg"}, {1, "b", "b.pcx"}, {2, "c", "c.bmp"}, {3, "d", "d.tif"}, {4, "e", "e.png"},
        {2, "f.png", "f.png"},  // an extension typed stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CString chosen;
        // The save call blocks in its modal dialog, so the second function is what works the
        // dialog while the first one waits.
        guitest::RunModal(
            [&] {
                chosen = WvUIUtil::SaveImageFileDialog("Save image", folder.Path().c_str(), {});
                return 0;
            },
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(files, nullptr);
                EXPECT_EQ(files->windowTitle(), "Save image");
                guitest::WaitForFolderListing(files);
                files->selectNameFilter(files->nameFilters().at(c.filter));
                QCoreApplication::processEvents();
                // This is the object name inside Qt's own file dialog; a native one has no such
                // child.
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(c.typed);
                // QFileDialog keeps done() protected, so it is called by name as a slot. This also
                // goes past accept() and the checks made there, leaving the extension to the
                // helper.
                QMetaObject::invokeMethod(files, "done", Q_ARG(int, QDialog::Accepted));
            });
        EXPECT_EQ(chosen.str(), folder.File(c.expected));
    }
    // Filled beforehand, so an empty result shows that cancelling returns an empty name.
    CString cancelled("x");
    guitest::RunModal(
        [&] {
            cancelled = WvUIUtil::SaveImageGeoTiffFileDialog("", "", {});
            return 0;
        },
        [](QDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(cancelled.IsEmpty());
}

// The question and the check are about the name with its extension: a bare
// name never replaces "name.tif" unasked, nor an input or an open file.
TEST(UIUtilDialogs, ChosenNameIsCheckedWithItsExtension)
{
    guitest::App();
    talvtest::TempFolder folder;
    const std::string shot = folder / "shot.tif", input = folder / "in.tif", open = folder / "open.tif";
    for (const std::string& file : {shot, input, open})
        talvtest::WriteText(file, "precious");
    struct Case {
        const char* typed;
        int answer;  // to a question
        std::string chosen;
        std::vector<std::string> texts;
    };
    const std::string question = shot + " already exists.\nDo you want to replace it?";
    // The typed names have no extension, yet the checks see "shot.tif", "in.tif" and "open.tif".
    // An input or an open file is refused with a notice, so the IDYES in those rows is not asked
    // for.
    const Case cases[] = {
        {"shot", IDNO, "", {question}},
        {"shot", IDYES, shot, {question}},
        {"new", IDNO, folder / "new.tif", {}},
        {"in", IDYES, "", {"The output file is one of the input files\n" + input}},
        {"open", IDYES, "", {open + " is open; close it first."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer == IDYES ? " yes" : " no"));
        std::vector<std::string> texts;
        // The hook refers to locals of this pass through the loop, so the earlier handler is put
        // back before they go out of scope.
        const platform::MessageBoxHandler previous =
            platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
                texts.push_back(text);
                // A yes/no question gets the row's answer; a plain notice can only be
                // acknowledged.
                return (type & MB_TYPEMASK) == MB_YESNO ? c.answer : IDOK;
            });
        CString chosen;
        guitest::RunModal(
            [&] {
                chosen = WvUIUtil::SaveImageGeoTiffFileDialog("Convert", folder.Path().c_str(),
                                                              {"", {}, {input}, {open}});
                return 0;
            },
            [&](QDialog* dialog) {
                guitest::TypeFileName(dialog, QString::fromStdString(folder.Path()), c.typed);
                // No question of the chooser's own: it has closed.
                EXPECT_FALSE(dialog->isVisible());
            });
        platform::SetMessageBoxHook(previous);
        EXPECT_EQ(chosen.str(), c.chosen);
        EXPECT_EQ(texts, c.texts);
    }
    // The dialog just settles a name: even after a Yes the old file keeps its content.
    for (const std::string& file : {shot, input, open})
        EXPECT_EQ(talvtest::ReadText(file), "precious");
}

// ---- opening help and content ----

// Takes what would go to the desktop, for the schemes the helpers may use.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        // Schemes that must be refused are registered too, so an address let through by mistake
        // lands in urls instead of going to the desktop. Qt calls the handler by the name "Open",
        // so that method has to stay a slot.
        for (const char* scheme : {"file", "http", "https", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedUrls() override
    {
        // The handlers belong to the whole process, so the list must match the one in the
        // constructor, or a scheme would stay tied to an object that is gone.
        for (const char* scheme : {"file", "http", "https", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<std::string> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

TEST(UIUtilOpen, OnlyDocumentsAndWebAddressesAreOpened)
{
    guitest::App();
    talvtest::TempFolder folder;
    // The files share one shell-script text, so what is opened can't depend on their content. The
    // upper-case "HTML" checks that the extension is compared without regard to case.
    for (const char* name : {"manual.pdf", "page.HTML", "notes.txt", "run.sh", "launch.desktop", "tool", "lib.so"})
        talvtest::WriteText(folder.File(name), "#!/bin/sh\n");
    ASSERT_EQ(chmod(folder.File("run.sh").c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.File("tool").c_str(), 0755), 0);

    struct Case {
        const char* what;
        // Kept as a function so that the call runs inside the loop, once the recorders for
        // addresses and messages are in place.
        std::function<int()> open;
        int result;
        std::string opened;  // "" when nothing reaches the desktop
    };
    const std::string f = folder.Path();
    // A local path given to ViewHelpUrl follows the same rule as ViewContent: the text file opens,
    // the script does not, also when written as a file address. The upper-case HTTP scheme is
    // accepted and arrives in lower case, as QUrl normalises it.
    const Case cases[] = {
        {"pdf", [&] { return WvUIUtil::ViewContent((f + "/manual.pdf").c_str()); }, 1, "file://" + f + "/manual.pdf"},
        {"html", [&] { return WvUIUtil::ViewContent((f + "/page.HTML").c_str()); }, 1, "file://" + f + "/page.HTML"},
        {"help pdf", [&] { return WvUIUtil::ViewHelpPdf(f.c_str(), "manual"); }, 1, "file://" + f + "/manual.pdf"},
        {"script", [&] { return WvUIUtil::ViewContent((f + "/run.sh").c_str()); }, 0, ""},
        {"desktop file", [&] { return WvUIUtil::ViewContent((f + "/launch.desktop").c_str()); }, 0, ""},
        {"executable", [&] { return WvUIUtil::ViewContent((f + "/tool").c_str()); }, 0, ""},
        {"missing", [&] { return WvUIUtil::ViewContent((f + "/gone.pdf").c_str()); }, 0, ""},
        {"https", [] { return WvUIUtil::ViewHelpUrl("https://example.org/help"); }, 1, "https://example.org/help"},
        {"http", [] { return WvUIUtil::ViewHelpUrl("HTTP://example.org/a"); }, 1, "http://example.org/a"},
        {"ftp", [] { return WvUIUtil::ViewHelpUrl("ftp://example.org/x"); }, 0, ""},
        {"javascript", [] { return WvUIUtil::ViewHelpUrl("javascript:alert(1)"); }, 0, ""},
        {"file url of a script", [&] { return WvUIUtil::ViewHelpUrl(("file://" + f + "/run.sh").c_str()); }, 0, ""},
        {"path of a script", [&] { return WvUIUtil::ViewHelpUrl((f + "/run.sh").c_str()); }, 0, ""},
        {"path of a document", [&] { return WvUIUtil::ViewHelpUrl((f + "/notes.txt").c_str()); }, 1,
         "file://" + f + "/notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedUrls opened;
        guitest::MessageBoxRecorder boxes;
        EXPECT_EQ(c.open(), c.result);
        if (c.opened.empty()) {
            EXPECT_TRUE(opened.urls.empty());
            // A refusal has to be told to the user, and once; a successful opening shows no
            // message.
            EXPECT_EQ(boxes.texts().size(), 1u);
        } else {
            EXPECT_EQ(opened.urls, std::vector<std::string>{c.opened});
            EXPECT_TRUE(boxes.texts().empty());
        }
    }
}

TEST(UIUtilOpen, MissingHelpNamesTheFileAndIsNoFormat)
{
    guitest::App();
    talvtest::TempFolder folder;
    OpenedUrls opened;
    guitest::MessageBoxRecorder boxes;
    // The percent signs must reach the message unchanged. If the name were used as a format
    // string, %s and %n would make the call read or write through arguments that do not exist.
    EXPECT_EQ(WvUIUtil::ViewHelpPdf(folder.Path().c_str(), "100%s%n guide"), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Can't find 100%s%n guide.pdf"});
    EXPECT_TRUE(opened.urls.empty());
}

// A window's writer refuses what it must not write and asks once, with the
// default answer No, about every file it would replace.
TEST(UIUtilOutputs, RefusesOrAsksOnceBeforeWriting)
{
    guitest::App();
    talvtest::TempFolder folder;
    const std::string input = folder / "in.he5", open = folder / "open.he5";
    talvtest::WriteText(input, "in");
    talvtest::WriteText(open, "open");
    talvtest::WriteText(folder / "old.img", "old");
    talvtest::WriteText(folder / "old.img.hdr", "old");
    struct Case {
        const char* what;
        platform::OutputSet set;
        bool may;
        std::vector<std::string> texts;
    };
    // A set lists the main file, the files written beside it, the inputs and the open files. In
    // the "input" row the main name is harmless and the file beside it is the input, so the
    // companions are checked as well. Two existing files share one question.
    const Case cases[] = {
        {"new", {folder / "new.img", {folder / "new.img.hdr"}, {input}, {open}}, true, {}},
        {"input", {folder / "in", {folder / "in.he5"}, {input}, {}}, false,
         {"The output file is one of the input files\n" + input}},
        {"open", {open, {}, {input}, {open}}, false, {open + " is open; close it first."}},
        {"existing", {folder / "old.img", {folder / "old.img.hdr"}, {input}, {open}}, false,
         {"These files already exist:\n" + (folder / "old.img") + "\n" + (folder / "old.img.hdr") +
          "\nDo you want to replace them?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guitest::MessageBoxRecorder boxes;
        // The recorder stands in for the user, and its reply to the question leaves the "existing"
        // row refused.
        EXPECT_EQ(WvUIUtil::MayWriteOutputs(c.set), c.may);
        EXPECT_EQ(boxes.texts(), c.texts);
    }
    // The call only decides: the old image keeps its content.
    EXPECT_EQ(talvtest::ReadText(folder / "old.img"), "old");
}

}  // namespace

#include "uiutil_test.moc"
