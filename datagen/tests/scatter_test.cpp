// The scatter diagram of two bands: ranges and the place of every point
// against numpy's over the same pairs (a pair holding a fill value left out),
// the scan window and unit, the band lists, the dialog's refusals, and the
// saved picture's format per `file`.
#include "EditorFixture.h"

#include "WvDlgScatter.h"

#include "WvUtil/WvComboBoxEx.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <sstream>

namespace {

// a.he5: "Alpha" float32 40 x 50 (fill -999 at some cells, far below the
// values) and "Second"; b.he5: "Beta" int16 30 x 50 (fill 32767 at some
// cells, far above), so only the first 1500 pairs count; cube.he5: a 3-D
// first field. Then for each (start x, start y, columns, rows, unit) given
// numpy's "%g" ranges over the pairs without a fill value and the 320 rows of the picture, "1"
// where a red point covers the pixel.
constexpr const char* kScatter = R"PY(
import sys, h5py, numpy as np
out, folder = sys.argv[1], sys.argv[2]
rng = np.random.default_rng(11)
a = rng.uniform(5, 100, size=(40, 50)).astype(np.float32)
a[rng.random((40, 50)) < 0.2] = -999
b = rng.integers(100, 1000, size=(30, 50)).astype(np.int16)
b[rng.random((30, 50)) < 0.2] = 32767
def grid(path, fields, fills):
    with h5py.File(path, "w", track_order=True) as f:
        g = f.create_group("HDFEOS/GRIDS/Image Data/Data Fields", track_order=True)
        for name, data in fields:
            d = g.create_dataset(name, data=data)
            if name in fills:
                d.attrs["_FillValue"] = data.dtype.type(fills[name])
grid(folder + "/a.he5", [("Alpha", a), ("Second", a * 2)], {"Alpha": -999})
grid(folder + "/b.he5", [("Beta", b)], {"Beta": 32767})
grid(folder + "/cube.he5", [("Cube", np.zeros((2, 2, 2), np.float32)), ("Flat", a)], {})
def ranges(x, y, cols, rows, unit):
    wa = a if cols == 0 else a[y:y + rows, x:x + cols]
    wb = b if cols == 0 else b[y:y + rows, x:x + cols]
    va, vb = wa.ravel().astype(np.float64), wb.ravel().astype(np.float64)
    n = min(len(va), len(vb))
    va, vb = va[:n], vb[:n]
    real = (va != -999) & (vb != 32767)
    lo_a, hi_a, lo_b, hi_b = va[real].min(), va[real].max(), vb[real].min(), vb[real].max()
    red = np.zeros((320, 320), bool)
    for i in range(0, n, unit):
        if not real[i]:
            continue
        x = int((320.0 / (hi_a - lo_a)) * (va[i] - lo_a))
        y = 320 - int((320.0 / (hi_b - lo_b)) * (vb[i] - lo_b))
        red[max(y - 1, 0):max(y + 1, 0), max(x - 1, 0):max(x + 1, 0)] = True
    rows = ["".join("1" if p else "0" for p in row) for row in red]
    return "\n".join([" ".join("%g" % v for v in (lo_a, hi_a, lo_b, hi_b))] + rows)
with open(out, "w") as o:
    for args in sys.argv[3:]:
        o.write(ranges(*[int(v) for v in args.split(",")]) + "\n")
)PY";

class ScatterTest : public EditorFixture {
protected:
    struct Diagram {
        std::string ranges;
        std::vector<std::string> red;  // 320 rows of "0"/"1"
    };
    // numpy's diagram for each window "x,y,columns,rows,unit".
    std::vector<Diagram> Expected(const std::vector<std::string>& windows)
    {
        std::vector<std::string> args{Dir().string()};
        args.insert(args.end(), windows.begin(), windows.end());
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, kScatter, args, &out), 0);
        std::vector<Diagram> diagrams;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            Diagram diagram{line, {}};
            for (int row = 0; row < WvScatterStatic::kSize && std::getline(in, line); ++row)
                diagram.red.push_back(line);
            diagrams.push_back(diagram);
        }
        return diagrams;
    }
    // The plot's picture as rows of "1" for pure red, "0" for white;
    // anything else is "?".
    std::vector<std::string> Red() const
    {
        const QImage* image = Dialog()->Plot()->Image();
        EXPECT_NE(image, nullptr);
        std::vector<std::string> rows;
        for (int y = 0; image && y < image->height(); ++y) {
            std::string row;
            for (int x = 0; x < image->width(); ++x) {
                const QColor c = image->pixelColor(x, y);
                row += c == QColor(255, 0, 0) ? '1' : c == QColor(255, 255, 255) ? '0' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    WvDlgScatter* Dialog() const { return m_frame->Scatter(); }
    template <class W>
    W* Control(const char* id) const
    {
        return Dialog()->findChild<W*>(id);
    }
    std::string Ranges() const
    {
        std::string text;
        for (const char* id : {"idc_1025", "idc_1026", "idc_1023", "idc_1024"})
            text += (text.empty() ? "" : " ") + Control<QLabel>(id)->text().toStdString();
        return text;
    }
    void Apply(guitest::MessageBoxRecorder& boxes, const std::string& expected)
    {
        Control<QPushButton>("idc_1012")->click();
        ASSERT_FALSE(boxes.texts().empty());
        EXPECT_EQ(boxes.texts().back(), expected);
    }
};

}  // namespace

TEST_F(ScatterTest, PointsLandWhereNumpyPutsThem)
{
    const std::vector<Diagram> expected = Expected({"0,0,0,0,10", "0,0,0,0,1", "7,3,20,12,3"});
    ASSERT_EQ(expected.size(), 3u);
    // Shown by the command, hidden by Close, shown again as it was.
    m_frame->Commands()->Action("ID_TOOL_SCATTER")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    Dialog()->SetFile(0, QString::fromStdString(Path("a.he5")));
    Dialog()->SetFile(1, QString::fromStdString(Path("b.he5")));
    EXPECT_EQ(Control<WvComboBoxEx>("idc_1007")->count(), 2);
    EXPECT_EQ(Control<WvComboBoxEx>("idc_1007")->currentText(), "Alpha");
    EXPECT_EQ(Control<WvComboBoxEx>("idc_1009")->currentText(), "Beta");
    EXPECT_EQ(Control<QLineEdit>("idc_1020")->text(), "10");

    guitest::MessageBoxRecorder boxes;
    Apply(boxes, "Done.");
    EXPECT_EQ(Ranges(), expected[0].ranges);
    EXPECT_EQ(Red(), expected[0].red);
    Control<QLineEdit>("idc_1020")->setText("1");
    Apply(boxes, "Done.");
    EXPECT_EQ(Ranges(), expected[1].ranges);
    EXPECT_EQ(Red(), expected[1].red);
    // No fill value is on an axis: the real points spread to all four edges.
    EXPECT_EQ(Ranges().find("-999"), std::string::npos);
    EXPECT_EQ(Ranges().find("32767"), std::string::npos);
    const std::vector<std::string> red = Red();
    EXPECT_NE(red.front().find('1'), std::string::npos);
    EXPECT_NE(red.back().find('1'), std::string::npos);

    // A scan window of its own.
    Control<QCheckBox>("idc_1021")->setChecked(false);
    const char* scan[] = {"idc_1013", "idc_1014", "idc_1015", "idc_1016"};
    const char* window[] = {"7", "3", "20", "12"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Control<QLineEdit>(scan[i])->isEnabled());
        Control<QLineEdit>(scan[i])->setText(window[i]);
    }
    Control<QLineEdit>("idc_1020")->setText("3");
    Apply(boxes, "Done.");
    EXPECT_EQ(Ranges(), expected[2].ranges);
    EXPECT_EQ(Red(), expected[2].red);
    // Automatic again: the whole bands.
    Control<QCheckBox>("idc_1021")->setChecked(true);
    EXPECT_EQ(Control<QLineEdit>("idc_1015")->text(), "0");
    EXPECT_FALSE(Control<QLineEdit>("idc_1015")->isEnabled());

    Control<QPushButton>("IDCANCEL")->click();
    EXPECT_FALSE(Dialog()->isVisible());
    m_frame->Commands()->Action("ID_TOOL_SCATTER")->trigger();
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Control<WvComboBoxEx>("idc_1009")->currentText(), "Beta");
}

TEST_F(ScatterTest, ApplyRefusesWhatCannotBePlotted)
{
    Expected({});
    guitest::MessageBoxRecorder boxes;
    Apply(boxes, "HDF filename is empty]");
    // A file whose first field is not two-dimensional lists no bands.
    Dialog()->SetFile(0, QString::fromStdString(Path("cube.he5")));
    Dialog()->SetFile(1, QString::fromStdString(Path("b.he5")));
    EXPECT_EQ(Control<WvComboBoxEx>("idc_1007")->count(), 0);
    Apply(boxes, "Select band combo box.");
    // ... and leaves a list it had as it was; so does a file that is no HDF.
    Dialog()->SetFile(0, QString::fromStdString(Path("a.he5")));
    talvtest::WriteText(Path("junk.he5"), "junk");
    for (const char* other : {"cube.he5", "junk.he5"}) {
        EXPECT_EQ(WvDlgScatter::ReadBandList(Control<WvComboBoxEx>("idc_1007"), Path(other).c_str()), 0);
        EXPECT_EQ(Control<WvComboBoxEx>("idc_1007")->count(), 2);
    }
    Control<QLineEdit>("idc_1020")->setText("0");
    Apply(boxes, "scan unit is 0.");
    // A window outside the band plots nothing.
    Control<QLineEdit>("idc_1020")->setText("1");
    Control<QCheckBox>("idc_1021")->setChecked(false);
    Control<QLineEdit>("idc_1013")->setText("60");
    Control<QLineEdit>("idc_1015")->setText("5");
    Control<QLineEdit>("idc_1016")->setText("5");
    const size_t before = boxes.texts().size();
    Control<QPushButton>("idc_1012")->click();
    EXPECT_EQ(std::count(boxes.texts().begin() + static_cast<long>(before), boxes.texts().end(), "Done."), 0);
}

TEST_F(ScatterTest, SavedDiagramHasTheFormatOfItsName)
{
    Expected({});
    {
        guitest::MessageBoxRecorder boxes;
        EXPECT_EQ(Dialog()->Plot()->SaveImage(Path("none.png").c_str()), 0);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Saving fail."}));
    }
    Dialog()->SetFile(0, QString::fromStdString(Path("a.he5")));
    Dialog()->SetFile(1, QString::fromStdString(Path("b.he5")));
    guitest::MessageBoxRecorder boxes;
    Apply(boxes, "Done.");
    ASSERT_EQ(Dialog()->Plot()->SaveImage(Path("plot.png").c_str()), 1);
    EXPECT_NE(talvtest::Shell("file -b '" + Path("plot.png") + "'").find("PNG image data, 320 x 320"),
              std::string::npos);
    // Through the button and its file dialog.
    guitest::RunModal([&] {
        Control<QPushButton>("idc_1022")->click();
        return 0;
    },
                      [&](QDialog* chooser) {
                          auto* files = qobject_cast<QFileDialog*>(chooser);
                          ASSERT_NE(files, nullptr);
                          // The folder's listing resets the chosen name.
                          guitest::WaitForFolderListing(files);
                          files->findChild<QLineEdit*>("fileNameEdit")
                              ->setText(QString::fromStdString(Path("plot.bmp")));
                          QMetaObject::invokeMethod(files, "accept");
                      });
    EXPECT_EQ(boxes.texts().back(), "Saving success.");
    EXPECT_NE(talvtest::Shell("file -b '" + Path("plot.bmp") + "'").find("PC bitmap"), std::string::npos);
}

// The diagram never replaces a file it plots or one open in the editor,
// asks before replacing another, and a failed save says why.
TEST_F(ScatterTest, SavedDiagramLeavesInputsAndOpenFilesAlone)
{
    Expected({});
    const std::string open = Make("scene.he5");
    ASSERT_TRUE(m_frame->OpenDataFile(open.c_str()));
    talvtest::WriteText(Path("mine.png"), "someone's own picture");
    Dialog()->SetFile(0, QString::fromStdString(Path("a.he5")));
    Dialog()->SetFile(1, QString::fromStdString(Path("b.he5")));
    {
        guitest::MessageBoxRecorder boxes;
        Apply(boxes, "Done.");
    }
    struct Case {
        const char* what;
        std::string typed;
        std::string text;
    };
    const Case cases[] = {
        {"a plotted file", Path("sub/../b.he5"), "The output file is one of the input files\n" + Path("b.he5")},
        {"a file open in the editor", open, open + " is open; close it first."},
        {"an existing file, declined", Path("mine.png"), Path("mine.png") + " already exists.\nDo you want to replace it?"},
        {"a missing folder", Path("missing/plot.png"), "No such file or directory"},
    };
    std::filesystem::create_directory(Path("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sums = talvtest::Shell("cat '" + Path("a.he5") + "' '" + Path("b.he5") + "' '" + open +
                                                 "' '" + Path("mine.png") + "' | sha256sum");
        guitest::MessageBoxRecorder boxes;
        guitest::RunModal(
            [&] {
                Control<QPushButton>("idc_1022")->click();
                return 0;
            },
            [&](QDialog* chooser) {
                guitest::TypeFileName(chooser, QString::fromStdString(Dir().string()), QString::fromStdString(c.typed));
            });
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_NE(boxes.texts()[0].find(c.text), std::string::npos) << boxes.texts()[0];
        EXPECT_EQ(talvtest::Shell("cat '" + Path("a.he5") + "' '" + Path("b.he5") + "' '" + open + "' '" +
                                  Path("mine.png") + "' | sha256sum"),
                  sums);
        EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    }
    guitest::MessageBoxRecorder boxes;
    EXPECT_EQ(Dialog()->Plot()->SaveImage(Path("missing/plot.png").c_str()), 0);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Saving fail.\n", 0), 0u) << boxes.texts()[0];
    EXPECT_NE(boxes.texts()[0].find("No such file or directory"), std::string::npos) << boxes.texts()[0];
}
