// The item grid's transfers and selection limit, checked against h5dump's
// dump of the item and against hand-made files.
#include "EditorFixture.h"

#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"
#include "WvHdfEos/WvHdfItem.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

std::string Bytes(const std::string& path)
{
    return talvtest::ReadText(path);
}

}  // namespace

TEST_F(EditorFixture, RawExportIsByteIdenticalToH5dump)
{
    // 300 x 130 crosses the 256-column and 64-row blocks of the reads.
    const std::string path = Make("scene.he5", 300, 130);
    CWvDataGenView* view = OpenField(path, 3);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ExportBinary(Path("big.bin").c_str()));
    const std::string dumped = Path("h5dump.bin");
    int code = -1;
    talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/Big", "-b", "LE", "-o", dumped, path},
                         &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(Bytes(Path("big.bin")).size(), 300u * 130u * 4u);
    EXPECT_TRUE(Bytes(Path("big.bin")) == Bytes(dumped));
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // An edit not yet saved is part of the export.
    ASSERT_TRUE(view->Grid()->Model()->setData(view->Grid()->Model()->index(129, 299), "-5", Qt::EditRole));
    ASSERT_TRUE(view->ExportBinary(Path("edited.bin").c_str()));
    const std::string edited = Bytes(Path("edited.bin"));
    float last = 0;
    std::memcpy(&last, edited.data() + edited.size() - 4, 4);
    EXPECT_EQ(last, -5.0f);
}

TEST_F(EditorFixture, RawImportOfAShortFileChangesOnlyTheLeadingElements)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    const float head[2] = {10.5f, -2.0f};
    talvtest::WriteText(Path("head.bin"), std::string(reinterpret_cast<const char*>(head), sizeof head));
    ASSERT_TRUE(view->ImportBinary(Path("head.bin").c_str()));
    EXPECT_TRUE(view->GetDocument()->IsModified());
    ASSERT_TRUE(view->SaveItem());
    EXPECT_EQ(Dump<float>(path, "CHL"), (std::vector<float>{10.5f, -2.0f, 3, 4, 5, 6}));
}

TEST_F(EditorFixture, TextFilesKeepEmptyFieldsInTheirColumns)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ExportText(Path("chl.txt").c_str()));
    EXPECT_EQ(talvtest::ReadText(Path("chl.txt")), "1,2,3\n4,5,6\n");

    // An empty field leaves its cell; later fields stay in their columns;
    // fields and lines beyond the item are dropped.
    struct Case {
        const char* text;
        int result;
        std::vector<float> values;
    };
    const Case cases[] = {
        {",7,\r\n9,,8\n", 1, {1, 7, 3, 9, 5, 8}},
        {",,7,,8\n", 1, {1, 2, 7, 4, 5, 6}},
        {"1,2,3,4,5\n6,7,8\n9,9,9\n", 1, {1, 2, 3, 6, 7, 8}},
        {"11,x,13\n14,15,16\n", 0, {11, 2, 3, 4, 5, 6}},  // stops at the first field that is no value
        {"", 1, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        view->GetItem()->GetData()->DestroyAllData();
        view->GetDocument()->SetModified(0);
        talvtest::WriteText(Path("in.txt"), c.text);
        EXPECT_EQ(view->ImportText(Path("in.txt").c_str()), c.result) << c.text;
        std::vector<float> values(6);
        view->GetItem()->GetData()->CopyRows(0, 2, values.data());
        EXPECT_EQ(values, c.values) << c.text;
        const std::vector<float> unchanged{1, 2, 3, 4, 5, 6};
        EXPECT_EQ(view->GetDocument()->IsModified(), c.values != unchanged) << c.text;
    }

    // A round trip through a text file gives the values back exactly.
    view->GetItem()->GetData()->DestroyAllData();
    ASSERT_TRUE(view->SetFillValue("0.1"));
    ASSERT_TRUE(view->ExportText(Path("tenth.txt").c_str()));
    ASSERT_TRUE(view->ImportText(Path("tenth.txt").c_str()));
    ASSERT_TRUE(view->SaveItem());
    EXPECT_EQ(Dump<float>(path, "CHL"), std::vector<float>(6, 0.1f));
}

TEST_F(EditorFixture, AFailedTransferReturnsFailureAndLeavesTheDocumentUnmodified)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    guitest::MessageBoxRecorder boxes;
    const std::string nowhere = Path("missing/dir/out");
    EXPECT_EQ(view->ExportBinary((nowhere + ".bin").c_str()), 0);
    EXPECT_EQ(view->ExportText((nowhere + ".txt").c_str()), 0);
    EXPECT_EQ(view->ImportBinary((nowhere + ".bin").c_str()), 0);
    EXPECT_EQ(view->ImportText((nowhere + ".txt").c_str()), 0);
    EXPECT_EQ(view->SetFillValue("not a number"), 0);
    EXPECT_EQ(boxes.texts().size(), 4u);
    EXPECT_FALSE(talvtest::Exists(nowhere + ".bin"));
    EXPECT_FALSE(view->GetDocument()->IsModified());
    // A successful export changes nothing in the item either.
    EXPECT_EQ(view->ExportText(Path("ok.txt").c_str()), 1);
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

// Values are imported from regular files only: a pipe would make the load
// wait for a writer, so it is refused at once, as a folder is.
TEST_F(EditorFixture, ValuesAreImportedFromRegularFilesOnly)
{
    CWvDataGenView* view = OpenField(Make("scene.he5"), 0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(mkfifo(Path("pipe.bin").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.txt"));
    guitest::MessageBoxRecorder boxes;
    EXPECT_EQ(view->ImportBinary(Path("pipe.bin").c_str()), 0);
    EXPECT_EQ(view->ImportText(Path("folder.txt").c_str()), 0);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{Path("pipe.bin") + "\nCannot open the file: it is not a regular file",
                                                       Path("folder.txt") + "\nCannot open the file: it is a folder"}));
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST_F(EditorFixture, SelectionsAboveTheAreaLimitAreRefused)
{
    const struct {
        int firstRow, firstColumn, lastRow, lastColumn;
        int allowed;
        const char* status;
    } cases[] = {
        {1, 1, 501, 501, 1, "Ready"},
        {1, 1, 502, 501, 0, "Selected area is oversized. [max=250000, select=250500]"},
        {0, 0, 501, 501, 1, "Ready"},  // header cells move to the first data cell
        {1, 1, 100000, 1, 1, "Ready"},  // one column always passes
        {5, 5, 4, 9, 1, ""},           // last below first: allowed without a message
    };
    // The grid's lines reach the status bar of the window that opened it.
    CWvDataGenView* small = OpenField(Make("scene.he5"), 0);
    ASSERT_NE(small, nullptr);
    for (const auto& c : cases) {
        m_frame->SetStatusText("");
        EXPECT_EQ(small->Grid()->CheckSelectionSize(c.firstRow, c.firstColumn, c.lastRow, c.lastColumn), c.allowed)
            << c.lastRow << "x" << c.lastColumn;
        EXPECT_EQ(m_frame->StatusText().toStdString(), c.status);
    }

    // Select-all of a large item is refused and leaves the selection as it was.
    const std::string path = Make("big.he5", 600, 600);
    CWvDataGenView* view = OpenField(path, 3);
    ASSERT_NE(view, nullptr);
    view->Grid()->selectAll();
    EXPECT_FALSE(view->Grid()->selectionModel()->hasSelection());
    EXPECT_EQ(m_frame->StatusText().toStdString(), "Selected area is oversized. [max=250000, select=358801]");

    // A second window on the item, from Window > New Window, tells the same bar.
    m_frame->ActivateView(view);
    m_frame->Commands()->Refresh();
    m_frame->Commands()->Action("ID_WINDOW_NEW")->trigger();
    CWvDataGenView* second = nullptr;
    for (QMdiSubWindow* sub : m_frame->MdiArea()->subWindowList())
        if (auto* shown = qobject_cast<CWvDataGenView*>(sub->widget()); shown && shown != view && shown != small)
            second = shown;
    ASSERT_NE(second, nullptr);
    m_frame->SetStatusText("");
    second->Grid()->selectAll();
    EXPECT_EQ(m_frame->StatusText().toStdString(), "Selected area is oversized. [max=250000, select=358801]");
}

TEST_F(EditorFixture, CompoundTablesShowFieldNamesAndRecords)
{
    const std::string path = Path("table.he5");
    ASSERT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(COMPOUND_FIXTURE), {path}, nullptr), 0);
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    WvItemGridModel* model = view->Grid()->Model();
    std::vector<std::string> headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers.push_back(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(headers, (std::vector<std::string>{"id", "temp", "name", "depth"}));
    EXPECT_EQ(model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString().toStdString(), "2");
    ASSERT_TRUE(view->ExportText(Path("table.txt").c_str()));
    EXPECT_EQ(talvtest::ReadText(Path("table.txt")), "1,12.5,north,100.25\n2,-3.75,south,2000\n3,0.125,,-1.5\n");

    // Raw files hold whole records; an edit and a raw import round trip.
    ASSERT_TRUE(view->ExportBinary(Path("table.bin").c_str()));
    EXPECT_EQ(talvtest::ReadText(Path("table.bin")).size(), 3u * 24u);
    ASSERT_TRUE(model->setData(model->index(1, 2), "west", Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(1, 0), "x", Qt::EditRole));
    ASSERT_TRUE(view->ImportBinary(Path("table.bin").c_str()));
    EXPECT_EQ(model->data(model->index(1, 2), Qt::DisplayRole).toString().toStdString(), "south");
    talvtest::WriteText(Path("edit.txt"), "\n9,1.5,west,7\n");
    ASSERT_TRUE(view->ImportText(Path("edit.txt").c_str()));
    ASSERT_TRUE(view->SaveItem());
    int code = -1;
    const std::string dumped =
        talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Table/Data Fields/Stations", path}, &code);
    ASSERT_EQ(code, 0);
    // The empty first line leaves the first record as it was.
    EXPECT_NE(dumped.find("(1): {\n         9,\n         1.5,\n         \"west\\000\\000\\000\\000\",\n         7\n"),
              std::string::npos)
        << dumped;

    // A compound whose fields cannot be described shows no text at all.
    CWvDataGenView* nested = m_frame->Tree()->OpenItemView(m_frame->Tree()->FindGridItem("table.he5", 1));
    ASSERT_NE(nested, nullptr);
    WvItemGridModel* blank = nested->Grid()->Model();
    ASSERT_EQ(blank->columnCount(), 2);
    ASSERT_EQ(blank->rowCount(), 2);
    for (int column = 0; column < 2; ++column) {
        EXPECT_TRUE(blank->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(blank->data(blank->index(row, column), Qt::DisplayRole).toString().isEmpty());
    }
}

TEST_F(EditorFixture, Hdf4FilesOpenReadOnly)
{
    if (!talvtest::Exists("/usr/bin/ncgen-hdf"))
        GTEST_SKIP() << "ncgen-hdf (hdf4-tools) is not installed: no HDF4 file to open";
    talvtest::WriteText(Path("chl.cdl"),
                        "netcdf chl {\ndimensions:\n y = 2 ;\n x = 3 ;\nvariables:\n float chl(y, x) ;\n"
                        "data:\n chl = 1, 2, 3, 4, 5.5, 6 ;\n}\n");
    const std::string path = Path("chl.hdf");
    int code = -1;
    talvtest::RunProgram({"ncgen-hdf", "-o", path, Path("chl.cdl")}, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(WvHdfBase::ReadVEXADataType(path.c_str()), WvHdfBase::kHdf4);
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    // The values hdp prints, one line a row.
    const std::string printed = talvtest::RunProgram({"hdp", "dumpsds", "-d", "-n", "chl", path}, &code);
    ASSERT_EQ(code, 0);
    std::istringstream in(printed);
    std::string expected, line;
    while (std::getline(in, line)) {
        std::istringstream numbers(line);
        std::string row;
        for (double value; numbers >> value;)
            row += (row.empty() ? "" : ",") + QString::number(value).toStdString();
        if (!row.empty()) expected += row + "\n";
    }
    ASSERT_TRUE(view->ExportText(Path("chl.txt").c_str()));
    EXPECT_EQ(talvtest::ReadText(Path("chl.txt")), expected);
    EXPECT_EQ(expected, "1,2,3\n4,5.5,6\n");

    // Saving is refused with the library's message; the file stays as it was.
    guitest::MessageBoxRecorder boxes;
    ASSERT_TRUE(view->Grid()->Model()->setData(view->Grid()->Model()->index(0, 0), "9", Qt::EditRole));
    EXPECT_EQ(view->SaveItem(), 0);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("read only"), std::string::npos);
    EXPECT_EQ(talvtest::RunProgram({"hdp", "dumpsds", "-d", "-n", "chl", path}, &code), printed);
}
